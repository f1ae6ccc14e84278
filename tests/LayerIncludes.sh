#!/bin/sh
# Fails when a source file of the folder (or file) given first includes a header of a project
# folder that is neither its own nor among the allowed prefixes after it, or a header of Qt
# unless --qt is given. --skip PATH leaves out a subfolder or file that has a rule of its own.
#   LayerIncludes.sh FOLDER [--qt] [--skip PATH]... [ALLOWED_PREFIX...]
# With --covered RULES it fails instead when a source file of the tree lies in no folder that
# has a rule in RULES, so that a new folder cannot escape the rules.
# Runs from the root of the tree. A project folder is any folder at the root; quotes and angle
# brackets are read alike, since the root is on the include path; "../" is refused everywhere.
set -eu

# Every kind of file the compiler may read.
sources() {
    find "$@" -type d \( -name '.?*' -o -path './build*' \) -prune -o -type f \( -name '*.h' -o \
        -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.h++' -o -name '*.inc' -o \
        -name '*.inl' -o -name '*.ipp' -o -name '*.tpp' -o -name '*.c' -o -name '*.cc' -o \
        -name '*.cpp' -o -name '*.cxx' -o -name '*.c++' -o -name '*.ixx' -o -name '*.cppm' \) \
        -print | sed 's,^\./,,' | sort
}

if [ "$1" = --covered ]; then
    folders=$(grep -v '^#' "$2" | awk 'NF { print $1 }')
    uncovered=$(sources . | awk -v folders="$folders" '
        BEGIN { n = split(folders, f, "\n") }
        {
            ok = 0
            for (i = 1; i <= n; i++)
                if ($0 == f[i] || index($0, f[i] "/") == 1) ok = 1
            if (!ok) print
        }')
    if [ -n "$uncovered" ]; then
        echo "source files in no folder of $2:"
        printf '%s\n' "$uncovered"
        exit 1
    fi
    exit 0
fi

folder=$1
shift
qt=no
skips=""
allowed="$folder"
while [ $# -gt 0 ]; do
    case $1 in
    --qt) qt=yes ;;
    --skip) skips="$skips $2"; shift ;;
    *) allowed="$allowed $1" ;;
    esac
    shift
done
[ -e "$folder" ] || { echo "no folder $folder"; exit 1; }
project=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' | sed 's,^\./,,' |
    sort | tr '\n' ' ')
files=$(sources "$folder")
for s in $skips; do
    files=$(printf '%s\n' $files | grep -v -e "^$s\$" -e "^$s/" || true)
done
[ -n "$files" ] || exit 0
# One line per include that breaks the rule: FILE:LINE:TEXT.
bad=$(awk -v allowed="$allowed" -v project="$project" -v qt="$qt" '
    BEGIN {
        n = split(allowed, a, " ")
        m = split(project, p, " ")
        for (i = 1; i <= m; i++) top[p[i]] = 1
    }
    /^[[:space:]]*#[[:space:]]*include(_next)?[[:space:]]*["<]/ {
        path = $0
        sub(/^[^"<]*["<]/, "", path)
        sub(/[">].*$/, "", path)
        wrong = 0
        if (path ~ /(^|\/)\.\.(\/|$)/ || path ~ /^\.\//)
            wrong = 1
        else if (qt == "no" && (path ~ /^Q[A-Za-z0-9]*(\.h)?$/ || path ~ /^q[a-z0-9_]*\.h$/ ||
                                path ~ /^(qt6?\/)?Qt[A-Za-z0-9]*\// || path ~ /^qt6?\//))
            wrong = 1
        else {
            first = path
            sub(/\/.*$/, "", first)
            if (path ~ /\// && (first in top)) {
                ok = 0
                for (i = 1; i <= n; i++)
                    if (path == a[i] || index(path, a[i] "/") == 1) ok = 1
                if (!ok) wrong = 1
            }
        }
        if (wrong) print FILENAME ":" FNR ":" $0
    }' $files)
if [ -n "$bad" ]; then
    echo "$folder includes what lies above it or beside it, or by a path out of the tree:"
    printf '%s\n' "$bad"
    exit 1
fi
