#!/usr/bin/env bash
# Runs Debian's qtractor plug-in scanner on the built .clap: one line for the plug-in with its
# ports and 57 parameters, and no error. The scanner reads "CLAP:<absolute path>" from stdin and
# runs without a display; the plug-in writes its data folders into a temporary home.
set -euo pipefail

plugin="$1"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
[ -x "$scanner" ] || { echo "missing $scanner (tools/setup.sh installs qtractor)"; exit 1; }
case "$plugin" in *:*) echo "the scanner cannot take a path with ':'"; exit 1 ;; esac

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home/.local/share" "$tmp/home/.config" "$tmp/data-root"

set +e
printf 'CLAP:%s\n' "$plugin" \
  | env -u DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config" \
        ZELTVESK_DATA_ROOT="$tmp/data-root" "$scanner" >"$tmp/out" 2>"$tmp/err"
status=$?
set -e

cat "$tmp/out"
[ "$status" -eq 0 ] || { echo "scanner exited with $status"; cat "$tmp/err"; exit 1; }
if grep -q "plugin file error" "$tmp/out" "$tmp/err"; then echo "scanner reported an error"; exit 1; fi
lines=$(grep -c '^CLAP|' "$tmp/out" || true)
[ "$lines" -eq 1 ] || { echo "expected one line, got $lines"; cat "$tmp/err"; exit 1; }
line="$(grep '^CLAP|' "$tmp/out")"
case "$line" in "CLAP|Corvane Zelt Vesk|0:2|1:1|57:0|"*) ;; *) echo "unexpected scan result"; exit 1 ;; esac
flags="$(echo "$line" | cut -d'|' -f6)"
for flag in GUI EXT; do
  case ",$flags," in *",$flag,"*) ;; *) echo "the scanner did not find $flag"; exit 1 ;; esac
done
echo "scan ok"
