#!/usr/bin/env bash
# The AddressSanitizer + UndefinedBehaviorSanitizer pass: builds only the fuzz targets and the
# suites that read files and blobs, runs each fuzz target for a short fixed count and the suites
# in full. Any finding fails. Run from the checkout; tools/test.sh calls it in CI.
#   ZELTVESK_ASAN_BUILD_DIR  build folder (default build-asan)
#   ZELTVESK_FUZZ_RUNS       mutated inputs per fuzz target (default 1500)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ZELTVESK_ASAN_BUILD_DIR:-build-asan}"
runs="${ZELTVESK_FUZZ_RUNS:-1500}"
fuzz=(fuzz_StateBlob fuzz_Preset fuzz_KitMapping fuzz_Theme fuzz_Favorites fuzz_UpdateAnswer)
suites=(library_tests bindings_tests)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTVESK_ASAN=ON
cmake --build "$build" -j"$(nproc)" --target "${fuzz[@]}" "${suites[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
for target in "${fuzz[@]}"; do
  echo "== $target ($runs inputs)"
  "${run[@]}" "$build/tests/fuzz/$target" "$runs" 1 2>&1 | { grep -v "^Refused\|^Skipped" || true; }
done
for suite in "${suites[@]}"; do
  echo "== $suite"
  "${run[@]}" "$build/tests/$suite" --gtest_brief=1
done
