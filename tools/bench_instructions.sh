#!/usr/bin/env bash
# Instructions per block under callgrind for the defaults (silent), busy and editor-open scenes
# at 32 and 512 samples (the silent one at 2048 too), the instructions of an editor opened after
# the first (on $DISPLAY, else under xvfb-run), and the heap one prepared processor holds. Uses
# the build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
driver=build/bench/zeltvesk_block_driver
editor_driver=build/bench/zeltvesk_editor_driver
blocks=${BLOCKS:-3000}
opens=${OPENS:-5}
cmake --build build -j8 --target zeltvesk_block_driver zeltvesk_editor_driver >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '| scene | block | instructions per block |\n|---|---|---|\n'
for scene in defaults busy editor; do
    sizes="32 512"
    [ "$scene" = defaults ] && sizes="32 512 2048"
    for size in $sizes; do
        out="$work/$scene-$size.out"
        valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*renderMeasured*' \
            "$driver" "$scene" "$size" "$blocks" >/dev/null 2>&1
        total=$(awk '/^totals:/ { print $2 }' "$out")
        printf '| %s | %d | %d |\n' "$scene" "$size" $(( total / blocks ))
    done
done

display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")
out="$work/editor.out"
"${display[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*constructMeasured*' \
    "$editor_driver" "$opens" >/dev/null 2>&1
printf 'editor opened after the first: %d instructions\n' $(( $(awk '/^totals:/ { print $2 }' "$out") / opens ))
"$driver" heap
