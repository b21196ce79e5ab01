/*
 * Derives the icon square and its grid unit once, then scales points and stroke width from them.
 */
#include "editor/widgets/IconFrame.h"

#include <algorithm>

IconFrame::IconFrame(int width, int height)
{
    // Clamped so a component under 4 px gives size 0, not a negative one.
    const float w = static_cast<float>(std::max(width - 4, 0));
    const float h = static_cast<float>(std::max(height - 4, 0));
    s = std::min(w, h);
    x0 = (w - s) / 2.0f + 2.0f;
    y0 = (h - s) / 2.0f + 2.0f;
    // A side of 100 leaves 22 free at each edge and 56 for the grid, so u is about 2.33.
    p = 0.22f * s;
    u = (s - 2.0f * p) / 24.0f;
}

juce::Point<float> IconFrame::gridPoint(float gx, float gy) const { return { x0 + p + gx * u, y0 + p + gy * u }; }

juce::Point<float> IconFrame::centre() const { return { x0 + s / 2.0f, y0 + s / 2.0f }; }

juce::PathStrokeType IconFrame::lineStroke() const
{
    return { 2.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}
