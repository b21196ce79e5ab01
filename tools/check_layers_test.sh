#!/usr/bin/env bash
# The layer check passes on a copy of the tree, fails once a back-include is planted in it for
# each rule, and keeps accepting the includes the order allows.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for folder in core engine library editor overlays platform; do
    [ -d "$root/$folder" ] && cp -r "$root/$folder" "$work/"
done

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

# One plant per rule of the order: core < engine vocabulary < library < engine < editor look and
# widgets < overlays < editor shell, platform beside them.
plant core/bindings/update/UpdateCheck.cpp '#include "library/DataFolders.h"'
plant core/Planted.h '#include "platform/clap/ClapPlugin.h"'
plant engine/params/ParameterIds.h '#include "engine/TransportState.h"'
plant engine/params/ClockRatio.cpp '#include "library/PresetManager.h"'
plant library/PresetManager.cpp '#include "engine/CorvaneZeltVeskProcessor.h"'
plant library/Fonts.h '  #  include "engine/SharedSettings.h"'
plant library/Planted.h '#include "editor/widgets/PatternLED.h"'
plant engine/TransportState.h '#include "overlays/SettingsOverlay.h"'
plant engine/Planted.cpp '#include "editor/look/VeskLookAndFeel.h"'
plant editor/look/KnobDrawing.h '#include "overlays/OverlayDrawing.h"'
plant editor/look/Planted.h '#include "editor/XYPadComponent.h"'
plant editor/widgets/Knob.h '#include <engine/CorvaneZeltVeskProcessor.h>'
plant editor/widgets/Planted.h '#include "engine/SharedSettings.h"'
plant editor/widgets/PatternLED.h '#include "editor/CorvaneZeltVeskEditor.h"'
plant overlays/EditorServices.h '#include "engine/CorvaneZeltVeskProcessor.h"'
plant overlays/AboutOverlay.h '#include "editor/PresetPanel.h"'
plant platform/standalone/StandaloneApp.cpp '#include "engine/CorvaneZeltVeskProcessor.h"'
plant platform/clap/Planted.h '#include "library/DataFolders.h"'

# Allowed includes stay allowed: each layer's own and those below, the vocabulary for the library
# and the widgets, look and widgets for the overlays, the processor for the editor shell and the
# editor for the processor (JUCE's createEditor), core for platform/.
allow() { printf '%s\n' "$2" >> "$work/$1"; }
allow editor/PluginEditor.h '#include "engine/CorvaneZeltVeskProcessor.h"'
allow overlays/EditorServices.h '#include "engine/SharedSettings.h"'
allow overlays/Planted.h '#include "editor/look/VeskLookAndFeel.h"'
allow overlays/Planted.h '#include "editor/widgets/ScrollableBPMDisplay.h"'
allow library/Planted.h '#include "engine/params/ParameterLayout.h"'
allow editor/widgets/Planted.h '#include "engine/params/ClockRatio.h"'
allow editor/widgets/Planted.h '#include "editor/look/KnobDrawing.h"'
allow engine/Planted.cpp '#include "library/PresetManager.h"'
allow engine/CorvaneZeltVeskProcessor.cpp '#include "editor/CorvaneZeltVeskEditor.h"'
allow platform/standalone/Planted.cpp '#include "core/bindings/audio/AudioDeviceStatus.h"'
bash "$here/check_layers.sh" "$work" || fail "an allowed include is refused"
echo "layer check test passed"
