#!/usr/bin/env bash
# Installs what is missing (Debian, as root), checks the formatting, builds everything and runs
# every test (those of label x11 under a virtual X server); builds the delivery medium and
# installs its tree; builds the data layer in Release with GCC (for its -O3 diagnostics, its
# tests compiled but not run) and with clang (with its tests, which it runs); then builds it
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer, runs its tests again and the
# fuzz targets of the document and drawing readers briefly. JOBS sets the parallel jobs (all
# cores). Every tree compiles through one compiler cache outside the clone (tools/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
. tools/fuzzing.sh
ruv_install_deps
ruv_install_clang
ruv_use_ccache
jobs=$ruv_jobs

bash tools/format-check.sh

# The test programs keep line tables only: they are run here, not debugged.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUV_TEST_LINE_TABLES=ON \
    "${ruv_launcher[@]}"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -LE x11
# What needs a real X server (the CAD windows over the panes) runs on a virtual one.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -L x11

# A tree built for the medium alone installs whole with cmake --install, and one that lacks a
# program the install needs installs nothing. GCC by the name the Release tree below gives it:
# the cache tells compilers apart by the name they are called by.
CXX=g++ JOBS=$jobs bash tools/medium.sh
bash tests/setup/InstallAfterMedium.sh build-medium

# The optimised build type too, with both compilers and the tests compiled: -O3 brings
# diagnostics of its own. The tests run in one of them; the builds above and below run them
# with GCC and clang already. With GCC the data layer's objects are those of the medium's
# tree, taken from the cache: only the tests are compiled here.
cmake -S . -B build-release-g++ -DCMAKE_BUILD_TYPE=Release -DRUV_DATA_ONLY=ON \
    -DCMAKE_CXX_COMPILER=g++ "${ruv_launcher[@]}"
cmake --build build-release-g++ -j"$jobs"
cmake -S . -B build-release-clang++ -DCMAKE_BUILD_TYPE=Release -DRUV_DATA_ONLY=ON \
    -DCMAKE_CXX_COMPILER=clang++ "${ruv_launcher[@]}"
cmake --build build-release-clang++ -j"$jobs"
# The include rules ran in the first tree, on the sources and on what its compiler read.
ctest --test-dir build-release-clang++ --output-on-failure -j"$jobs" -E '^LayerIncludes_'

# The sanitizers' build is also the fuzz targets' one.
ruv_fuzz_configure build-asan "${ruv_launcher[@]}"
cmake --build build-asan -j"$jobs"
# Eight frames of each allocation's stack, not thirty: the same checks, a report that still
# names the caller, and the many small allocations of the document sweep a sixth cheaper.
ASAN_OPTIONS=detect_leaks=1:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -E '^LayerIncludes_'
ruv_fuzz_run build-asan 30
