#!/usr/bin/env bash
# Installs what is missing (Debian, as root), builds the program and its examples and starts it
# on the example of three spans with its bars (arguments, when given, go to the program in its
# place). On a machine without a display it runs under a virtual X server, writes a screenshot
# of the main window once it is shown (build/ruv-screenshot.png) and ends. JOBS sets the parallel
# jobs of the build (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
if [ "$(id -u)" -eq 0 ]; then
    ruv_install_deps
fi

ruv_use_ccache
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${ruv_launcher[@]}"
cmake --build build -j"$ruv_jobs" --target ruv ruv_examples
program="$PWD/build/Ruv/System/ruv"
if [ "$#" -eq 0 ]; then
    set -- "$PWD/build/Ruv/Esempi/Trave tre campate armata.ruv"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "$@"
fi

shot="$PWD/build/ruv-screenshot.png"
rm -f "$shot"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
xvfb-run -a -s "-screen 0 1280x800x24" "$program" --screenshot "$shot" "$@"
echo "Screenshot of the main window: $shot"
