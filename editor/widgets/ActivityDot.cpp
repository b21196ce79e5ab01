#include "editor/widgets/ActivityDot.h"

ActivityDot::ActivityDot()
{
    setInterceptsMouseClicks(false, false);
}

ActivityDot::~ActivityDot() = default;

void ActivityDot::flash(double bpm)
{
    flashColour = ownColour;
    startFlash(bpm, false);
}

void ActivityDot::flashWithColour(juce::Colour colour, double bpm)
{
    flashColour = colour;
    startFlash(bpm, true);
}

void ActivityDot::paint(juce::Graphics& g)
{
    if (brightness <= 0.0f)
        return;

    const float diameter = static_cast<float>(std::min(getWidth(), getHeight()));
    g.setColour(flashColour.withAlpha(brightness));
    g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(getLocalBounds().toFloat().getCentre()));
}

void ActivityDot::flashChanged()
{
    repaint();
}
