#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it by .clang-format, and names
# every such file. Every file is checked; none is left out. tools/format.sh formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/format-files.sh
ruv_need_clang_format
mapfile -t files < <(ruv_format_files)
if [ ${#files[@]} -eq 0 ]; then
    echo "format-check: no C++ file found" >&2
    exit 1
fi
# clang-format names each file that differs, once per difference; a file it cannot read or
# format fails the check as well.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P "${JOBS:-$(nproc)}" clang-format --style=file --dry-run 2>"$report"; then
    grep -v 'code should be clang-formatted' "$report" | grep error >&2 || cat "$report" >&2
    echo "format-check: clang-format failed" >&2
    exit 1
fi
mapfile -t differ < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' \
    "$report" | sort -u)
if [ ${#differ[@]} -gt 0 ]; then
    echo "These files differ from .clang-format (bash tools/format.sh formats them):"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
echo "format-check: ${#files[@]} files as .clang-format wants them"
