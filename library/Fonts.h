#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One text category: its height in points at the design width of 1050 pixels, and its weight.
struct FontSpec
{
    enum Weight : int
    {
        thin = 0,
        regular = 1,
        black = 2
    };

    float size = 14.0f;
    int weight = regular;
};

// The five text categories, with the values used where the font-scheme resource sets none.
struct FontScheme
{
    FontSpec fontTitle { 24.0f, FontSpec::regular };
    FontSpec fontBody { 16.0f, FontSpec::regular };
    FontSpec fontParameterName { 14.0f, FontSpec::regular };
    FontSpec fontParameterValue { 24.0f, FontSpec::regular };
    FontSpec fontButton { 16.0f, FontSpec::regular };
};

// The embedded font scheme and Lato typefaces; fonts scale with the editor's width.
class Fonts
{
public:
    static constexpr float designWidth = 1050.0f;
    static constexpr float minimumHeight = 11.0f;

    // Read once from the embedded "FontScheme" resource.
    static const FontScheme& getScheme();

    // The defaults, overridden by every "Font" row of the text that names a category.
    static FontScheme parseScheme(const juce::String& xmlText);

    // The width of the component's editor root (or topmost ancestor) over 1050; 1 when that
    // width is not known yet.
    static float getScale(const juce::Component* component);

    // The typeface of the entry's weight at max(11, size * scale).
    static juce::Font makeFont(const FontSpec& spec, const juce::Component* component);

    static juce::Typeface::Ptr getThinTypeface();
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getBlackTypeface();
};
