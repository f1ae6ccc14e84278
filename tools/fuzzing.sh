# The fuzz targets of the document reader and the drawing readers (clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer): sourced by tools/fuzz.sh and tools/test.sh.

ruv_fuzzer_library() {
    local lib
    lib=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null) && [ -f "$lib" ]
}

# Installs clang and its libFuzzer when missing (Debian, as root).
ruv_install_clang() {
    if ! command -v clang++ >/dev/null || ! ruv_fuzzer_library; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang
        ruv_fuzzer_library || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libclang-rt-14-dev
    fi
}

# Configures a clang Debug build of the data layer with both sanitizers and the fuzz targets in
# the folder given; further arguments go to cmake. -O1, as the sanitizers advise: the same
# checks, a few times faster than -O0. Line tables are all the debug information their reports
# need (file and line of every frame), and they compile and link much faster than -g. The
# benchmarks are left out: they never run here, and the Release tree of clang compiles them.
ruv_fuzz_configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" -DRUV_DATA_ONLY=ON -DRUV_SANITIZE=ON \
        -DRUV_FUZZ=ON -DRUV_BUILD_BENCH=OFF "$@"
}

# Runs the fuzz targets built in the folder given: the document reader for a number of seconds
# (second argument), the drawing readers briefly, each on a working copy of its corpus.
ruv_fuzz_run() {
    local dir=$1 seconds=$2
    # New inputs go into the working copy; the committed corpus stays as it is.
    rm -rf "$dir/corpus" "$dir/drawing-corpus" "$dir/artifacts"
    mkdir -p "$dir/corpus" "$dir/drawing-corpus" "$dir/artifacts" "$dir/tmp"
    cp tests/fuzz/corpus/* "$dir/corpus/"
    cp tests/fuzz/drawing-corpus/* "$dir/drawing-corpus/"
    TMPDIR="$PWD/$dir/tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/tests/fuzz/FuzzLoadZet" -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$dir/tests/fuzz/FuzzDrawingFile" -max_total_time=10 -max_len=65536 \
        -artifact_prefix="$dir/artifacts/" "$dir/drawing-corpus"
}
