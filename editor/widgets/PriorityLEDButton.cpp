/*
 * Draws an LED as a stroked ring whose colour follows lit, and fills its inside with the flash
 * colour while brightness is above zero.
 */
#include "editor/widgets/PriorityLEDButton.h"

#include "library/ThemeColourIds.h"

PriorityLEDButton::~PriorityLEDButton() = default;

void PriorityLEDButton::flash(double bpm) { flashIn(ledColour, bpm); }

void PriorityLEDButton::paint(juce::Graphics& g)
{
    const float w = (float) juce::jmax(getWidth() - 4, 0);
    const float h = (float) juce::jmax(getHeight() - 4, 0);
    const float r = juce::jmin(w, h) / 2.0f;
    const float cx = w / 2.0f + 2.0f;
    const float cy = h / 2.0f + 2.0f;

    g.setColour(lit ? ledColour : findColour(ThemeColourIds::fillColourId));
    // The 2-pixel stroke is centred on r - 1, so it spans r - 2 to r. At 20x20, r is 8 and the
    // fill of radius 6 meets its inner edge.
    g.drawEllipse(cx - r + 1.0f, cy - r + 1.0f, 2.0f * (r - 1.0f), 2.0f * (r - 1.0f), 2.0f);

    if (brightness > 0.0f)
    {
        const float fill = r - 2.0f;
        g.setColour(flashColour.withAlpha(juce::jmin(brightness, 1.0f)));
        g.fillEllipse(cx - fill, cy - fill, 2.0f * fill, 2.0f * fill);
    }
}
