#!/usr/bin/env bash
# Formats in place, by .clang-format, every C++ file that tools/format-check.sh checks (a file
# already formatted is left untouched), then runs the check.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/format-files.sh
ruv_need_clang_format
ruv_format_files | tr '\n' '\0' | xargs -0 -n 40 -P "${JOBS:-$(nproc)}" clang-format --style=file -i
bash tools/format-check.sh
