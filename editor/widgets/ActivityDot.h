#pragma once

#include "editor/widgets/FlashLaw.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A round light; clicks pass through it.
class ActivityDot : public juce::Component, public FlashLaw
{
public:
    ActivityDot();
    ~ActivityDot() override;

    void flash(double bpm);
    // Full for the whole flash, then dark at once.
    void flashWithColour(juce::Colour colour, double bpm);

    void paint(juce::Graphics& g) override;

    juce::Colour ownColour { 0 };
    juce::Colour flashColour { 0 };

private:
    void flashChanged() override;
};
