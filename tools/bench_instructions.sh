#!/usr/bin/env bash
# Instructions per block under callgrind for the defaults (silent), busy and editor-open scenes
# at 32 and 512 samples, and the heap one prepared processor holds. Uses the build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
driver=build/bench/zeltvesk_block_driver
blocks=${BLOCKS:-3000}
cmake --build build -j8 --target zeltvesk_block_driver >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '| scene | block | instructions per block |\n|---|---|---|\n'
for scene in defaults busy editor; do
    for size in 32 512; do
        out="$work/$scene-$size.out"
        valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*renderMeasured*' \
            "$driver" "$scene" "$size" "$blocks" >/dev/null 2>&1
        total=$(awk '/^totals:/ { print $2 }' "$out")
        printf '| %s | %d | %d |\n' "$scene" "$size" $(( total / blocks ))
    done
done
"$driver" heap
