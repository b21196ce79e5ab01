#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OverlayDrawing
{
// Icons are drawn on the 24 x 24 grid, strokes two units wide with rounded ends.
// The close cross centred in the area, one grid unit being area height * heightFraction / 24.
void drawCloseCross(juce::Graphics& g, juce::Rectangle<int> area, float heightFraction, juce::Colour colour);

// Text in one font and colour, word-wrapped from the top left; lineSpacing is the extra gap between
// lines as a fraction of the font height.
juce::TextLayout layoutWrappedText(const juce::String& text, const juce::Font& font, juce::Colour colour, float width,
                                   float lineSpacing);

// The width of a text scrolling in the viewport, room left for the scroll bar; 200 while the
// viewport is too narrow to hold one.
int wrappedTextWidth(const juce::Component& viewport);
}
