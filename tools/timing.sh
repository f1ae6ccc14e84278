#!/usr/bin/env bash
# The hand-run timings of the user's waits: the start-up to the main window's first frame
# (with no document and with the largest job), "Calcolo + Verifica" on the largest job, click
# to report shown and Ctrl+End to its last line, and the print preview's first page with
# everything chosen. Each runs offscreen and on a virtual X server with a window manager
# (openbox), interleaved, so that both meet the same load; the load is printed beside each
# figure. With BASE, the build folder of another version (say, main's), its runs are
# interleaved with these.
# Usage: bash tools/timing.sh [BUILD [BASE]]   (BUILD: build/; RUV_TIMING_ROUNDS: rounds of
# the click and preview timings, 1; RUV_CLICKS: clicks, and preview runs, of each round, 20;
# RUV_TIMING_CPUS: the cores the timed programs alone run on, as taskset -c takes them, so
# that a load can be put on the others while the X server and window manager go anywhere)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
base=""
if [ -n "${2:-}" ]; then
    base=$(cd "$2" && pwd)
fi
if ! command -v openbox > /dev/null; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "timing.sh: openbox is missing (apt-get install openbox)" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq openbox
fi
for b in "$build" $base; do
    for program in ruv_click_timing ruv_preview_timing; do
        if [ ! -x "$b/gui-test/Ruv/System/$program" ]; then
            echo "timing.sh: build $program in $b first" >&2
            exit 1
        fi
    done
done
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export RUV_TIMING_BUILD="$build" RUV_TIMING_BASE="$base"
export RUV_TIMING_ROUNDS="${RUV_TIMING_ROUNDS:-1}" RUV_TIMING_CPUS="${RUV_TIMING_CPUS:-}"

# Inside the virtual X server: the window manager first, then the runs.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -u
    openbox > /dev/null 2>&1 &
    wm=$!
    sleep 1
    pin() { if [ -n "$RUV_TIMING_CPUS" ]; then taskset -c "$RUV_TIMING_CPUS" "$@"; else "$@"; fi; }
    figures() { grep -E "^(\"|start-up|  |click|Ctrl|run|first page|page count)" |
        grep -v "^\[" || true; }
    for round in $(seq "$RUV_TIMING_ROUNDS"); do
        for b in "$RUV_TIMING_BUILD" $RUV_TIMING_BASE; do
            for platform in offscreen xcb; do
                echo "== round $round, $b, $platform, $(uptime | sed "s/.*load/load/")"
                QT_QPA_PLATFORM=$platform pin "$b/gui-test/Ruv/System/ruv_click_timing" \
                    --gtest_filter="*CalcoloPiuVerifica*" 2>/dev/null | figures
                QT_QPA_PLATFORM=$platform pin "$b/gui-test/Ruv/System/ruv_preview_timing" \
                    2>/dev/null | figures
            done
        done
    done
    echo "== start-up, $RUV_TIMING_BUILD${RUV_TIMING_BASE:+ and base $RUV_TIMING_BASE}"
    QT_QPA_PLATFORM=offscreen pin "$RUV_TIMING_BUILD/gui-test/Ruv/System/ruv_click_timing" \
        --gtest_filter="*StartUpToTheFirstFrame*" 2>/dev/null | figures
    kill "$wm"
'
