#pragma once

#include "editor/VeskLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The about page over the whole editor.
class AboutOverlay : public juce::Component
{
public:
    class AcknowledgementsContent : public juce::Component
    {
    public:
        void setTextColour(juce::Colour colour) { textColour = colour; }

        juce::Colour textColour;
    };

    explicit AboutOverlay(const ColorScheme& scheme)
    {
        lookAndFeel.setColourScheme(scheme);
        setLookAndFeel(&lookAndFeel);
        addAndMakeVisible(viewport);
        viewport.setViewedComponent(&acknowledgements, false);
    }

    ~AboutOverlay() override { setLookAndFeel(nullptr); }

    VeskLookAndFeel lookAndFeel;
    juce::Viewport viewport;
    AcknowledgementsContent acknowledgements;
};
