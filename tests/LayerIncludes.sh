#!/bin/sh
# Fails when a file of the folder (or file) given first includes a header of a project folder
# that is neither its own nor among the allowed prefixes after it, or a header of Qt unless
# --qt is given. --skip PATH leaves out a subfolder or file that has a rule of its own.
#   LayerIncludes.sh FOLDER [--qt] [--skip PATH]... [ALLOWED_PREFIX...]
set -eu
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
project='platform|core|model|analysis|rcdesign|input|drawing|report|entry|cadlink|frontend|painter|lineo|setup|tools|tests|bench|resources|jobs'
files=$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
for s in $skips; do
    files=$(printf '%s\n' $files | grep -v -e "^$s\$" -e "^$s/" || true)
done
[ -n "$files" ] || exit 0
bad=$(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"('"$project"')/' $files |
    awk -v allowed="$allowed" '
        BEGIN { n = split(allowed, a, " ") }
        {
            p = $0; sub(/^[^"]*"/, "", p); sub(/".*$/, "", p)
            ok = 0
            for (i = 1; i <= n; i++)
                if (p == a[i] || index(p, a[i] "/") == 1) ok = 1
            if (!ok) print
        }')
qtbad=""
if [ $qt = no ]; then
    qtbad=$(grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' $files || true)
fi
if [ -n "$bad$qtbad" ]; then
    echo "$folder includes what lies above it or beside it:"
    printf '%s\n' "$bad" "$qtbad" | grep . || true
    exit 1
fi
