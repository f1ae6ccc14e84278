#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds everything and runs every test (those of
# label x11 under a virtual X server); runs the fuzz target of the document reader briefly;
# builds the data layer in Release with GCC and with clang and runs its tests; then builds it
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs its tests again.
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

# A short run of the document reader's fuzz target on its corpus (it installs clang).
bash tools/fuzz.sh 30

# The optimised build type too, with both compilers: -O3 brings diagnostics of its own.
for compiler in g++ clang++; do
    cmake -S . -B "build-release-$compiler" -DCMAKE_BUILD_TYPE=Release -DRUV_DATA_ONLY=ON \
        -DCMAKE_CXX_COMPILER="$compiler"
    cmake --build "build-release-$compiler" -j"$jobs"
    ctest --test-dir "build-release-$compiler" --output-on-failure -j"$jobs"
done

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRUV_DATA_ONLY=ON -DRUV_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
