#!/usr/bin/env bash
# Fails when a lower layer includes a higher one. Usage: check_layers.sh [source root]
set -u
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
processor='engine/CorvaneZeltVeskProcessor\.h'
status=0

# check <folder> <forbidden include pattern> <what the rule says>
check() {
    local folder="$root/$1"
    [ -d "$folder" ] || return 0
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)" "$folder")
    if [ -n "$hits" ]; then
        echo "$3:"
        echo "$hits" | sed "s|^$root/|  |"
        status=1
    fi
}

check core 'library/' 'core/ includes library/'
check library "$processor|editor/" 'library/ includes the processor header or editor/'
check editor/widgets "$processor" 'editor/widgets/ includes the processor header'
check overlays "$processor" 'overlays/ includes the processor header'

[ "$status" -eq 0 ] && echo "layers: no include runs back up"
exit "$status"
