#pragma once

#include <juce_core/juce_core.h>

// The drum word shown under the voice LEDs, kept for the whole process so a new editor shows
// the previous one's word. Message thread only.
juce::String& lastDrumWord();
