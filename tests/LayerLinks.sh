#!/bin/sh
# Links every object of a library, whether a test uses it or not, against only the libraries
# given after it, into a program that does nothing: an undefined reference is a call into a
# library that does not lie below it, and fails.
#   LayerLinks.sh CXX "LINK FLAGS" LIBRARY [BELOW...]
set -eu
cxx=$1
flags=$2
library=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'int main() { return 0; }' >"$work/main.cpp"
# shellcheck disable=SC2086 # the flags are words
if ! $cxx $flags -o "$work/program" "$work/main.cpp" -Wl,--whole-archive "$library" \
    -Wl,--no-whole-archive -Wl,--start-group "$@" -Wl,--end-group -pthread 2>"$work/log"; then
    echo "$(basename "$library") does not link whole against $*:"
    grep -E 'undefined reference|multiple definition' "$work/log" | sed 's/^[^:]*: //' |
        sort -u || cat "$work/log"
    exit 1
fi
