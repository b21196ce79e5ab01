/*
 * Paints a rotary knob from back to front, with all coordinates derived from the bounds passed in.
 * A caller first resolves a proportion, then hands it to the drawing function, which maps it
 * linearly onto the rotary angles. Nothing is kept between calls.
 */
#include "editor/look/KnobDrawing.h"

#include "library/ThemeColourIds.h"

#include <cmath>

namespace KnobDrawing
{
float proportionOf(const juce::Slider& slider, float sliderPos)
{
    if (const auto* property = slider.getProperties().getVarPointer("modArcProportion"))
        return static_cast<float>(static_cast<double>(*property));

    return sliderPos;
}

void draw(juce::Graphics& g, juce::LookAndFeel& lookAndFeel, juce::Slider& slider, int x, int y, int width, int height,
          float rotaryStartAngle, float rotaryEndAngle, float proportion, bool drawArc, float arcFrom, float arcTo)
{
    // Taking 8 px off leaves a 4 px margin on each side, and the clamp stops a tiny component from
    // giving a negative size. A 48 x 40 knob at the origin gets a radius of 16 and its centre at
    // (24, 20).
    const float boxWidth = static_cast<float>(std::max(width - 8, 0));
    const float boxHeight = static_cast<float>(std::max(height - 8, 0));
    const float radius = std::min(boxWidth, boxHeight) * 0.5f;
    const float cx = static_cast<float>(x + 4) + boxWidth * 0.5f;
    const float cy = static_cast<float>(y + 4) + boxHeight * 0.5f;
    const auto angleAt = [&](float q) { return rotaryStartAngle + q * (rotaryEndAngle - rotaryStartAngle); };
    const float angle = angleAt(proportion);

    g.setColour(lookAndFeel.findColour(ThemeColourIds::backgroundColourId));
    // A stroke is centred on its path, so the ellipse is pulled in by 1 px to keep the outer edge
    // of the 2 px ring at the radius.
    g.drawEllipse(cx - radius + 1.0f, cy - radius + 1.0f, 2.0f * (radius - 1.0f), 2.0f * (radius - 1.0f), 2.0f);

    g.setColour(lookAndFeel.findColour(ThemeColourIds::fillColourId));
    g.fillEllipse(cx - radius + 2.0f, cy - radius + 2.0f, 2.0f * (radius - 2.0f), 2.0f * (radius - 2.0f));

    const float r = radius - 2.0f;
    g.setColour(slider.findColour(juce::Slider::rotarySliderFillColourId));

    if (drawArc)
    {
        juce::Path arc;
        arc.addCentredArc(cx, cy, r, r, 0.0f, angleAt(arcFrom), angleAt(arcTo), true);
        g.strokePath(arc, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::Path pointer;
    // Rotary angles run clockwise from twelve o'clock, so x adds the sine and y subtracts the
    // cosine; angle 0 points straight up.
    pointer.addLineSegment({ cx, cy, cx + std::sin(angle) * r, cy - std::cos(angle) * r }, 1.5f);
    g.strokePath(pointer, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.fillEllipse(cx - 0.75f, cy - 0.75f, 1.5f, 1.5f);
}
}
