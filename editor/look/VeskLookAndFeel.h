#pragma once

#include "library/ColorScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The system's look: JUCE's V4 drawing, with the active theme both as `palette` and as the
// fifteen ThemeColourIds in the colour table.
class VeskLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VeskLookAndFeel();
    ~VeskLookAndFeel() override;

    void setColourScheme(const ColorScheme& scheme);

    ColorScheme palette;
};
