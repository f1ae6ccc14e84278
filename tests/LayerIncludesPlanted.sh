#!/bin/sh
# Plants, in a copy of each folder of LayerRules.txt, an include of every folder that lies above
# or beside it (the table below, written apart from the rules so that a loose rule is caught), in
# quotes and in angle brackets, in a header, a .hpp, a .cc and an .inc file; an include by "../";
# one of a folder that is new to the tree; and Qt headers in every form where Qt is not allowed.
# Fails unless the rule passes on the copy as it was and names each planted include. Then a new
# folder without a rule must fail the coverage check.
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
    tests) echo "bench" ;;
    setup) echo "entry analysis rcdesign model/Planted.h drawing input report/Planted.h lineo painter frontend/Planted.h tools bench tests" ;;
    *) echo "no table row for $1" >&2; exit 1 ;;
    esac
}
new_folder=PlantedFolder
qt_forms='<QWidget> <qstring.h> <QtCore/QString> "QtCore/qstring.h" <qt6/QtWidgets/QWidget>'
top_folders=$(find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*')
grep -v '^#' "$tests/LayerRules.txt" | while read -r rule; do
    set -- $rule
    folder=$1
    qt=no
    case " $rule " in *" --qt "*) qt=yes ;; esac
    rm -rf "$work/tree"
    mkdir -p "$work/tree/$(dirname "$folder")"
    for d in $top_folders $new_folder; do mkdir -p "$work/tree/$d"; done
    cp -R "$folder" "$work/tree/$folder"
    if ! (cd "$work/tree" && sh "$tests/LayerIncludes.sh" $rule >/dev/null); then
        echo "rule '$rule' refuses the folder as it is"
        exit 1
    fi
    planted=""
    plant() { # FILE INCLUDE...
        file=$1
        shift
        mkdir -p "$(dirname "$work/tree/$file")"
        for line in "$@"; do
            printf '#include %s\n' "$line" >>"$work/tree/$file"
            planted="$planted|#include $line"
        done
    }
    if [ -d "$folder" ]; then
        header=$folder/PlantedInclude.h
        others="$folder/planted/Planted.hpp $folder/planted/Planted.cc $folder/Planted.inc"
    else
        header=$folder
        others=""
    fi
    rows=$(refused "$folder")
    [ -n "$rows" ] || exit 1
    for t in $rows; do
        case $t in *.h) inc=$t ;; *) inc=$t/Planted.h ;; esac
        plant "$header" "\"$inc\"" "<$inc>"
    done
    for f in $others; do
        plant "$f" "<$inc>"
    done
    plant "$header" '"../core/Planted.h"' "\"$new_folder/Planted.h\""
    if [ $qt = no ]; then
        plant "$header" $qt_forms
    fi
    out=$(cd "$work/tree" && sh "$tests/LayerIncludes.sh" $rule || true)
    missed=$(printf '%s\n' "$planted" | tr '|' '\n' | grep . | while read -r p; do
        printf '%s\n' "$out" | grep -qF ":$p" || echo "rule '$rule' lets $folder: $p"
    done)
    if [ -n "$missed" ]; then
        printf '%s\n' "$missed"
        exit 1
    fi
done
# A source file in a folder without a rule.
rm -rf "$work/tree"
mkdir -p "$work/tree/$new_folder"
cp "$tests/LayerRules.txt" "$work/tree/"
echo 'int planted();' >"$work/tree/$new_folder/Planted.hpp"
out=$(cd "$work/tree" && sh "$tests/LayerIncludes.sh" --covered LayerRules.txt || true)
if ! printf '%s\n' "$out" | grep -qF "$new_folder/Planted.hpp"; then
    echo "a folder without a rule passes"
    exit 1
fi
