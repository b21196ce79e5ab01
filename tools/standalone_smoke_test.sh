#!/usr/bin/env bash
# Starts the standalone program against a dummy JACK server (its block clock), lets it run for a
# few seconds and asks it to quit with SIGTERM; passes when it ran on JACK and exited with 0.
# Usage: standalone_smoke_test.sh <program>. Runs itself under Xvfb when there is no display.
set -uo pipefail
source "$(dirname "$0")/standalone_run_lib.sh"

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

use_temporary_home
start_jack

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_jack_device

sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
quit_with_sigterm 10
echo "smoke: ran on JACK and quit with status 0"
