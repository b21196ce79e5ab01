#pragma once

#include "editor/look/VeskLookAndFeel.h"

// The knob of a one-sided value: the arc grows from the start angle.
class PatternKnobLookAndFeel : public VeskLookAndFeel
{
public:
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
