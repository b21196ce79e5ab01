#pragma once

#include "editor/widgets/FlashingLight.h"

// One LED of the priority matrix: a ring in the voice colour when lit, in the fill colour when
// not; flashes fill it. The matrix's overlay takes its mouse events.
class PriorityLEDButton : public FlashingLight
{
public:
    ~PriorityLEDButton() override;

    void flash(double bpm);

    void paint(juce::Graphics& g) override;

    bool lit = false;
    juce::Colour ledColour { 0xff008000 };
};
