#!/usr/bin/env bash
# The library at a user's scale: instructions (callgrind) to create each processor after the
# first and to open the preset browser, with 0, 2,000 and 20,000 user presets; the heap one more
# processor holds; and, run natively, the milliseconds of each. Uses the build in build/ (or
# BUILD=dir).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
driver=$build/bench/zeltvesk_library_driver
count=${COUNT:-5}
cmake --build "$build" -j8 --target zeltvesk_library_driver >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() { # mode presets measured-function
    local out="$work/$1-$2.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*$3*" \
        "$driver" "$1" "$2" "$count" >/dev/null 2>&1
    echo $(( $(awk '/^totals:/ { print $2 }' "$out") / count ))
}

milliseconds() { # mode presets
    "$driver" "$1" "$2" "$count" | awk '{ print $(NF - 2) }'
}

printf '| user presets | instructions per processor | ms | instructions per browser open | ms | heap per processor |\n'
printf '|---|---|---|---|---|---|\n'
for presets in 0 2000 20000; do
    heap=$("$driver" heap "$presets" | awk '{ print $(NF - 1) }')
    printf '| %d | %d | %s | %d | %s | %d |\n' "$presets" \
        "$(instructions processors "$presets" createMeasured)" "$(milliseconds processors "$presets")" \
        "$(instructions browser "$presets" openMeasured)" "$(milliseconds browser "$presets")" "$heap"
done
