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
begin_window_run "editor run"

start_display

# The saved settings name a preset that plays.
use_temporary_home
save_playing_preset

start_jack

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

find_editor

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
