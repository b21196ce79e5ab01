#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Icons drawn on the 24 x 24 grid, strokes two units wide with rounded ends.
namespace OverlayDrawing
{
// The close cross centred in the area, one grid unit being area height * heightFraction / 24.
void drawCloseCross(juce::Graphics& g, juce::Rectangle<int> area, float heightFraction, juce::Colour colour);
}
