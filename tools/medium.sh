#!/usr/bin/env bash
# Builds the delivery medium from a Release tree of its own (build-medium/, without the tests):
# zelvano, Ruv/ (the program, its start-up files, Manuale, Esempi) and Vettra/ (the CAD
# program), the programs stripped. The medium lands in build-medium/medium; copy that folder
# whole. With --install PREFIX it also installs the same tree below PREFIX (DESTDIR is
# honoured), as "cmake --install" does. JOBS sets the parallel jobs of the build (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build-medium
prefix=""
if [[ $# -eq 2 && $1 == --install ]]; then
    prefix=$2
elif [[ $# -ne 0 ]]; then
    echo "usage: tools/medium.sh [--install PREFIX]" >&2
    exit 2
fi
. tools/deps.sh
ruv_use_ccache
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DRUV_BUILD_TESTS=OFF "${ruv_launcher[@]}"
cmake --build "$tree" -j"$ruv_jobs" --target medium
if [[ -n $prefix ]]; then
    cmake --build "$tree" -j"$ruv_jobs"
    cmake --install "$tree" --prefix "$prefix"
fi
echo "medium: $tree/medium"
