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
# RUV_TIMING_CPUS: the cores the timed programs, the X server and the window manager run on,
# as taskset -c takes them, so that a load can be put on the others; RUV_TIMING_BUSY=1: a busy
# loop on every other core while the timings run; RUV_FIRST_INPUT: what the user does first
# once the report is shown, one click timing for each word of it: ctrl-end (the default),
# pagedown, wheel, click, scrollbar)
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
    made_runtime=1
fi
export RUV_TIMING_BUILD="$build" RUV_TIMING_BASE="$base"
export RUV_TIMING_ROUNDS="${RUV_TIMING_ROUNDS:-1}" RUV_TIMING_CPUS="${RUV_TIMING_CPUS:-}"
export RUV_TIMING_INPUTS="${RUV_FIRST_INPUT:-ctrl-end}"
pin=()
if [ -n "$RUV_TIMING_CPUS" ]; then
    pin=(taskset -c "$RUV_TIMING_CPUS")
fi
busy=()
stop_busy() { if [ ${#busy[@]} -gt 0 ]; then kill "${busy[@]}" 2> /dev/null || true; fi; }
# Whether core $1 is in the list $2 (as taskset -c takes it: 0,2-5).
in_list() {
    local part
    for part in ${2//,/ }; do
        if [ "$1" -ge "${part%-*}" ] && [ "$1" -le "${part#*-}" ]; then
            return 0
        fi
    done
    return 1
}
if [ "${RUV_TIMING_BUSY:-}" = 1 ] && [ -n "$RUV_TIMING_CPUS" ]; then
    for cpu in $(seq 0 $(($(nproc --all) - 1))); do
        if ! in_list "$cpu" "$RUV_TIMING_CPUS"; then
            taskset -c "$cpu" sh -c 'while :; do :; done' &
            busy+=($!)
        fi
    done
fi
trap 'stop_busy; if [ -n "${made_runtime:-}" ]; then rm -rf "$XDG_RUNTIME_DIR"; fi' EXIT

# Inside the virtual X server: the window manager first, then the runs; the X server and the
# window manager on the timed programs' cores, as on a desktop.
"${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -u
    openbox > /dev/null 2>&1 &
    wm=$!
    sleep 1
    figures() { grep -E "^(\"|start-up|  |click|Ctrl|PageDown|wheel|run|first page|page count)" |
        grep -v "^\[" || true; }
    for round in $(seq "$RUV_TIMING_ROUNDS"); do
        for b in "$RUV_TIMING_BUILD" $RUV_TIMING_BASE; do
            for platform in offscreen xcb; do
                echo "== round $round, $b, $platform, $(uptime | sed "s/.*load/load/")"
                for input in ${RUV_TIMING_INPUTS//,/ }; do
                    RUV_FIRST_INPUT=$input QT_QPA_PLATFORM=$platform \
                        "$b/gui-test/Ruv/System/ruv_click_timing" \
                        --gtest_filter="*CalcoloPiuVerifica*" 2>/dev/null | figures
                done
                QT_QPA_PLATFORM=$platform "$b/gui-test/Ruv/System/ruv_preview_timing" \
                    2>/dev/null | figures
            done
        done
    done
    echo "== start-up, $RUV_TIMING_BUILD${RUV_TIMING_BASE:+ and base $RUV_TIMING_BASE}"
    QT_QPA_PLATFORM=offscreen "$RUV_TIMING_BUILD/gui-test/Ruv/System/ruv_click_timing" \
        --gtest_filter="*StartUpToTheFirstFrame*" 2>/dev/null | figures
    kill "$wm"
'
