#!/usr/bin/env bash
# Plays the standalone program from its window: on a display and a dummy JACK server of its own,
# with a saved preset that plays, it focuses the window, starts the clock with the space bar,
# checks frames of the editor for the lit play button, a lit voice LED and notes on the XY pad's
# lanes, stops with the space bar and quits with SIGTERM.
# Usage: editor_run_test.sh <program> [frame.png]; a given frame path receives a playing frame.
set -uo pipefail
source "$(dirname "$0")/standalone_run_lib.sh"

program="${1:?usage: editor_run_test.sh <program> [frame.png]}"
frame_out="${2:-}"
for tool in jackd Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "editor run: $tool not found (tools/setup.sh installs it)"; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/zeltvesk-editor-XXXXXX")"
server="zeltvesk-editor-$$"
xvfb_pid=""
jack_pid=""
app_pid=""

stop() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  stop "$jack_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "editor run: $*"
  echo "--- program log"; cat "$work/app.log" 2>/dev/null
  echo "--- jackd log"; cat "$work/jackd.log" 2>/dev/null
  exit 1
}

# A display of its own: Xvfb reports the number it took.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# The saved settings name a preset that plays.
use_temporary_home
mkdir -p "$HOME/.config/CorvaneZeltVesk"
cat >"$HOME/.config/CorvaneZeltVesk/CorvaneZeltVesk.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="last_preset_category" val="[Factory] Complex"/>
  <VALUE name="last_preset_name" val="Broken Beat"/>
</PROPERTIES>
EOF

start_jack

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

window="$(timeout 20 xdotool search --sync --onlyvisible --name "Corvane Zelt Vesk" 2>/dev/null | head -n 1)"
[ -n "$window" ] || fail "the program's window did not appear"
wait_for_jack_device
sleep 1

# The editor inside JUCE's own title bar and border (equal on the left, right and bottom).
eval "$(xdotool getwindowgeometry --shell "$window")"
editor_w=1050
editor_h=467
border=$(( (WIDTH - editor_w) / 2 ))
title=$(( HEIGHT - editor_h - border ))
[ "$border" -ge 0 ] && [ "$title" -ge 0 ] || fail "window ${WIDTH}x${HEIGHT} is smaller than the editor"

frame() {
  import -window "$window" -crop "${editor_w}x${editor_h}+${border}+${title}" +repage "$1" 2>/dev/null
}

# Hex RGB of one pixel.
pixel() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

# True when pixel ($2,$3) of frame $1 is within 8 of the colour $4 in every channel.
near() {
  local got want i
  got="$(pixel "$1" "$2" "$3")"
  want="$4"
  [ ${#got} -eq 6 ] || return 1
  for i in 0 2 4; do
    local a=$((16#${got:$i:2})) b=$((16#${want:$i:2}))
    [ $(( a > b ? a - b : b - a )) -le 8 ] || return 1
  done
}

# Pixels of the BD and HH lanes of the XY pad that differ between two frames.
lane_difference() {
  local total=0 y rows
  for y in 127 214; do
    convert "$1" -crop "147x2+34+$y" +repage "$work/a.png"
    convert "$2" -crop "147x2+34+$y" +repage "$work/b.png"
    rows="$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1)"
    total=$(( total + ${rows%%.*} ))
  done
  echo "$total"
}

frame "$work/stopped.png"
near "$work/stopped.png" 993 32 b0b0b0 || fail "the play button is not grey before the start: $(pixel "$work/stopped.png" 993 32)"

xdotool windowfocus --sync "$window"
# JUCE's X11 window drops the first key event it ever receives; a lone shift takes that place.
xdotool key shift
sleep 0.2
xdotool key space
sleep 0.3

frame "$work/started.png"
near "$work/started.png" 992 32 9b74f6 || fail "the space bar did not start the clock: $(pixel "$work/started.png" 992 32)"

led_seen=""
lanes_seen=""
deadline=$(( $(date +%s%N) + 3000000000 ))
n=0
while [ "$(date +%s%N)" -lt "$deadline" ] && { [ -z "$led_seen" ] || [ -z "$lanes_seen" ]; }; do
  n=$((n + 1))
  f="$work/playing-$n.png"
  frame "$f"
  if [ -z "$led_seen" ]; then
    for spec in 317:ff4757 375:5f9fec 433:feca57; do
      if near "$f" 992 "${spec%%:*}" "${spec##*:}"; then
        led_seen="$f"
        break
      fi
    done
  fi
  if [ -z "$lanes_seen" ] && [ "$(lane_difference "$work/stopped.png" "$f")" -gt 0 ]; then
    lanes_seen="$f"
  fi
done
[ -n "$led_seen" ] || fail "no frame within 3 s showed a lit voice LED ($n frames)"
[ -n "$lanes_seen" ] || fail "no frame within 3 s showed notes on the BD or HH lane ($n frames)"
[ -n "$frame_out" ] && cp "$led_seen" "$frame_out"

xdotool key space
sleep 0.3
frame "$work/stopped-again.png"
near "$work/stopped-again.png" 993 32 b0b0b0 || fail "the space bar did not stop the clock: $(pixel "$work/stopped-again.png" 993 32)"

quit_with_sigterm 5
echo "editor run: played from the window ($n frames) and quit with status 0"
