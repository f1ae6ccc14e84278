#!/bin/sh
# Plants, in a copy of each folder of LayerRules.txt, an include of every folder that lies above
# or beside it (the table below, written apart from the rules so that a loose rule is caught)
# and a Qt header where Qt is not allowed, and fails unless the rule passes on the copy as it was
# and names each planted include.
set -eu
tests=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs='cadlink painter lineo frontend setup tools bench tests jobs'
above_data="platform/qt $programs"
refused() {
    case $1 in
    platform/posix) echo "platform/qt core model drawing/format $programs" ;;
    platform/qt) echo "core model analysis rcdesign input drawing report entry $programs" ;;
    core) echo "model analysis rcdesign input drawing report entry $above_data" ;;
    model) echo "analysis rcdesign input drawing report entry $above_data" ;;
    analysis) echo "rcdesign input drawing report entry $above_data" ;;
    rcdesign) echo "input drawing report entry $above_data" ;;
    input) echo "drawing report entry $above_data" ;;
    drawing) echo "input report entry $above_data" ;;
    drawing/format) echo "core model drawing/Planted.h entry $above_data" ;;
    report) echo "input drawing entry $above_data" ;;
    entry) echo "$above_data" ;;
    cadlink) echo "platform/qt core model entry painter lineo frontend setup tools bench tests" ;;
    painter) echo "platform/posix core model entry drawing/Planted.h cadlink lineo frontend setup tools bench tests" ;;
    lineo) echo "core model entry drawing/Planted.h frontend setup tools bench tests" ;;
    frontend/pagerules) echo "entry drawing frontend/Planted.h frontend/printplan $above_data" ;;
    frontend/pagerules/MenuWalk.h) echo "drawing frontend/Planted.h frontend/printplan $above_data" ;;
    frontend/printplan) echo "analysis rcdesign input drawing report entry frontend/Planted.h frontend/pagerules $above_data" ;;
    frontend) echo "analysis rcdesign model/Planted.h input/Planted.h drawing/Planted.h drawing/format/Planted.h report/Planted.h lineo painter setup tools bench tests" ;;
    jobs) echo "input drawing report entry platform/qt cadlink painter lineo frontend setup tools bench tests" ;;
    tools) echo "cadlink frontend setup lineo bench tests" ;;
    bench) echo "platform/qt cadlink painter lineo frontend setup tools/Planted.h tests/Planted.h" ;;
    setup) echo "entry analysis rcdesign model/Planted.h drawing input report/Planted.h lineo painter frontend/Planted.h tools bench tests" ;;
    *) echo "no table row for $1" >&2; exit 1 ;;
    esac
}
grep -v '^#' "$tests/LayerRules.txt" | while read -r rule; do
    set -- $rule
    folder=$1
    qt=no
    case " $rule " in *" --qt "*) qt=yes ;; esac
    rm -rf "$work/tree"
    mkdir -p "$work/tree/$(dirname "$folder")"
    cp -R "$folder" "$work/tree/$folder"
    if ! (cd "$work/tree" && sh "$tests/LayerIncludes.sh" $rule >/dev/null); then
        echo "rule '$rule' refuses the folder as it is"
        exit 1
    fi
    if [ -d "$folder" ]; then plant="$folder/PlantedInclude.h"; else plant=$folder; fi
    planted=""
    rows=$(refused "$folder")
    [ -n "$rows" ] || exit 1
    for t in $rows; do
        case $t in *.h) inc=$t ;; *) inc=$t/Planted.h ;; esac
        printf '#include "%s"\n' "$inc" >>"$work/tree/$plant"
        planted="$planted $inc"
    done
    if [ $qt = no ]; then
        echo '#include <QWidget>' >>"$work/tree/$plant"
        planted="$planted <QWidget>"
    fi
    out=$(cd "$work/tree" && sh "$tests/LayerIncludes.sh" $rule || true)
    for p in $planted; do
        if ! printf '%s\n' "$out" | grep -qF "$p"; then
            echo "rule '$rule' lets $plant include $p"
            exit 1
        fi
    done
done
