#!/bin/sh
# Fails when a file of the folder (first argument) includes a header of a project folder that
# is not among the others given, or a header of Qt.
set -eu
folder=$1
shift
allowed=$(printf '%s|' "$folder" "$@")
allowed=${allowed%|}
project='platform|core|model|analysis|rcdesign|input|drawing|report|entry|cadlink|frontend|painter|lineo|setup|tools|tests|bench|resources'
bad=$(grep -rnE "#include \"($project)/" "$folder" | grep -vE "#include \"($allowed)/" || true)
qt=$(grep -rnE '#include <Q' "$folder" || true)
if [ -n "$bad$qt" ]; then
    echo "$folder includes what lies above it or beside it:"
    printf '%s\n' "$bad" "$qt" | grep . || true
    exit 1
fi
