# Shared by the scripted runs of the standalone program; sourced, not run. The caller sets
# $work and $server and defines fail(); these set $jack_pid and clear $app_pid.

# A temporary home: nothing of the real one is read or written.
use_temporary_home() {
  export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
  export ZELTVESK_DATA_ROOT="$work/data-root" JACK_DEFAULT_SERVER="$server"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$ZELTVESK_DATA_ROOT"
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
