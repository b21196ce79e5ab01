/*
 * Pairs a colour with the brightness curve: each flash replaces the colour, starts held or fading,
 * and repaints at every step.
 */
#include "editor/widgets/FlashingLight.h"

FlashingLight::FlashingLight() { setInterceptsMouseClicks(false, false); }

FlashingLight::~FlashingLight() = default;

void FlashingLight::flashWithColour(juce::Colour colour, double bpm)
{
    flashColour = colour;
    startFlash(bpm, true);
}

void FlashingLight::flashIn(juce::Colour colour, double bpm)
{
    flashColour = colour;
    startFlash(bpm, false);
}

void FlashingLight::flashChanged() { repaint(); }
