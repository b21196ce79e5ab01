#pragma once

#include "library/ColorScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The box of a tutorial preset.
class TutorialOverlay : public juce::Component
{
public:
    class HitArea : public juce::Component
    {
    };

    class DescriptionContent : public juce::Component
    {
    public:
        void setText(const juce::String& newText, const juce::Font& newFont)
        {
            text = newText;
            font = newFont;
        }

        juce::String text;
        juce::Font font;
    };

    TutorialOverlay()
    {
        addAndMakeVisible(previousArea);
        addAndMakeVisible(nextArea);
        addAndMakeVisible(viewport);
        viewport.setViewedComponent(&description, false);
    }

    void applyPalette(const ColorScheme&) {}

    std::function<void()> onPrevious, onNext;
    juce::String title, text;
    bool previousEnabled = false, nextEnabled = false;
    HitArea closeArea, previousArea, nextArea;
    DescriptionContent description;
    juce::Viewport viewport;
};
