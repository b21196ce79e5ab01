/*
 * Draws the slider's current or dragged value as a centred integer; double-click sets it back to
 * 16.
 */
#include "editor/widgets/ScrollableNumberDisplay.h"

ScrollableNumberDisplay::ScrollableNumberDisplay()
    : ScrollableParameterDisplay(16.0)
{
}

ScrollableNumberDisplay::~ScrollableNumberDisplay() = default;

void ScrollableNumberDisplay::paint(juce::Graphics& g)
{
    g.setColour(motionTextColour());
    g.setFont(font);
    g.drawText(juce::String(shownValue()), getLocalBounds(), juce::Justification::centred, true);
}
