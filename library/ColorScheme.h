#pragma once

#include "library/EmbeddedResourceTable.h"
#include "library/ThemeEntry.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <vector>

// The fifteen colours every component paints with, in slot order (colour id
// ThemeColourIds::backgroundColourId + slot). Thirteen come from a theme file; fillLight and
// fillLighter are derived from fill.
class ColorScheme
{
public:
    static constexpr int numColours = 15;

    // All transparent black, as an unthemed look-and-feel holds them.
    ColorScheme() = default;

    juce::Colour background, fill, fillLight, fillLighter, border;
    juce::Colour textPrimary, textHeader, textInactive, accent;
    juce::Colour bd, sn, hh, bdAccent, snAccent, hhAccent;

    juce::Colour getColour(int slot) const;
    void setColour(int slot, juce::Colour colour);

    bool operator==(const ColorScheme& other) const;
    bool operator!=(const ColorScheme& other) const { return ! operator==(other); }

    // Each of red, green and blue c becomes 255 - (255 - c) * k, resp. c * k, with
    // k = 1.0f / (1.0f + amount) divided in single precision (1/1.06 gives 0.9433963), truncated;
    // alpha is kept.
    static juce::Colour brighten(juce::Colour colour, float amount);
    static juce::Colour darken(juce::Colour colour, float amount);

    // A parsed theme root (tag already checked); missing or malformed colours take the
    // built-in Dark value of their slot.
    static ColorScheme fromXml(const juce::XmlElement& root);

    // The first child named `tag` (ignoring case) decides: its "color" attribute of exactly six
    // hex digits gives an opaque colour, anything else the default.
    static juce::Colour readColour(const juce::XmlElement& root, const juce::String& tag, juce::Colour defaultColour);

    // Reads "Dark (built-in).xml" or "Light (built-in).xml" from the theme set; when that fails,
    // logs it, sets emergencyPaletteUsed and returns the emergency palette.
    static ColorScheme loadBuiltIn(bool isLight, const ColorScheme& emergencyPalette,
                                   const EmbeddedResourceTable& themes = EmbeddedResourceTable::factoryThemes());

    // Computed once per process.
    static const ColorScheme& getDarkScheme();
    static const ColorScheme& getLightScheme();

    // The compiled-in palettes used when a built-in theme resource cannot be read.
    static const ColorScheme& getDarkEmergencyPalette();
    static const ColorScheme& getLightEmergencyPalette();

    // Themes, Themes/Factory and Themes/User under the data root.
    static void createThemeFolders();

    // The factory installer over the embedded theme set into Themes/Factory.
    static bool installFactoryThemes();

    // "Dark" and "Light" first, then the factory and user themes sorted by name ignoring case;
    // a user theme replaces the factory theme of the same name.
    static void scanThemes(std::vector<ThemeEntry>& themeList);

    // False when the named theme could not be read; `scheme` then holds the built-in Dark.
    static bool loadTheme(const std::vector<ThemeEntry>& themeList, const juce::String& name, ColorScheme& scheme);

    static inline std::atomic<bool> emergencyPaletteUsed { false };
};
