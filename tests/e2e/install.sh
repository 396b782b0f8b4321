#!/usr/bin/env bash
# `make install` into a temporary DESTDIR: the program, its data, the launcher entry and the icon
# land under the prefix, and the installed program runs headless from there with the shipped
# start-up script of the installed data (the user's script below calls a function that only that
# script defines, and closes the editor through it).
# Usage: install.sh <build folder>
set -u
build=$1
work=$(mktemp -d /tmp/scrivlet-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}

prefix=/opt/scrivlet-test
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
root="$work/root$prefix"
for file in bin/scrivlet share/scrivlet/data/startup.py share/scrivlet/data/icons/close_16x16.bmp \
    share/applications/scrivlet.desktop share/icons/hicolor/scalable/apps/scrivlet.svg; do
    [ -e "$root/$file" ] || fail "$file was not installed"
done
ls "$root"/share/scrivlet/data/syntax/* >/dev/null 2>&1 || fail "no syntax files were installed"
[ -x "$root/bin/scrivlet" ] || fail "the installed program is not executable"
[ -e "$root/bin/data" ] && fail "data was installed beside the program instead of under share"
grep -qx 'Exec=scrivlet %F' "$root/share/applications/scrivlet.desktop" ||
    fail "the launcher entry does not start the program with the files chosen"
grep -q '^MimeType=text/plain;' "$root/share/applications/scrivlet.desktop" ||
    fail "the launcher entry does not offer text files"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/scrivlet.desktop" || fail "invalid launcher entry"
fi

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" SDL_VIDEODRIVER=offscreen
mkdir -p "$XDG_CONFIG_HOME/Scrivlet" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# send() comes from the installed startup.py.
echo 'send("GuiManager", "Exit")' >"$XDG_CONFIG_HOME/Scrivlet/user_startup.py"
cd "$work"
timeout 60 "$root/bin/scrivlet" --new-instance >"$work/editor.out" 2>"$work/editor.err"
code=$?
[ "$code" -eq 18 ] || fail "the installed editor exited with $code, not 18"
grep -q "StartTime was" "$work/editor.err" || fail "the installed editor did not start"
[ -s "$XDG_CONFIG_HOME/Scrivlet/widget_history.txt" ] || fail "the installed editor saved nothing"
echo "PASS: installed under a DESTDIR, and the installed editor ran with its installed data"
