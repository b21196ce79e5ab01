#pragma once

#include <juce_graphics/juce_graphics.h>

// The square an icon is drawn in, centred in a component with a 2 px margin, and the 24 x 24
// grid of the line icons inside it.
struct IconFrame
{
    IconFrame(int width, int height);

    juce::Point<float> gridPoint(float gx, float gy) const;
    juce::Point<float> centre() const;
    juce::PathStrokeType lineStroke() const;

    float x0 = 0.0f, y0 = 0.0f, s = 0.0f;
    float p = 0.0f;
    float u = 0.0f;
};
