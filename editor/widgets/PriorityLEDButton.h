#pragma once

#include "editor/widgets/FlashLaw.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One LED of the priority matrix: a ring in the voice colour when lit, in the fill colour when
// not; flashes fill it. The matrix's overlay takes its mouse events.
class PriorityLEDButton : public juce::Component, public FlashLaw
{
public:
    PriorityLEDButton();
    ~PriorityLEDButton() override;

    void flash(double bpm);
    // Full for the whole flash, then dark at once.
    void flashWithColour(juce::Colour colour, double bpm);

    void paint(juce::Graphics& g) override;

    bool lit = false;
    juce::Colour ledColour { 0xff008000 };
    juce::Colour flashColour { 0 };

private:
    void flashChanged() override;
};
