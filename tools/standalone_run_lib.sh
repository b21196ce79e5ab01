# Shared by the scripted runs of the standalone program; sourced, not run. A run in a window
# starts with begin_window_run; the smoke run sets $work and $server and defines fail() itself.
# These set $xvfb_pid, $jack_pid and $window, and clear $app_pid.

# The start of a run in a window: checks the tools, makes $work and $server, and cleans up on
# exit; fail() reports with the run's name ($1) and the logs.
begin_window_run() {
  run_name="$1"
  local tool
  for tool in jackd Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || { echo "$run_name: $tool not found (tools/setup.sh installs it)"; exit 1; }
  done
  work="$(mktemp -d "${TMPDIR:-/tmp}/zeltvesk-${run_name// /-}-XXXXXX")"
  server="zeltvesk-${run_name// /-}-$$"
  xvfb_pid=""
  jack_pid=""
  app_pid=""
  trap end_window_run EXIT
}

stop_process() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

end_window_run() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  stop_process "$jack_pid"
  stop_process "$xvfb_pid"
  rm -rf "$work"
}

fail() {
  echo "$run_name: $*"
  echo "--- program log"; cat "$work/app.log" 2>/dev/null
  echo "--- jackd log"; cat "$work/jackd.log" 2>/dev/null
  exit 1
}

# A display of its own: Xvfb reports the number it took.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# The program's window and the editor's origin inside JUCE's own title bar and border (equal on
# the left, right and bottom), for a 1050 x 467 editor.
find_editor() {
  window="$(timeout 20 xdotool search --sync --onlyvisible --name "Corvane Zelt Vesk" 2>/dev/null | head -n 1)"
  [ -n "$window" ] || fail "the program's window did not appear"
  wait_for_jack_device
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  editor_w=1050
  editor_h=467
  border=$(( (WIDTH - editor_w) / 2 ))
  title=$(( HEIGHT - editor_h - border ))
  [ "$border" -ge 0 ] && [ "$title" -ge 0 ] || fail "window ${WIDTH}x${HEIGHT} is smaller than the editor"
}

# A frame of the editor alone, in editor coordinates.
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

# Moves the pointer to editor point ($1,$2) of the window.
point_at() {
  xdotool mousemove --window "$window" $(( border + $1 )) $(( title + $2 ))
}

# A temporary home: nothing of the real one is read or written.
use_temporary_home() {
  export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
  export ZELTVESK_DATA_ROOT="$work/data-root" JACK_DEFAULT_SERVER="$server"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$ZELTVESK_DATA_ROOT"
}

# Settings of the program's own that name a factory preset that plays, "Broken Beat".
save_playing_preset() {
  mkdir -p "$HOME/.config/CorvaneZeltVesk"
  cat >"$HOME/.config/CorvaneZeltVesk/CorvaneZeltVesk.settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="last_preset_category" val="[Factory] Complex"/>
  <VALUE name="last_preset_name" val="Broken Beat"/>
</PROPERTIES>
EOF
}

# A dummy JACK server under the caller's own server name: the program's block clock.
start_jack() {
  jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
  jack_pid=$!
  sleep 1
  kill -0 "$jack_pid" 2>/dev/null || fail "jackd did not start"
}

wait_for_jack_device() {
  for _ in $(seq 1 150); do
    grep -q "Audio device: .*(JACK" "$work/app.log" && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before opening its audio device"
    sleep 0.1
  done
  fail "the program did not open the JACK device"
}

# SIGTERM, then the program must be gone within $1 seconds with exit status 0.
quit_with_sigterm() {
  kill -TERM "$app_pid"
  for _ in $(seq 1 $(( $1 * 10 ))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit within $1 s of SIGTERM"
  wait "$app_pid"
  local status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# A left click at editor point ($1,$2).
click_at() {
  point_at "$1" "$2"
  xdotool click 1
}
