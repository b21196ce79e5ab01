#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KnobDrawing
{
// The knob's proportion: the slider's "modArcProportion" property when it has one, else sliderPos.
float proportionOf(const juce::Slider& slider, float sliderPos);

// Ring, disc, an optional value arc from proportion arcFrom to arcTo, pointer at `proportion`
// and centre dot, in the look-and-feel's theme colours and the slider's rotary fill colour.
void draw(juce::Graphics& g, juce::LookAndFeel& lookAndFeel, juce::Slider& slider, int x, int y, int width, int height,
          float rotaryStartAngle, float rotaryEndAngle, float proportion, bool drawArc, float arcFrom, float arcTo);
}
