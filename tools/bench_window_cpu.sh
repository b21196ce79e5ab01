#!/usr/bin/env bash
# CPU of the standalone program with its window open, stopped and playing the factory preset
# "Broken Beat", against a plain JUCE window of the same size (bench/PlainWindow.cpp), on a
# display and a dummy JACK server of its own. The runs are interleaved round by round; each
# reads the process's user and system time from /proc/<pid>/stat over SECONDS once the window
# has settled. BEFORE names a second program (e.g. a build of an earlier commit) measured in
# the same rounds. Prints every run and the medians, as percent of one core.
# Usage: bench_window_cpu.sh [ROUNDS [SECONDS]]; uses the build in build/.
set -uo pipefail
cd "$(dirname "$0")/.."
source tools/standalone_run_lib.sh

rounds="${1:-3}"
seconds="${2:-60}"
program="$PWD/build/CorvaneZeltVesk_artefacts/Release/Standalone/Corvane Zelt Vesk"
plain="$PWD/build/bench/zeltvesk_plain_window_artefacts/Release/Plain Window"
before="${BEFORE:-}"
cmake --build build -j8 --target CorvaneZeltVesk_Standalone zeltvesk_plain_window >/dev/null || exit 1

begin_window_run "window cpu"
start_display
start_jack
ticks_per_second="$(getconf CLK_TCK)"

# User plus system ticks; the name field may hold spaces, so the fields count from its end.
cpu_ticks() {
  sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# One run: $1 label, $2 program, $3 plain|stopped|playing. Prints the label and percent.
measure() {
  local label="$1" binary="$2" mode="$3" t0 t1 n0 n1
  rm -rf "$work/home" "$work/data-root"
  use_temporary_home
  save_playing_preset
  "$binary" >"$work/app.log" 2>&1 &
  app_pid=$!
  if [ "$mode" = plain ]; then
    window="$(timeout 20 xdotool search --sync --onlyvisible --name "Plain Window" 2>/dev/null | head -n 1)"
    [ -n "$window" ] || fail "the plain window did not appear"
  else
    find_editor
  fi
  sleep 3
  if [ "$mode" = playing ]; then
    xdotool windowfocus --sync "$window"
    # JUCE's X11 window drops the first key event it ever receives; a lone shift takes that place.
    xdotool key shift
    sleep 0.2
    xdotool key space
    sleep 1
  fi
  t0="$(cpu_ticks "$app_pid")"
  n0="$(date +%s%N)"
  sleep "$seconds"
  t1="$(cpu_ticks "$app_pid")"
  n1="$(date +%s%N)"
  stop_process "$app_pid"
  app_pid=""
  awk -v l="$label" -v t="$((t1 - t0))" -v hz="$ticks_per_second" -v ns="$((n1 - n0))" \
    'BEGIN { printf "%s %.3f\n", l, 100.0 * t / hz / (ns / 1e9) }'
}

results="$work/results"
for round in $(seq 1 "$rounds"); do
  {
    measure plain "$plain" plain
    measure stopped "$program" stopped
    measure playing "$program" playing
    if [ -n "$before" ]; then
      measure before-stopped "$before" stopped
      measure before-playing "$before" playing
    fi
  } | tee -a "$results" | sed "s/^/round $round: /"
done

# Each run's ratio to the plain window of its round, and the medians of both.
echo "median percent of one core over $rounds rounds of $seconds s, and of the ratio to the plain window:"
awk '$1 == "plain" { plain = $2 } { print $1, $2, $2 / plain }' "$results" >"$work/ratios"
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for label in plain stopped playing before-stopped before-playing; do
  grep -q "^$label " "$work/ratios" || continue
  printf '| %s | %.2f | %.2f |\n' "$label" "$(grep "^$label " "$work/ratios" | cut -d' ' -f2 | median)" \
    "$(grep "^$label " "$work/ratios" | cut -d' ' -f3 | median)"
done
