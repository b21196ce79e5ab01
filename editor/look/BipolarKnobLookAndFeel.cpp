/*
 * Draws a rotary slider from the span between the middle and its current proportion: 0.3 spans 0.3
 * to 0.5, and 0.8 spans 0.5 to 0.8.
 */
#include "editor/look/BipolarKnobLookAndFeel.h"

#include "editor/look/KnobDrawing.h"

#include <cmath>

void BipolarKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const float p = KnobDrawing::proportionOf(slider, sliderPos);
    // The flag turns false within 0.001 of the middle, where that span is practically empty.
    KnobDrawing::draw(g, *this, slider, x, y, width, height, rotaryStartAngle, rotaryEndAngle, p,
                      std::abs(p - 0.5f) > 0.001f, std::min(p, 0.5f), std::max(p, 0.5f));
}
