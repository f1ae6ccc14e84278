#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds everything and runs every test (those of
# label x11 under a virtual X server); then
# builds the data layer with AddressSanitizer and UndefinedBehaviorSanitizer and runs its
# tests again; in between the fuzz target of the document reader runs briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
ruv_install_deps

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE x11
# What needs a real X server (the CAD windows over the panes) runs on a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -L x11

# A short run of the document reader's fuzz target on its corpus.
bash tools/fuzz.sh 30

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRUV_DATA_ONLY=ON -DRUV_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
