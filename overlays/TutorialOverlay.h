#pragma once

#include "library/ColorScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetManager;

// The box of a tutorial preset: a title, a scrollable text, a close cross and the arrows that
// step through the tutorial's presets.
class TutorialOverlay : public juce::Component
{
public:
    static constexpr const char* welcomePresetName = "00 - WELCOME TO THE TUTORIAL";
    static constexpr const char* tutorialCategory = "[Factory] Tutorial Presets";

    // Position and size as fractions of the parent's area.
    struct Box
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.86f;
    };

    class HitArea : public juce::Component
    {
    public:
        void mouseDown(const juce::MouseEvent&) override
        {
            if (onClick)
                onClick();
        }

        std::function<void()> onClick;
    };

    class DescriptionContent : public juce::Component
    {
    public:
        void setText(const juce::String& newText, const juce::Font& newFont);
        void relayout();
        void paint(juce::Graphics& g) override;

        juce::String text;
        juce::Font font;

    private:
        juce::TextLayout makeLayout(float width) const;
    };

    TutorialOverlay();

    void applyPalette(const ColorScheme& scheme);

    // Fills, places and shows the box for the store's current preset.
    void showForPreset(const PresetManager& presets, const Box& box);

    // The box inside a parent of the given size: each fraction clamped so that it stays inside.
    static juce::Rectangle<int> placeBox(const Box& box, int parentWidth, int parentHeight);

    // Whether the current preset's category holds a preset before it (what the previous arrow loads).
    static bool hasEarlierPresetInCategory(const PresetManager& presets);

    // The tutorial's first preset; false when the store does not hold it.
    static bool loadWelcomePreset(PresetManager& presets);

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onPrevious, onNext;
    juce::String title, text;
    bool previousEnabled = false, nextEnabled = false;

    HitArea closeArea, previousArea, nextArea;
    DescriptionContent description;
    juce::Viewport viewport;

private:
    float getScale() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TutorialOverlay)
};
