#!/usr/bin/env bash
# Starts the standalone program against a dummy JACK server (its block clock), lets it run for a
# few seconds and asks it to quit with SIGTERM; passes when it ran on JACK and exited with 0.
# Usage: standalone_smoke_test.sh <program>. Runs itself under Xvfb when there is no display.
set -uo pipefail

program="${1:?usage: standalone_smoke_test.sh <program>}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi
command -v jackd >/dev/null || { echo "smoke: jackd not found (tools/setup.sh installs jackd2)"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/zeltvesk-smoke-XXXXXX")"
server="zeltvesk-smoke-$$"
jack_pid=""
app_pid=""

cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  if [ -n "$jack_pid" ]; then
    kill -TERM "$jack_pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$jack_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$jack_pid" 2>/dev/null
    wait "$jack_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "smoke: $*"
  echo "--- program log"; cat "$work/app.log" 2>/dev/null
  echo "--- jackd log"; cat "$work/jackd.log" 2>/dev/null
  exit 1
}

# Nothing of the real home is read or written.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export ZELTVESK_DATA_ROOT="$work/data-root" JACK_DEFAULT_SERVER="$server"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$ZELTVESK_DATA_ROOT"

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 1
kill -0 "$jack_pid" 2>/dev/null || fail "jackd did not start"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!

for _ in $(seq 1 150); do
  grep -q "Audio device: .*(JACK" "$work/app.log" && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before opening its audio device"
  sleep 0.1
done
grep -q "Audio device: .*(JACK" "$work/app.log" || fail "the program did not open the JACK device"

sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
kill -TERM "$app_pid"

for _ in $(seq 1 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit within 10 s of SIGTERM"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "smoke: ran on JACK and quit with status 0"
