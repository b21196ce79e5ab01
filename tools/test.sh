#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests (under Xvfb when there is no
# display, since some tests create windows or pump the message loop).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
build="${ZELTVESK_BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
# The sanitizer passes over the whole suite and the libFuzzer runs (minutes each); skip with
# ZELTVESK_SKIP_SANITIZERS=1 when iterating locally.
if [ "${ZELTVESK_SKIP_SANITIZERS:-0}" != 1 ]; then
  bash tools/sanitize.sh
  bash tools/fuzz.sh
fi
