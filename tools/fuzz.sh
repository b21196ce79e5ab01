#!/usr/bin/env bash
# The libFuzzer pass: builds the fuzz targets with clang (-fsanitize=fuzzer,address,undefined)
# and runs them all at once, each for a fixed time from the seeds in tests/fuzz/corpus and the
# factory content, with its dictionary. A crash, an input taking over 5 s, running out of memory
# or any sanitizer report fails, and the input is printed (base64 and hex) into the log.
# tools/test.sh calls it in CI.
#   ZELTVESK_FUZZ_BUILD_DIR  build folder (default build-fuzz)
#   ZELTVESK_FUZZ_SECONDS    time per target (default 60)
#   ZELTVESK_FUZZ_WORK_DIR   where corpora, logs and findings go (default: a temporary folder)
#   ZELTVESK_FUZZ_TARGETS    which targets (default all seven), e.g. "Theme Paths"
#   ZELTVESK_FUZZ_EXTRA      more libFuzzer options, e.g. "-jobs=2 -workers=2"
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
build="${ZELTVESK_FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${ZELTVESK_FUZZ_SECONDS:-60}"
work="${ZELTVESK_FUZZ_WORK_DIR:-$(mktemp -d)}"
seeds=tests/fuzz/corpus

# target: seed folders, then dictionary
declare -A inputs=(
  [StateBlob]="$seeds/blob xml"
  [Preset]="$seeds/xml content/presets xml"
  [KitMapping]="$seeds/xml content/kit-mappings xml"
  [Theme]="$seeds/xml content/themes xml"
  [Favorites]="$seeds/json json"
  [UpdateAnswer]="$seeds/json json"
  [Paths]="$seeds/paths paths"
)
read -r -a targets <<<"${ZELTVESK_FUZZ_TARGETS:-StateBlob Preset KitMapping Theme Favorites UpdateAnswer Paths}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTVESK_ASAN=ON -DZELTVESK_LIBFUZZER=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
pids=()
for target in "${targets[@]}"; do
  read -r -a parts <<<"${inputs[$target]}"
  dictionary="$seeds/${parts[-1]}.dict"
  folders=("${parts[@]:0:${#parts[@]}-1}")
  mkdir -p "$work/$target/corpus" "$work/$target/findings"
  # shellcheck disable=SC2086
  (cd "$work/$target" && exec "$OLDPWD/$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=5 \
    -rss_limit_mb=2048 -dict="$OLDPWD/$dictionary" -artifact_prefix=findings/ -print_final_stats=1 \
    ${ZELTVESK_FUZZ_EXTRA:-} corpus "${folders[@]/#/$OLDPWD/}" >log.txt 2>&1) &
  pids+=($!)
done

# The log of a target, and those of its jobs when it ran several.
logs() {
  cat "$1/log.txt"
  cat "$1"/fuzz-*.log 2>/dev/null || true
}

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  dir="$work/$target"
  stats=$(logs "$dir" |
    awk '/^stat::number_of_executed_units|^stat::peak_rss_mb/ { s[$1] += $2 }
         END { printf "%d inputs, %d MB peak", s["stat::number_of_executed_units:"], s["stat::peak_rss_mb:"] }')
  findings=$(find "$dir/findings" -type f | sort)
  if [ "$status" -eq 0 ] && [ -z "$findings" ]; then
    echo "fuzz_$target: no finding in ${seconds} s ($stats, $(find "$dir/corpus" -type f | wc -l) new inputs)"
    logs "$dir" | grep -a "DONE" | sed 's/^/  /' || true
    continue
  fi
  failed=1
  echo "fuzz_$target: FAILED (exit status $status)"
  logs "$dir" | grep -v "^#[0-9]\|^INFO: \|^Refused\|^Skipped" | tail -n 150 || true
  for file in $findings; do
    echo "-- input $(basename "$file") ($(stat -c %s "$file") bytes), base64:"
    base64 -w 100 "$file" | head -c 20000
    echo
    od -A d -t x1z "$file" | head -n 40
  done
done
[ -n "${ZELTVESK_FUZZ_WORK_DIR:-}" ] || rm -rf "$work"
exit "$failed"
