# Debian packages the build, the tests and the program need; installed only when missing.
ruv_packages=(g++ cmake make libgtest-dev libbenchmark-dev qt6-base-dev libxcb1-dev xvfb xauth fonts-liberation
              poppler-utils qt6-translations-l10n desktop-file-utils xdg-utils ccache clang-format
              ninja-build lld)

ruv_install_deps() {
    local missing=()
    for p in "${ruv_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    fi
}

# The parallel jobs of a build and of ctest: JOBS, or every core.
ruv_jobs="${JOBS:-$(nproc)}"

# The compiler cache of every tree, outside the clone (ccache's own folder, or CCACHE_DIR), with
# paths taken relative to the clone and the working folder left out of the hash, so that the
# trees of one run share what they compile alike and a fresh clone anywhere on the same machine
# reuses what an earlier clone built. The cache reads each object's headers from the compiler's
# own dependency list (depend mode) instead of preprocessing every source once more on a miss.
# New trees are generated for Ninja (a tree made before keeps its generator) and link with lld,
# which links the many test programs several times faster than the default linker. Sets
# ruv_launcher to the cmake arguments for all of this.
ruv_use_ccache() {
    ruv_launcher=()
    if command -v ninja >/dev/null; then
        export CMAKE_GENERATOR=Ninja
    fi
    if command -v ccache >/dev/null; then
        export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        ruv_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    if command -v ld.lld >/dev/null; then
        local type
        for type in EXE SHARED MODULE; do
            ruv_launcher+=("-DCMAKE_${type}_LINKER_FLAGS=-fuse-ld=lld")
        done
    fi
}
