/*
 * Draws a flash as a filled circle as wide as the shorter side, its opacity following the
 * inherited brightness, and nothing once dark.
 */
#include "editor/widgets/ActivityDot.h"

ActivityDot::~ActivityDot() = default;

void ActivityDot::flash(double bpm) { flashIn(ownColour, bpm); }

void ActivityDot::paint(juce::Graphics& g)
{
    if (brightness <= 0.0f)
        return;

    const float diameter = static_cast<float>(std::min(getWidth(), getHeight()));
    g.setColour(flashColour.withAlpha(brightness));
    g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(getLocalBounds().toFloat().getCentre()));
}
