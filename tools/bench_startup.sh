#!/usr/bin/env bash
# One start of the standalone program up to its visible window, then a quit, on the display in
# $DISPLAY, with the data root given (a home of its own beside it). Prints the seconds to the
# window. Made to be timed as a whole, paired against another data root:
#   zeltvesk_library_driver populate /tmp/lib20000 20000
#   tools/bench_startup.sh /tmp/lib20000
set -euo pipefail
program="$(cd "$(dirname "$0")/.." && pwd)/build/CorvaneZeltVesk_artefacts/Release/Standalone/Corvane Zelt Vesk"
data_root="${1:?usage: bench_startup.sh DATA_ROOT}"
home="$(mktemp -d "${TMPDIR:-/tmp}/zeltvesk-startup-XXXXXX")"
trap 'rm -rf "$home"' EXIT

start=$(date +%s%N)
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" ZELTVESK_DATA_ROOT="$data_root" \
    "${PROGRAM:-$program}" >/dev/null 2>&1 &
app=$!
# xdotool's own --sync looks only every half second.
until xdotool search --onlyvisible --name "Corvane Zelt Vesk" >/dev/null 2>&1; do sleep 0.005; done
shown=$(date +%s%N)
kill -TERM "$app"
wait "$app" || true
echo "window after $(( (shown - start) / 1000000 )) ms"
