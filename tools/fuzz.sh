#!/usr/bin/env bash
# Builds the fuzz targets of the document reader and the drawing readers with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/, and runs it for a number of seconds (first argument, 60 by default) on a working copy
# of the corpus in tests/fuzz/corpus. Installs clang when missing (Debian, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
. tools/fuzzing.sh

ruv_install_clang
ruv_use_ccache
ruv_fuzz_configure build-fuzz "${ruv_launcher[@]}"
cmake --build build-fuzz -j"$ruv_jobs" --target FuzzLoadZet FuzzDrawingFile
ruv_fuzz_run build-fuzz "${1:-60}"
