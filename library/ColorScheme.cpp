/*
 * Holds the palette and turns theme files into palettes. Access by slot goes through one table of
 * member pointers, so reading, writing and comparing all share the same order. Built-in themes
 * come from embedded resources with a compiled-in palette as the last resort, while other themes
 * are found on disk by scanThemes and read by loadTheme from the list that scan produced. Theme
 * XML is accepted only when its root tag matches, whichever way it arrives.
 */
#include "library/ColorScheme.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "library/DataFolders.h"
#include "library/FactoryContentInstaller.h"
#include "library/LibraryFiles.h"

#include <algorithm>
#include <array>

namespace
{
using Member = juce::Colour ColorScheme::*;

// Maps a slot number to its member. The palettes and namedColours below rely on this order, so
// moving an entry would put colours in the wrong places without any compile error.
constexpr std::array<Member, ColorScheme::numColours> slotMembers {
    &ColorScheme::background, &ColorScheme::fill,        &ColorScheme::fillLight,  &ColorScheme::fillLighter,
    &ColorScheme::border,     &ColorScheme::textPrimary, &ColorScheme::textHeader, &ColorScheme::textInactive,
    &ColorScheme::accent,     &ColorScheme::bd,          &ColorScheme::sn,         &ColorScheme::hh,
    &ColorScheme::bdAccent,   &ColorScheme::snAccent,    &ColorScheme::hhAccent
};

// Ties a slot to the tag that sets it and to the colour used when the file gives none. These
// defaults repeat the values of the dark emergency palette, so a change to one belongs in the
// other too.
struct NamedColour
{
    int slot;
    const char* tag;
    juce::uint32 darkDefault;
};

// The thirteen colours a theme file names; slots 2 and 3 follow from Fill.
constexpr std::array<NamedColour, 13> namedColours { {
    { 0, "Background", 0xff101010 },
    { 1, "Fill", 0xff313135 },
    { 4, "Border", 0xff595e5f },
    { 5, "TextPrimary", 0xffffffff },
    { 6, "TextHeader", 0xffb0b0b0 },
    { 7, "TextInactive", 0xff888888 },
    { 8, "Accent", 0xff9b74f6 },
    { 9, "BD", 0xffff4757 },
    { 10, "SN", 0xff5f9fec },
    { 11, "HH", 0xfffeca57 },
    { 12, "BD_Acc", 0xffff6b9d },
    { 13, "SN_Acc", 0xff1dd1a1 },
    { 14, "HH_Acc", 0xffff9f43 },
} };

// The array must be filled completely: values left out of the braces become 0, which is
// transparent black.
ColorScheme fromArgb(const std::array<juce::uint32, ColorScheme::numColours>& argb)
{
    ColorScheme scheme;
    for (int slot = 0; slot < ColorScheme::numColours; ++slot)
        scheme.setColour(slot, juce::Colour(argb[(size_t) slot]));
    return scheme;
}

const juce::String themeRootTag("CorvaneZeltTheme");

// Accepts a null root, so the result of a failed parse can be passed straight in. The tag's case
// doesn't matter.
bool isThemeRoot(const juce::XmlElement* root)
{
    return root != nullptr && root->getTagName().equalsIgnoreCase(themeRootTag);
}

// Asks DataFolders on every call instead of caching, so the path follows a root that was reset for
// testing.
juce::File themesFolder() { return DataFolders::getInstance().getRoot().getChildFile("Themes"); }
juce::File factoryThemesFolder() { return themesFolder().getChildFile("Factory"); }
juce::File userThemesFolder() { return themesFolder().getChildFile("User"); }

// Case matters here: a file named dark.xml counts as a theme of its own, not as the built-in one.
bool isBuiltInName(const juce::String& name) { return name == "Dark" || name == "Light"; }

// Calls visit only for files that parse and have a theme root. Other XML files in the folder are
// passed over silently, so they never reach the theme list.
template <typename Visit>
void forEachThemeFile(const juce::File& folder, Visit&& visit)
{
    for (const auto& file : LibraryFiles::listXmlFiles(folder, {}))
    {
        const auto root = core::bindings::filesystem::readXmlFile(file);
        if (isThemeRoot(root.get()))
            visit(file);
    }
}
}

// slot must be 0 to 14. The assertion checks this in debug builds only.
juce::Colour ColorScheme::getColour(int slot) const
{
    jassert(slot >= 0 && slot < numColours);
    return this->*slotMembers[(size_t) slot];
}

void ColorScheme::setColour(int slot, juce::Colour colour)
{
    jassert(slot >= 0 && slot < numColours);
    this->*slotMembers[(size_t) slot] = colour;
}

// Compares all slots, including the two derived ones.
bool ColorScheme::operator==(const ColorScheme& other) const
{
    for (int slot = 0; slot < numColours; ++slot)
        if (getColour(slot) != other.getColour(slot))
            return false;
    return true;
}

// Moves each channel towards 255 by shrinking its distance from it. With amount 0.06, 49 becomes
// 255 - 206 * 0.9433963 = 60.66, stored as 60. An amount of 0 changes nothing, and for larger
// amounts the result stays between c and 255, so the cast can't overflow.
juce::Colour ColorScheme::brighten(juce::Colour colour, float amount)
{
    const auto k = 1.0f / (1.0f + amount);
    const auto channel = [k](juce::uint8 c) { return (juce::uint8)(255.0f - (255.0f - (float) c) * k); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

// Scales towards black: with amount 0.06, 49 becomes 46.2, stored as 46.
juce::Colour ColorScheme::darken(juce::Colour colour, float amount)
{
    const auto k = 1.0f / (1.0f + amount);
    const auto channel = [k](juce::uint8 c) { return (juce::uint8)((float) c * k); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

ColorScheme ColorScheme::fromXml(const juce::XmlElement& root)
{
    ColorScheme scheme;
    for (const auto& named : namedColours)
        scheme.setColour(named.slot, readColour(root, named.tag, juce::Colour(named.darkDefault)));

    // Has to follow the loop, since both shades come from the fill just read. A fill of 313135
    // gives 3c3c40 and 47474a.
    scheme.fillLight = brighten(scheme.fill, 0.06f);
    scheme.fillLighter = brighten(scheme.fill, 0.12f);
    return scheme;
}

juce::Colour ColorScheme::readColour(const juce::XmlElement& root, const juce::String& tag, juce::Colour defaultColour)
{
    for (auto* child : root.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase(tag))
            continue;

        // "9b74f6" becomes 0xff9b74f6, while "#9b74f6" has seven characters and gives the default.
        // A bad first match ends the search; a later child with the same tag is not tried.
        const auto text = child->getStringAttribute("color");
        if (text.length() != 6)
            return defaultColour;
        return juce::Colour(0xff000000u | ((juce::uint32) text.getHexValue32() & 0xffffffu));
    }
    return defaultColour;
}

ColorScheme ColorScheme::loadBuiltIn(bool isLight, const ColorScheme& emergencyPalette,
                                     const EmbeddedResourceTable& themes)
{
    const juce::String fileName(isLight ? "Light (built-in).xml" : "Dark (built-in).xml");

    // The source file name identifies the resource, and its index then gives the resource name for
    // the lookup. A break leaves for the fallback below, as does finding no match.
    for (int i = 0; i < themes.count; ++i)
    {
        if (fileName != juce::String::fromUTF8(themes.sourceFileNames[i]))
            continue;

        int size = 0;
        const char* data =
            themes.getNamedResource != nullptr ? themes.getNamedResource(themes.resourceNames[i], size) : nullptr;
        if (data == nullptr || size < 1)
            break;

        const auto root = core::bindings::filesystem::parseXmlText(juce::String::fromUTF8(data, size));
        if (isThemeRoot(root.get()))
            return fromXml(*root);
        break;
    }

    juce::Logger::writeToLog("ColorScheme: built-in theme resource '" + fileName
                             + "' is missing or unparseable. Falling back to the emergency palette.");
    emergencyPaletteUsed = true;
    return emergencyPalette;
}

// The result is kept for the life of the process, so if the first read falls back to the emergency
// palette, every later call returns that palette too.
const ColorScheme& ColorScheme::getDarkScheme()
{
    static const ColorScheme scheme = loadBuiltIn(false, getDarkEmergencyPalette());
    return scheme;
}

const ColorScheme& ColorScheme::getLightScheme()
{
    static const ColorScheme scheme = loadBuiltIn(true, getLightEmergencyPalette());
    return scheme;
}

// Slots 2 and 3 are fixed values here, not derived from fill, so they differ slightly from what
// fromXml would compute for the same fill.
const ColorScheme& ColorScheme::getDarkEmergencyPalette()
{
    static const ColorScheme palette =
        fromArgb({ 0xff101010, 0xff313135, 0xff444444, 0xff505050, 0xff595e5f, 0xffffffff, 0xffb0b0b0, 0xff888888,
                   0xff9b74f6, 0xffff4757, 0xff5f9fec, 0xfffeca57, 0xffff6b9d, 0xff1dd1a1, 0xffff9f43 });
    return palette;
}

const ColorScheme& ColorScheme::getLightEmergencyPalette()
{
    static const ColorScheme palette =
        fromArgb({ 0xfff0f0f0, 0xffcacaca, 0xffbbbbbb, 0xffb0b0b0, 0xffa0a5a6, 0xff1a1a1a, 0xff888888, 0xff999999,
                   0xff7b52d9, 0xffe03040, 0xff3d7fd4, 0xffc39a1d, 0xffe04878, 0xff15a67e, 0xffe07d20 });
    return palette;
}

void ColorScheme::createThemeFolders()
{
    for (const auto& folder : { themesFolder(), factoryThemesFolder(), userThemesFolder() })
        if (! folder.exists())
            folder.createDirectory();
}

// True only when this call installed the set; an up-to-date set and a failed install both give
// false.
bool ColorScheme::installFactoryThemes()
{
    const auto config = DataFolders::getInstance().getConfigFolder();
    return FactoryContentInstaller::install(EmbeddedResourceTable::factoryThemes(), factoryThemesFolder(),
                                            config.getChildFile(".factory_themes_version"),
                                            config.getChildFile(".factory_themes_manifest"));
}

// Factory themes are scanned first so that the user pass can find and replace them.
void ColorScheme::scanThemes(std::vector<ThemeEntry>& themeList)
{
    themeList.clear();
    themeList.push_back({ "Dark", {}, true, false });
    themeList.push_back({ "Light", {}, true, false });

    forEachThemeFile(factoryThemesFolder(), [&](const juce::File& file) {
        const auto name = file.getFileNameWithoutExtension();
        if (! isBuiltInName(name))
            themeList.push_back({ name, file.getFullPathName(), false, true });
    });

    forEachThemeFile(userThemesFolder(), [&](const juce::File& file) {
        const auto name = file.getFileNameWithoutExtension();
        // Requiring isFactory protects the two built-in entries and other user themes from being
        // erased. With a factory and a user theme both named Neon, only the user's path remains.
        const auto replaced = std::find_if(themeList.begin(), themeList.end(), [&](const ThemeEntry& entry) {
            return entry.isFactory && entry.name == name;
        });
        if (replaced != themeList.end())
            themeList.erase(replaced);

        if (! isBuiltInName(name))
            themeList.push_back({ name, file.getFullPathName(), false, false });
    });

    // Skips the two built-in entries. Names that differ only in case compare equal and keep their
    // scan order.
    std::stable_sort(themeList.begin() + 2, themeList.end(),
                     [](const ThemeEntry& a, const ThemeEntry& b) { return a.name.compareIgnoreCase(b.name) < 0; });
}

// Names must match exactly. The built-in names are answered before the list is searched, so they
// work even with an empty list.
bool ColorScheme::loadTheme(const std::vector<ThemeEntry>& themeList, const juce::String& name, ColorScheme& scheme)
{
    if (name == "Dark")
    {
        scheme = getDarkScheme();
        return true;
    }
    if (name == "Light")
    {
        scheme = getLightScheme();
        return true;
    }

    for (const auto& entry : themeList)
    {
        // The path is checked before a juce::File is made from it, because that constructor
        // expects an absolute path.
        if (entry.name != name || entry.isBuiltIn || entry.path.isEmpty() || ! juce::File::isAbsolutePath(entry.path))
            continue;

        const juce::File file(entry.path);
        if (! file.existsAsFile())
            continue;

        // The file may have changed since the scan, so it is parsed and checked again. If that
        // fails, the search goes on to any further entry of the same name.
        const auto root = core::bindings::filesystem::readXmlFile(file);
        if (isThemeRoot(root.get()))
        {
            scheme = fromXml(*root);
            return true;
        }
    }

    scheme = getDarkScheme();
    return false;
}
