#!/usr/bin/env bash
# cmake --install of a tree that tools/medium.sh built (its medium and nothing else) puts the
# whole tree below the prefix, with a link bin/ruv from which the program starts by its name; a
# tree that lacks a file the install takes is refused before anything is copied, with a message
# that says what to build. Usage: InstallAfterMedium.sh TREE
set -euo pipefail
tree=$(cd "$1" && pwd)
prefix=/opt/VelmoraSoftware
stage=$(mktemp -d)
entries=$tree/setup/zelvano_entries
restore() {
    if [[ -e $entries.away ]]; then mv "$entries.away" "$entries"; fi
    rm -rf "$stage"
}
trap restore EXIT
fail() {
    cat "$stage/log" >&2
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$stage/whole cmake --install "$tree" --prefix "$prefix" >"$stage/log" 2>&1 ||
    fail "the install of a tree built by tools/medium.sh failed"
for file in Ruv/System/ruv Ruv/System/Ruv.GRC Ruv/System/Ruv.Cad Ruv/AutoLoad-Ruv.UdM \
    Ruv/Manuale/LEGGIMI.txt "Ruv/Esempi/Trave due campate.ruv" Vettra/vtrl01 \
    share/applications/VelmoraSoftware/Ruv.desktop share/icons/hicolor/scalable/apps/ruv.svg \
    share/mime/packages/ruv.xml; do
    [[ -f $stage/whole$prefix/$file ]] || fail "$file not installed"
done
[[ $(tr -d '\0' <"$stage/whole$prefix/Ruv/System/Ruv.Cad") == "$prefix/Vettra/vtrl01" ]] ||
    fail "Ruv.Cad does not name $prefix/Vettra/vtrl01"

# Installed to a prefix of a user's own, the program is on the prefix's bin/ and starts from a
# shell by its name: its version without a display, its main window under a virtual X server.
own=$stage/own
cmake --install "$tree" --prefix "$own" >"$stage/log" 2>&1 || fail "the install to $own failed"
[[ -L $own/bin/ruv && $(readlink "$own/bin/ruv") == ../Ruv/System/ruv ]] ||
    fail "bin/ruv is not a link to ../Ruv/System/ruv"
shell_path=$own/bin:/usr/bin:/bin
version=$(cd "$stage" && env PATH="$shell_path" ruv --version 2>&1) ||
    fail "ruv --version from $own/bin: $version"
[[ $version == "Ruv versione "* ]] || fail "ruv --version says: $version"
if command -v xvfb-run >/dev/null; then
    mkdir -p "$stage/home"
    (cd "$stage" && env PATH="$shell_path" HOME="$stage/home" XDG_CONFIG_HOME="$stage/home/.config" \
        xvfb-run -a -s "-screen 0 1280x800x24" ruv --screenshot "$stage/shot.png") \
        >"$stage/log" 2>&1 || fail "ruv from $own/bin did not show its main window"
    [[ -s $stage/shot.png ]] || fail "ruv from $own/bin wrote no screenshot"
fi

# Without the program that writes Ruv.Cad and the menu entry: nothing at all, and the message.
[[ -x $entries ]] || fail "no $entries in the tree"
mv "$entries" "$entries.away"
if DESTDIR=$stage/none cmake --install "$tree" --prefix "$prefix" >"$stage/log" 2>&1; then
    fail "an install without $entries went through"
fi
# CMake wraps the message's lines.
message=$(tr -s ' \n' '  ' <"$stage/log")
[[ $message == *"Not built yet: $entries "* ]] || fail "the message does not name what is missing"
[[ $message == *"Nothing was installed: build the tree first (cmake --build "* ]] ||
    fail "the message does not say what to build"
if [[ -e $stage/none ]] && [[ -n $(find "$stage/none" -type f) ]]; then
    fail "files were installed: $(find "$stage/none" -type f | head -3)"
fi
echo "cmake --install after tools/medium.sh: the whole tree, ruv on the prefix's bin/;" \
    "without a program: nothing"
