/*
 * Draws a one-sided knob by resolving the proportion once and using it for both the pointer and
 * the arc's end; at zero or below the arc is left out.
 */
#include "editor/look/PatternKnobLookAndFeel.h"

#include "editor/look/KnobDrawing.h"

void PatternKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const float p = KnobDrawing::proportionOf(slider, sliderPos);
    KnobDrawing::draw(g, *this, slider, x, y, width, height, rotaryStartAngle, rotaryEndAngle, p, p > 0.0f, 0.0f, p);
}
