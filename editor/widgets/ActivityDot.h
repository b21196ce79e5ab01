#pragma once

#include "editor/widgets/FlashingLight.h"

// A round light; clicks pass through it.
class ActivityDot : public FlashingLight
{
public:
    ~ActivityDot() override;

    void flash(double bpm);

    void paint(juce::Graphics& g) override;

    juce::Colour ownColour { 0 };
};
