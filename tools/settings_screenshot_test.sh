#!/usr/bin/env bash
# Sets the standalone program up from its settings panel and checks that it all survives a
# restart: on a display and a dummy JACK server of its own it picks the Light theme, raises the
# tempo by 12 with the mouse wheel, starts the clock (which closes the panel), quits with SIGTERM,
# reads both settings files and starts again to find the same panel.
# Usage: settings_screenshot_test.sh <program> [frames-dir]; a given folder receives the frames.
set -uo pipefail
source "$(dirname "$0")/standalone_run_lib.sh"

program="${1:?usage: settings_screenshot_test.sh <program> [frames-dir]}"
frames_out="${2:-}"
begin_window_run "settings run"
command -v python3 >/dev/null || fail "python3 not found (tools/setup.sh installs it)"

# A given folder receives the frames before the run's folder goes.
keep_frames() {
  if [ -n "$frames_out" ]; then
    mkdir -p "$frames_out"
    cp "$work"/*.png "$frames_out"/ 2>/dev/null
  fi
  end_window_run
}
trap keep_frames EXIT

start_program() {
  "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  find_editor
}

# The settings panel's area of frame $1 into $2.
crop_settings() {
  convert "$1" -crop 1030x384+10+73 +repage "$2"
}

# Pixels that differ between two images.
difference() {
  local n
  n="$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)"
  echo "${n%%.*}"
}

start_display
use_temporary_home
start_jack
start_program

# Gear, THEME, LIGHT.
click_at 920 32
sleep 0.4
click_at 600 255
sleep 0.4
click_at 600 311
sleep 0.4
frame "$work/light.png"
near "$work/light.png" 5 5 f0f0f0 || fail "LIGHT did not recolour the window: $(pixel "$work/light.png" 5 5)"

# Twelve wheel steps up on BPM: 120 becomes 132.
point_at 950 207
for _ in $(seq 1 12); do
  xdotool click 4
  sleep 0.05
done
sleep 0.4
frame "$work/settings.png"
crop_settings "$work/settings.png" "$work/settings-crop.png"

# The transport's press lands outside the panel: it closes the settings and starts the clock.
click_at 992 32
sleep 0.4
frame "$work/playing.png"
near "$work/playing.png" 992 32 7b52d9 || fail "the transport did not start the clock: $(pixel "$work/playing.png" 992 32)"
crop_settings "$work/playing.png" "$work/playing-crop.png"
[ "$(difference "$work/settings-crop.png" "$work/playing-crop.png")" -gt 10000 ] \
  || fail "the settings did not close on the transport's press"

quit_with_sigterm 5

settings_file="$HOME/.config/CorvaneZeltVesk/CorvaneZeltVesk.settings"
grep -q 'name="theme_name" val="Light"' "$settings_file" 2>/dev/null \
  || fail "the settings file does not hold the Light theme: $(cat "$settings_file" 2>/dev/null)"

# filterState is the host state in JUCE's own base64 (LSB-first 6-bit groups after "size."),
# holding the XML behind an 8-byte header.
state="$(python3 - "$HOME/.config/Corvane Zelt Vesk.settings" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
match = re.search(r'name="filterState" val="(\d+)\.([^"]*)"', text)
if not match:
    sys.exit("no filterState")
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for i, c in enumerate(match.group(2)):
    bits |= table.index(c) << (6 * i)
size = int(match.group(1))
data = (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")
print(data[8:].rstrip(b"\0").decode("utf-8"))
EOF
)" || fail "no readable filterState"
grep -q 'theme_name="Light"' <<<"$state" || fail "the saved state does not hold the Light theme: $state"
grep -Eq 'internal_clock_bpm="132(\.0*)?"' <<<"$state" || fail "the saved state does not hold tempo 132: $state"

start_program
frame "$work/restarted.png"
near "$work/restarted.png" 5 5 f0f0f0 || fail "the restart is not Light: $(pixel "$work/restarted.png" 5 5)"
click_at 920 32
sleep 0.4
point_at 950 207
sleep 0.4
frame "$work/restarted-settings.png"
crop_settings "$work/restarted-settings.png" "$work/restarted-crop.png"
changed="$(difference "$work/settings-crop.png" "$work/restarted-crop.png")"
[ "$changed" -eq 0 ] || fail "the settings after the restart differ in $changed pixels"

quit_with_sigterm 5
echo "settings run: Light and tempo 132 survived the restart"
