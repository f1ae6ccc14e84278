#!/bin/sh
# What a test edited to use a path of the build meets: for each test program of a Ninja tree, a
# new source that includes TestPaths.h and uses every path in it, its data folder
# RUV_TEST_DATA_DIR among them, compiles with the command of one of the program's own objects,
# with no second configure. Fails naming each program where it does not.
#   TestPathsUsable.sh BUILD_TREE NINJA
set -eu
tree=$(cd "$1" && pwd)
ninja=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One compile command per test program, from the tree's compilation database: the program, the
# folder the command runs in, the object, the source and the command.
(cd "$tree" && "$ninja" -t compdb) | awk '
    function value(line) {
        sub(/^[^:]*: "/, "", line)
        sub(/",?$/, "", line)
        gsub(/\\"/, "\"", line)
        gsub(/\\\\/, "\\", line)
        return line
    }
    /"directory":/ { directory = value($0) }
    /"command":/ { command = value($0) }
    /"file":/ { file = value($0) }
    /"output":/ {
        output = value($0)
        if (match(output, /^tests\/CMakeFiles\/test_[A-Za-z0-9_]+\.dir\//) && output ~ /\.cpp\.o$/ &&
            output !~ /cmake_pch/) {
            program = substr(output, 18, RLENGTH - 22)
            if (!(program in seen)) {
                seen[program] = 1
                print program "\t" directory "\t" output "\t" file "\t" command
            }
        }
    }' >"$work/commands"
[ -s "$work/commands" ] || { echo "no test program in $tree: build it first"; exit 1; }

failed=""
while IFS="$(printf '\t')" read -r program directory output file command; do
    header=$tree/tests/paths/$program/TestPaths.h
    if [ ! -f "$header" ]; then
        echo "$program: no $header"
        failed="$failed $program"
        continue
    fi
    names=$(awk '$1 == "#define" { print $2 }' "$header")
    # shellcheck disable=SC2086 # one name a word
    case " $(printf "%s " $names)" in
    *" RUV_TEST_DATA_DIR "*) ;;
    *) echo "$program: TestPaths.h has no RUV_TEST_DATA_DIR"; failed="$failed $program"; continue ;;
    esac
    scratch=$work/$program.cpp
    {
        echo '#include "TestPaths.h"'
        echo 'extern const char* const EditedTestPaths[];'
        echo 'const char* const EditedTestPaths[] = {'
        for name in $names; do echo "    $name,"; done
        echo '};'
    } >"$scratch"
    edited=$(printf '%s\n' "$command" | awk -v output="$output" -v file="$file" \
        -v object="$work/$program.o" -v source="$scratch" '
        function swap(text, from, to,    at) {
            at = index(text, from)
            return at ? substr(text, 1, at - 1) to substr(text, at + length(from)) : text
        }
        {
            line = $0
            line = swap(line, "-MT " output, "-MT " object)
            line = swap(line, "-MF " output ".d", "-MF " object ".d")
            line = swap(line, "-o " output, "-o " object)
            line = swap(line, "-c " file, "-c " source)
            # The precompiled header is no part of what a path needs, and is slow to load.
            gsub(/ -include [^ ]*cmake_pch[^ ]*/, "", line)
            gsub(/ -Xclang -include-pch -Xclang [^ ]*/, "", line)
            gsub(/ -Xclang -include -Xclang [^ ]*/, "", line)
            print line
        }')
    if ! (cd "$directory" && CCACHE_DISABLE=1 sh -c "$edited") >"$work/$program.log" 2>&1; then
        cat "$work/$program.log"
        echo "$program: a source that uses its paths does not compile"
        failed="$failed $program"
    fi
done <"$work/commands"
if [ -n "$failed" ]; then
    echo "test programs whose sources cannot use the build's paths:$failed"
    exit 1
fi
