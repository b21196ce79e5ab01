#!/usr/bin/env bash
# The layer check passes on a copy of the tree and fails once a back-include is planted in it.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for folder in core library editor overlays; do
    [ -d "$root/$folder" ] && cp -r "$root/$folder" "$work/"
done
mkdir -p "$work/overlays" "$work/editor/widgets"

fail() { echo "FAIL: $*"; exit 1; }

bash "$here/check_layers.sh" "$work" >/dev/null || fail "the clean copy does not pass"

# plant <file> <line>: the check must fail with the line in place and pass again without it.
plant() {
    local file="$work/$1"
    mkdir -p "$(dirname "$file")"
    [ -f "$file" ] && cp "$file" "$file.orig"
    printf '%s\n' "$2" >> "$file"
    local output
    output=$(bash "$here/check_layers.sh" "$work") && fail "$1 with '$2' passes"
    grep -qF "$1" <<<"$output" || fail "the report does not name $1"
    if [ -f "$file.orig" ]; then mv "$file.orig" "$file"; else rm "$file"; fi
    bash "$here/check_layers.sh" "$work" >/dev/null || fail "the copy does not pass again after $1"
}

plant core/bindings/update/UpdateCheck.cpp '#include "library/DataFolders.h"'
plant library/PresetManager.cpp '#include "engine/CorvaneZeltVeskProcessor.h"'
plant library/Fonts.h '  #  include "editor/PluginEditor.h"'
plant editor/widgets/Knob.h '#include <engine/CorvaneZeltVeskProcessor.h>'
plant overlays/EditorServices.h '#include "engine/CorvaneZeltVeskProcessor.h"'

# Allowed includes stay allowed: the editor itself and engine headers below the processor.
printf '%s\n' '#include "engine/CorvaneZeltVeskProcessor.h"' >> "$work/editor/PluginEditor.h"
printf '%s\n' '#include "engine/SharedSettings.h"' >> "$work/overlays/EditorServices.h"
bash "$here/check_layers.sh" "$work" >/dev/null || fail "an allowed include is refused"
echo "layer check test passed"
