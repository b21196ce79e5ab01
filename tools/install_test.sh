#!/usr/bin/env bash
# Installs the build into a temporary prefix, lists the tree and checks what a desktop needs:
# the program, its desktop entry (valid, naming the window's WM_CLASS), the icon and the plug-in.
# Usage: install_test.sh <build dir> <source dir>
set -euo pipefail
build="$1"
source="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null
(cd "$prefix" && find . -type f | sort)

fail() { echo "install_test: $*" >&2; exit 1; }
entry="$prefix/share/applications/corvane-zelt-vesk.desktop"
[ -x "$prefix/bin/corvane-zelt-vesk" ] || fail "no program in bin/"
[ -f "$entry" ] || fail "no desktop entry"
cmp -s "$source/content/icon.svg" "$prefix/share/icons/hicolor/scalable/apps/corvane-zelt-vesk.svg" \
  || fail "no icon in hicolor/scalable/apps"
[ -f "$prefix/lib/clap/Corvane Zelt Vesk.clap" ] || fail "no plug-in in lib/clap"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'StartupWMClass=Corvane Zelt Vesk' "$entry" || fail "StartupWMClass is not the window's WM_CLASS"
grep -qx 'Exec=corvane-zelt-vesk' "$entry" || fail "Exec does not name the installed program"
grep -qx 'Icon=corvane-zelt-vesk' "$entry" || fail "Icon does not name the installed icon"
echo "install_test: program, desktop entry, icon and plug-in installed"
