#!/bin/sh
# Plants, in a scratch tree under the rules of LayerRules.txt, includes that compile with the
# project's warnings but that the text check cannot read: one of a folder above by a macro, by a
# line continuation, with a comment inside the directive and by the digraph %:include, and
# headers ending in .def, .x, .txx or nothing that include a folder above; Qt by a macro where a
# Qt include path is given; and in each folder of the data layer an include of a folder above or
# beside it by a macro. Builds the tree with Ninja (its deps log) and with plain .d files, and
# fails unless LayerReads.sh passes on the clean objects and names each planted one.
#   LayerReadsPlanted.sh TESTS CXX [NINJA|-] [QT_INCLUDE_DIRS (colon-separated)]
set -eu
tests=$1
cxx=$2
ninja=${3:--}
qt_dirs=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags='-std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror'
tree=$work/tree
for d in $(cd "$tests/.." && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*'); do
    mkdir -p "$tree/$d"
done
cp "$tests/LayerRules.txt" "$tree/tests/"
mkdir -p "$tree/platform/posix" "$tree/drawing/format"

# A header in a folder, with one function.
header() { # FILE FUNCTION
    mkdir -p "$(dirname "$tree/$1")"
    printf '#pragma once\ninline int %s() { return 1; }\n' "$2" >"$tree/$1"
}
# A source that includes with TEXT and calls FUNCTION.
calls() { # FILE FUNCTION TEXT
    mkdir -p "$(dirname "$tree/$1")"
    printf '%s\nint use_%s();\nint use_%s() { return %s(); }\n' "$3" "$2" "$2" "$2" >"$tree/$1"
}

# The clean tree: each folder of the data layer reads its own header and one below it.
header platform/posix/Low.h low
header core/Own.h own
calls core/Clean.cpp own '#include "core/Own.h"
#include "platform/posix/Low.h"'
clean="core/Clean.cpp"

# The spellings, each of a header of entry/ from core/.
header entry/Up.h up
planted=""
plant() { # FILE TEXT
    calls "$1" up "$2"
    planted="$planted $1"
}
plant core/Macro.cpp '#define UP "entry/Up.h"
#include UP'
plant core/Continued.cpp '#include \
    "entry/Up.h"'
plant core/Commented.cpp '#include /* the entry */ "entry/Up.h"'
plant core/Digraph.cpp '%:include "entry/Up.h"'
for name in Planted.def Planted.x Planted.txx Planted; do
    printf '#include "entry/Up.h"\n' >"$tree/core/$name"
    plant "core/Via_$(echo "$name" | tr . _).cpp" "#include \"core/$name\""
done
# Each folder of the data layer reads a folder above it, or beside it, by a macro.
for pair in platform/posix:core core:model model:analysis analysis:rcdesign rcdesign:input \
    input:drawing drawing:report drawing/format:core report:input entry:platform/qt; do
    from=${pair%%:*}
    to=${pair#*:}
    header "$to/Higher.h" higher
    calls "$from/Reaches.cpp" higher "#define HIGHER \"$to/Higher.h\"
#include HIGHER"
    planted="$planted $from/Reaches.cpp"
done
qt_flags=""
if [ -n "$qt_dirs" ]; then
    for d in $(echo "$qt_dirs" | tr ':' ' '); do qt_flags="$qt_flags -I$d"; done
    printf '#define QT_HEADER <QtCore/qglobal.h>\n#include QT_HEADER\nint qt();\nint qt() { return QT_VERSION_MAJOR; }\n' \
        >"$tree/model/Qt.cpp"
    planted="$planted model/Qt.cpp"
fi

check() { # BUILD MODE... ; prints what the check said, and its status last
    set +e
    out=$(sh "$tests/LayerReads.sh" "$tree" "$@" 2>&1)
    status=$?
    set -e
}
expect() { # WHAT FILES
    what=$1
    shift
    if [ "$status" -eq 0 ]; then
        echo "$what: the check passes the planted includes"
        exit 1
    fi
    for f in "$@"; do
        printf '%s\n' "$out" | grep -q "^$f read " || {
            printf '%s\n' "$out"
            echo "$what: the check does not name $f"
            exit 1
        }
    done
}

# The .d files of a Makefile tree, with absolute paths.
build_depfiles() { # FILES
    for f in "$@"; do
        o=$tree/build-make/$f.o
        mkdir -p "$(dirname "$o")"
        # shellcheck disable=SC2086
        $cxx $flags $qt_flags -I"$tree" -MD -MT "$o" -MF "$o.d" -c "$tree/$f" -o "$o" || {
            echo "the planted $f does not compile with the project's warnings"
            exit 1
        }
    done
}
build_depfiles $clean
check "$tree/build-make" "$tree/tests/LayerRules.txt" --depfiles
[ "$status" -eq 0 ] || { printf '%s\n' "$out"; echo "the clean objects fail (.d files)"; exit 1; }
# shellcheck disable=SC2086
build_depfiles $planted
check "$tree/build-make" "$tree/tests/LayerRules.txt" --depfiles
# shellcheck disable=SC2086
expect ".d files" $planted

# Ninja's deps log, with paths relative to the tree as CMake writes them.
if [ "$ninja" != - ]; then
    b=$tree/build-ninja
    mkdir -p "$b"
    write_ninja() { # FILES
        {
            echo "rule cxx"
            echo "  command = $cxx $flags $qt_flags -I.. -MD -MT \$out -MF \$out.d -c \$in -o \$out"
            echo "  depfile = \$out.d"
            echo "  deps = gcc"
            for f in "$@"; do echo "build $f.o: cxx ../$f"; done
        } >"$b/build.ninja"
    }
    write_ninja $clean
    (cd "$b" && "$ninja" >/dev/null)
    check "$b" "$tree/tests/LayerRules.txt" --ninja "$ninja"
    [ "$status" -eq 0 ] || { printf '%s\n' "$out"; echo "the clean objects fail (Ninja)"; exit 1; }
    # shellcheck disable=SC2086
    write_ninja $clean $planted
    (cd "$b" && "$ninja" >/dev/null)
    check "$b" "$tree/tests/LayerRules.txt" --ninja "$ninja"
    # shellcheck disable=SC2086
    expect "Ninja" $planted
fi
