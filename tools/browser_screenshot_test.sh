#!/usr/bin/env bash
# The browser played from the standalone program's window: on a display, a dummy JACK server and
# a home of its own, it opens the preset browser from the preset name and checks its frame, closes
# it with Escape and with a press on the mask, opens and closes the kit browser from the drum icon,
# loads the first preset of "[Factory] Simple" by a double click and quits with SIGTERM.
# Usage: browser_screenshot_test.sh <program> [browser-open.png]
set -uo pipefail
source "$(dirname "$0")/standalone_run_lib.sh"

program="${1:?usage: browser_screenshot_test.sh <program> [browser-open.png]}"
frame_out="${2:-}"
begin_window_run "browser run"

start_display
use_temporary_home
start_jack

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
find_editor

# Dark theme colours: Background and Fill.
background=101010
fill=313135

# Editor coordinates: the preset name, the drum icon, the browser (10, 73, 1030, 384) with its
# column separators, and a point on the mask beside it.
preset_name="164 29"
drum_icon="848 32"
mask_point="5 300"

press_at() {
  point_at "$1" "$2"
  xdotool click 1
  sleep 0.4
}

browser_shown() {
  local x
  for x in 143 367 591 815; do
    near "$1" "$x" 300 "$fill" || return 1
  done
}

# Pixels of the browser's area that differ between two frames.
browser_area_difference() {
  convert "$1" -crop "1030x384+10+73" +repage "$work/a.png"
  convert "$2" -crop "1030x384+10+73" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

xdotool windowfocus --sync "$window"
# JUCE's X11 window drops the first key event it ever receives; a lone shift takes that place.
xdotool key shift
frame "$work/before.png"

# 1. The preset browser over its mask.
press_at $preset_name
frame "$work/browser-open.png"
[ -n "$frame_out" ] && cp "$work/browser-open.png" "$frame_out"
for spec in "5 200" "1045 200" "500 68" "500 462"; do
  near "$work/browser-open.png" $spec "$background" \
    || fail "the mask at ($spec) is $(pixel "$work/browser-open.png" $spec), not the background"
done
browser_shown "$work/browser-open.png" || fail "no column separators at x 143, 367, 591 and 815"

# 2. Escape closes it; so does a press on the mask.
xdotool key Escape
sleep 0.4
frame "$work/escaped.png"
browser_shown "$work/escaped.png" && fail "Escape did not close the browser"
press_at $preset_name
frame "$work/reopened.png"
browser_shown "$work/reopened.png" || fail "the preset name did not reopen the browser"
press_at $mask_point
frame "$work/after.png"
difference="$(browser_area_difference "$work/before.png" "$work/after.png")"
[ "${difference%%.*}" -eq 0 ] || fail "$difference pixels of the browser's area differ from the first frame"

# 3. The drum icon opens the kit browser, and a second press closes it.
press_at $drum_icon
frame "$work/kit.png"
browser_shown "$work/kit.png" || fail "the drum icon did not open the kit browser"
press_at $drum_icon
frame "$work/kit-closed.png"
browser_shown "$work/kit-closed.png" && fail "a second press on the drum icon did not close the kit browser"

# 4. "[Factory] Simple" is the third factory folder of the root; its first preset opens on a
# double click, which closes the browser.
press_at $preset_name
point_at 200 222
xdotool click 1
sleep 0.4
point_at 420 152
xdotool click --repeat 2 --delay 60 1
sleep 0.6
frame "$work/loaded.png"
browser_shown "$work/loaded.png" && fail "the double click did not close the browser"

# 5. A clean quit that remembers the folder of the loaded preset.
quit_with_sigterm 5
settings="$HOME/.config/CorvaneZeltVesk/CorvaneZeltVesk.settings"
grep -q 'name="last_preset_category" val="\[Factory\] Simple"' "$settings" \
  || fail "last_preset_category is not [Factory] Simple: $(grep last_preset "$settings" 2>/dev/null)"
echo "browser run: opened, closed, switched and loaded from the window, and quit with status 0"
