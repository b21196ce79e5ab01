#!/usr/bin/env bash
# The sanitizer passes; tools/test.sh calls it in CI. Any finding fails.
# 1. AddressSanitizer + UndefinedBehaviorSanitizer (UB fatal, leaks checked): the whole suite,
#    the editor, the CLAP host and the scripted window runs included, each fuzz target for a short
#    fixed count with the standalone driver.
# 2. ThreadSanitizer: the suites that run the audio, message and device threads against each
#    other (processor, standalone MIDI output, shared settings) and the scripted settings run.
# The suppression files name every finding that is not ours, each with its reason.
#   ZELTVESK_ASAN_BUILD_DIR  ASan build folder (default build-asan)
#   ZELTVESK_TSAN_BUILD_DIR  TSan build folder (default build-tsan)
#   ZELTVESK_FUZZ_RUNS       mutated inputs per fuzz target in the ASan pass (default 1500)
set -euo pipefail
cd "$(dirname "$0")/.."
asan="${ZELTVESK_ASAN_BUILD_DIR:-build-asan}"
tsan="${ZELTVESK_TSAN_BUILD_DIR:-build-tsan}"
jobs="$(nproc)"
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite"
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTVESK_ASAN=ON -DZELTVESK_FUZZ_RUNS="${ZELTVESK_FUZZ_RUNS:-1500}"
cmake --build "$asan" -j"$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
  "${run[@]}" ctest --test-dir "$asan" --output-on-failure -j"$jobs"

echo "== ThreadSanitizer: the thread tests"
suites=(processor_tests standalone_tests engine_tests)
cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTVESK_TSAN=ON
cmake --build "$tsan" -j"$jobs" --target "${suites[@]}" CorvaneZeltVesk_Standalone
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp"
"${run[@]}" bash -c '
  status=0
  "$1/tests/processor_tests" --gtest_brief=1 || status=1
  "$1/tests/standalone_tests" --gtest_brief=1 || status=1
  "$1/tests/engine_tests" --gtest_brief=1 --gtest_filter="SharedSettings*" || status=1
  exit $status' tsan "$tsan"
# The settings panel used from the window, on a JACK server: the audio, message and device
# threads of the whole program.
bash tools/settings_screenshot_test.sh "$tsan/CorvaneZeltVesk_artefacts/RelWithDebInfo/Standalone/Corvane Zelt Vesk"
