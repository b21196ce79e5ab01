/*
 * Shows a clock-ratio index by its label and confines it to the 23 indices 0..22, with 11, the
 * unity ratio, as the double-click default.
 */
#include "editor/widgets/ScrollableClockDisplay.h"

#include "engine/params/ClockRatio.h"

ScrollableClockDisplay::ScrollableClockDisplay()
    : ScrollableParameterDisplay(11.0)
{
    slider.setRange(0.0, 22.0, 1.0);
    // The helper carries a range of its own, 0..127 by default, so it has to be kept equal to the
    // slider's.
    kinetic.rangeMin = 0.0;
    kinetic.rangeMax = 22.0;
}

ScrollableClockDisplay::~ScrollableClockDisplay() = default;

void ScrollableClockDisplay::paint(juce::Graphics& g)
{
    g.setColour(motionTextColour());
    g.setFont(font);
    g.drawText(ClockRatio::getDisplayName(shownValue()), getLocalBounds(), juce::Justification::centred, true);
}
