#!/usr/bin/env bash
# Builds the fuzz targets of the document reader and the drawing readers with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/, and runs it for a number of seconds (first argument, 60 by default) on a working copy
# of the corpus in tests/fuzz/corpus. Installs clang when missing (Debian, as root).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzzer_library() {
    clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null |
        grep -q / && [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]
}
if ! command -v clang++ >/dev/null || ! fuzzer_library; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang
    fuzzer_library || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libclang-rt-14-dev
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DRUV_DATA_ONLY=ON -DRUV_SANITIZE=ON -DRUV_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)" --target FuzzLoadZet FuzzDrawingFile

# New inputs go into the working copy; the committed corpus stays as it is.
rm -rf build-fuzz/corpus build-fuzz/drawing-corpus build-fuzz/artifacts
mkdir -p build-fuzz/corpus build-fuzz/drawing-corpus build-fuzz/artifacts build-fuzz/tmp
cp tests/fuzz/corpus/* build-fuzz/corpus/
cp tests/fuzz/drawing-corpus/* build-fuzz/drawing-corpus/
TMPDIR="$PWD/build-fuzz/tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    build-fuzz/tests/fuzz/FuzzLoadZet -max_total_time="${1:-60}" -max_len=65536 \
    -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus
# The drawing readers, briefly.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    build-fuzz/tests/fuzz/FuzzDrawingFile -max_total_time=10 -max_len=65536 \
    -artifact_prefix=build-fuzz/artifacts/ build-fuzz/drawing-corpus
