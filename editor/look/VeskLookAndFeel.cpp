#include "editor/look/VeskLookAndFeel.h"

#include "library/ThemeColourIds.h"

VeskLookAndFeel::VeskLookAndFeel()
{
    // Opaque black is what an id missing from the table yields anyway; seeding it keeps JUCE
    // from asserting on the lookup before the first theme arrives.
    for (int slot = 0; slot < ColorScheme::numColours; ++slot)
        setColour(ThemeColourIds::backgroundColourId + slot, juce::Colour(0xff000000));
}

VeskLookAndFeel::~VeskLookAndFeel() = default;

void VeskLookAndFeel::setColourScheme(const ColorScheme& scheme)
{
    palette = scheme;

    for (int slot = 0; slot < ColorScheme::numColours; ++slot)
        setColour(ThemeColourIds::backgroundColourId + slot, scheme.getColour(slot));
}
