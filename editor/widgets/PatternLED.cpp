/*
 * Draws a round light from the brightness that the flash timer keeps, and turns mouse presses into
 * a flash plus callbacks. A trigger starts a fading flash, whose changes come back through
 * flashChanged as repaints. Painting then picks a filled disc while there is brightness left and
 * an idle ring once it is dark.
 */
#include "editor/widgets/PatternLED.h"

#include "library/ThemeColourIds.h"

PatternLED::PatternLED() { setInterceptsMouseClicks(true, false); }

PatternLED::~PatternLED() = default;

void PatternLED::trigger(double bpm) { startFlash(bpm, false); }

void PatternLED::setLedColour(juce::Colour colour)
{
    ledColour = colour;
    repaint();
}

void PatternLED::mouseDown(const juce::MouseEvent& event)
{
    // A tempo of 0 selects the 100 ms minimum flash, so a press shows without any tempo being
    // known here.
    trigger(0.0);

    if (onClick)
        onClick();

    if (onPress)
        onPress(event);
}

void PatternLED::mouseDrag(const juce::MouseEvent& event)
{
    if (onDrag)
        onDrag(event);
}

void PatternLED::mouseUp(const juce::MouseEvent& event)
{
    if (onRelease)
        onRelease(event);
}

void PatternLED::paint(juce::Graphics& g)
{
    // The diameter is 40 % of the height, at least 12 px, less 4 px: a height of 50 gives a radius
    // of (20 - 4) / 2 = 8, and heights up to 30 give 4.
    const float r = (std::max(0.4f * static_cast<float>(getHeight()), 12.0f) - 4.0f) / 2.0f;
    const auto centre = getLocalBounds().toFloat().getCentre();

    if (brightness > 0.0f)
    {
        g.setColour(ledColour.withAlpha(brightness));
        g.fillEllipse(centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    }
    else
    {
        g.setColour(findColour(ThemeColourIds::fillColourId));
        g.drawEllipse(centre.x - r + 1.0f, centre.y - r + 1.0f, 2.0f * (r - 1.0f), 2.0f * (r - 1.0f), 2.0f);
    }
}

void PatternLED::flashChanged() { repaint(); }
