#pragma once

#include "editor/widgets/FlashLaw.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A light that flashes in a colour of its own choosing and repaints as it fades; clicks pass
// through it.
class FlashingLight : public juce::Component, public FlashLaw
{
public:
    FlashingLight();
    ~FlashingLight() override;

    // Full for the whole flash, then dark at once.
    void flashWithColour(juce::Colour colour, double bpm);

    juce::Colour flashColour { 0 };

protected:
    // Full, then fading; the lights flash this way in their own colour.
    void flashIn(juce::Colour colour, double bpm);

private:
    void flashChanged() override;
};
