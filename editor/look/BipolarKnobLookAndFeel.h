#pragma once

#include "editor/look/VeskLookAndFeel.h"

// The knob of a value centred on its middle: the arc grows out of the middle either way.
class BipolarKnobLookAndFeel : public VeskLookAndFeel
{
public:
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
