/*
 * Tests colour schemes from the fixed built-in values, through reading theme XML, to listing and
 * loading theme files. Most checks compare raw ARGB values, so a channel that is off by one fails.
 * The resource test swaps the embedded files for a fake lookup and watches a static flag and the
 * global logger, both of which it has to reset. The folder tests share a fixture: files are put in
 * place, scanThemes fills the list, and loadTheme finds a name in that list and reads its file.
 */
#include "library/ColorScheme.h"

#include "library/ThemeColourIds.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
using Argb = std::array<juce::uint32, ColorScheme::numColours>;

Argb argbOf(const ColorScheme& scheme)
{
    Argb argb {};
    for (int slot = 0; slot < ColorScheme::numColours; ++slot)
        argb[(size_t) slot] = scheme.getColour(slot).getARGB();
    return argb;
}

// Indexed by colour slot. Slot 1 is the fill, slots 2 and 3 are its two brighter forms and slot 8
// is the accent.
const Argb builtInDark { 0xff101010, 0xff313135, 0xff3c3c40, 0xff47474a, 0xff595e5f, 0xffffffff, 0xffb0b0b0, 0xff888888,
                         0xff9b74f6, 0xffff4757, 0xff5f9fec, 0xfffeca57, 0xffff6b9d, 0xff1dd1a1, 0xffff9f43 };
const Argb builtInLight { 0xfff0f0f0, 0xffcacaca, 0xffcdcdcd, 0xffcfcfcf, 0xffa0a5a6,
                          0xff1a1a1a, 0xff888888, 0xff999999, 0xff7b52d9, 0xffe03040,
                          0xff3d7fd4, 0xffc39a1d, 0xffe04878, 0xff15a67e, 0xffe07d20 };

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    // A parse failure is only recorded here and the null pointer is still returned, so callers
    // that dereference the result need well-formed text.
    auto root = juce::parseXML(text);
    EXPECT_NE(root, nullptr) << text;
    return root;
}

juce::String themeXml(const juce::String& children, const juce::String& tag = "CorvaneZeltTheme")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + tag + " version=\"1\">" + children + "</" + tag + ">";
}

TEST(ColorScheme, BuiltInSchemesHoldTheirColours)
{
    EXPECT_EQ(argbOf(ColorScheme::getDarkScheme()), builtInDark);
    EXPECT_EQ(argbOf(ColorScheme::getLightScheme()), builtInLight);
    EXPECT_FALSE(ColorScheme::emergencyPaletteUsed);

    // The emergency palettes carry their own fixed slots 2 and 3.
    auto darkEmergency = builtInDark;
    darkEmergency[2] = 0xff444444;
    darkEmergency[3] = 0xff505050;
    auto lightEmergency = builtInLight;
    lightEmergency[2] = 0xffbbbbbb;
    lightEmergency[3] = 0xffb0b0b0;
    EXPECT_EQ(argbOf(ColorScheme::getDarkEmergencyPalette()), darkEmergency);
    EXPECT_EQ(argbOf(ColorScheme::getLightEmergencyPalette()), lightEmergency);

    EXPECT_EQ(ThemeColourIds::backgroundColourId, 0x2000001);
    // The ids are consecutive, one for each colour slot, so the last minus the first is the slot
    // count less one.
    EXPECT_EQ(ThemeColourIds::hhAccentColourId - ThemeColourIds::backgroundColourId, ColorScheme::numColours - 1);
    EXPECT_EQ(ThemeColourIds::bdColourId, 0x2000001 + 9);
}

TEST(ColorScheme, BrightenAndDarkenTruncateEachChannel)
{
    // With k = 1 / (1 + amount), brighten gives 255 - k * (255 - c), darken gives k * c, and alpha
    // is kept. For c = 0x31 and 0.06 that is 255 - 194.3 = 60.7, cut to 0x3c. In the last four
    // cases the exact result is a whole number, such as 33 / 1.1 = 30, and float rounding lands
    // just below it, giving 29. Computing k in another precision would change them.
    const struct
    {
        juce::uint32 input;
        bool brighter;
        float amount;
        juce::uint32 expected;
    } cases[] = {
        { 0xff313135, true, 0.06f, 0xff3c3c40 },
        { 0xff313135, true, 0.12f, 0xff47474a },
        { 0xffcacaca, true, 0.06f, 0xffcdcdcd },
        { 0xffcacaca, true, 0.12f, 0xffcfcfcf },
        { 0x80000000, true, 0.01f, 0x80020202 },
        { 0xffffffff, true, 0.5f, 0xffffffff },
        { 0xff313135, false, 0.1f, 0xff2c2c30 },
        { 0x40ffffff, false, 0.06f, 0x40f0f0f0 },
        { 0xff000000, false, 0.1f, 0xff000000 },
        // Channels where k = 1.0f / 1.06f etc. and k rounded from double precision differ.
        { 0xff2b2b2b, true, 0.06f, 0xff363636 },
        { 0xff313131, true, 0.03f, 0xff363636 },
        { 0xff212121, false, 0.1f, 0xff1d1d1d },
        { 0xff797979, false, 0.1f, 0xff6d6d6d },
    };

    for (const auto& c : cases)
    {
        const juce::Colour input(c.input);
        const auto result = c.brighter ? ColorScheme::brighten(input, c.amount) : ColorScheme::darken(input, c.amount);
        EXPECT_EQ(result.getARGB(), c.expected) << std::hex << c.input << " by " << c.amount;
    }
}

TEST(ColorScheme, ThemeWithOnlyAnAccentKeepsTheDarkDefaults)
{
    const auto scheme =
        ColorScheme::fromXml(*parse(themeXml("<Description>x</Description><accent color=\"123456\"/>")));
    // The lower-case accent tag still matches, and the Description element has no effect on the
    // colours.
    auto expected = builtInDark;
    expected[8] = 0xff123456;
    EXPECT_EQ(argbOf(scheme), expected);

    // A light Fill derives its two brighter fills; the other slots still default to Dark.
    const auto light = ColorScheme::fromXml(*parse(themeXml("<Fill color=\"cacaca\"/>")));
    EXPECT_EQ(light.fillLight.getARGB(), 0xffcdcdcdu);
    EXPECT_EQ(light.fillLighter.getARGB(), 0xffcfcfcfu);
    EXPECT_EQ(light.background.getARGB(), 0xff101010u);
}

TEST(ColorScheme, ReadColourFallsBackForMissingOrMalformedValues)
{
    const juce::Colour fallback(0xff010203);
    // The tag is matched ignoring case, but the attribute name is not, and the value must have
    // exactly six characters. Characters are counted rather than bytes, so a two-byte letter plus
    // five digits passes. Characters that are not hex digits are then skipped: zz1234 reads as
    // 0x1234 and becomes 001234. The first matching direct child decides, so a bad value is not
    // rescued by a later good one.
    const struct
    {
        juce::String children;
        juce::uint32 expected;
    } cases[] = {
        { "<Accent color=\"9B74F6\"/>", 0xff9b74f6 },
        { "<ACCENT color=\"9b74f6\"/>", 0xff9b74f6 },
        { "<Accent color=\"#9b74f6\"/>", 0xff010203 },
        { "<Accent color=\"9b74f\"/>", 0xff010203 },
        { "<Accent color=\"\"/>", 0xff010203 },
        { "<Accent Color=\"9b74f6\"/>", 0xff010203 },
        { "<Accent/>", 0xff010203 },
        { "<Fill color=\"9b74f6\"/>", 0xff010203 },
        { "<Accent color=\"zz1234\"/>", 0xff001234 },
        { juce::String::fromUTF8("<Accent color=\"\xc3\xa9"
                                 "12345\"/>"),
          0xff012345 },
        { "<Accent color=\"bad\"/><Accent color=\"123456\"/>", 0xff010203 },
        { "<Other><Accent color=\"123456\"/></Other>", 0xff010203 },
    };

    for (const auto& c : cases)
    {
        const auto root = parse(themeXml(c.children));
        EXPECT_EQ(ColorScheme::readColour(*root, "Accent", fallback).getARGB(), c.expected) << c.children;
    }
}

class CapturingLogger : public juce::Logger
{
public:
    juce::StringArray lines;

private:
    // Private here, but still reached through the virtual call in juce::Logger.
    void logMessage(const juce::String& message) override { lines.add(message); }
};

struct FakeThemeSet
{
    // The resource table holds a plain function pointer, so the lookup has no object to read from
    // and its answer has to sit in static members. Each case sets both before loading.
    static inline const char* bytes = nullptr;
    static inline int size = 0;

    static const char* lookup(const char* name, int& outSize)
    {
        outSize = std::strcmp(name, "Resource_xml") == 0 ? size : 0;
        // A non-null pointer with size 0 is passed on as it is, which keeps the empty resource
        // case apart from a lookup that finds nothing.
        return outSize > 0 || bytes != nullptr ? bytes : nullptr;
    }
};

TEST(ColorScheme, UnreadableBuiltInResourceGivesTheEmergencyPaletteAndOneLogLine)
{
    // File names and resource names are paired by index. The wanted file is in second place, so a
    // loader that took the first entry would get size 0 from the lookup.
    const char* const darkNames[] = { "Other_xml", "Resource_xml" };
    const char* const darkFiles[] = { "Other.xml", "Dark (built-in).xml" };
    const char* const lowerNames[] = { "Resource_xml" };
    const char* const lowerFiles[] = { "dark (built-in).xml" };
    const EmbeddedResourceTable darkSet { 2, darkNames, darkFiles, &FakeThemeSet::lookup };
    const EmbeddedResourceTable lowerSet { 1, lowerNames, lowerFiles, &FakeThemeSet::lookup };
    const EmbeddedResourceTable emptySet {};

    // The cases below keep raw pointers into these strings, so they must outlive the loop.
    const juce::String good = themeXml("<Accent color=\"123456\"/>", "corvanezelttheme");
    const juce::String wrongRoot = themeXml("<Accent color=\"123456\"/>", "KitMapping");
    const juce::String broken = "<CorvaneZeltTheme><Accent";

    const struct
    {
        const char* what;
        const EmbeddedResourceTable* set;
        const char* bytes;
        int size;
        bool fallsBack;
    } cases[] = {
        { "readable, root tag ignoring case", &darkSet, good.toRawUTF8(), (int) good.getNumBytesAsUTF8(), false },
        { "no resource of that file name", &emptySet, nullptr, 0, true },
        { "file name differs in case", &lowerSet, good.toRawUTF8(), (int) good.getNumBytesAsUTF8(), true },
        { "lookup finds nothing", &darkSet, nullptr, 0, true },
        { "empty resource", &darkSet, good.toRawUTF8(), 0, true },
        { "unparseable", &darkSet, broken.toRawUTF8(), (int) broken.getNumBytesAsUTF8(), true },
        { "another root element", &darkSet, wrongRoot.toRawUTF8(), (int) wrongRoot.getNumBytesAsUTF8(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeThemeSet::bytes = c.bytes;
        FakeThemeSet::size = c.size;
        // The flag is static and would otherwise stay set from the previous case.
        ColorScheme::emergencyPaletteUsed = false;
        CapturingLogger logger;
        juce::Logger::setCurrentLogger(&logger);
        const auto scheme = ColorScheme::loadBuiltIn(false, ColorScheme::getDarkEmergencyPalette(), *c.set);
        // The logger is a local of this loop body and JUCE does not own it, so it is detached
        // before it goes out of scope.
        juce::Logger::setCurrentLogger(nullptr);

        if (c.fallsBack)
        {
            EXPECT_EQ(scheme, ColorScheme::getDarkEmergencyPalette());
            EXPECT_TRUE(ColorScheme::emergencyPaletteUsed);
            // Comparing the whole array also proves that the message is logged once and not
            // repeated.
            EXPECT_EQ(logger.lines,
                      juce::StringArray("ColorScheme: built-in theme resource 'Dark (built-in).xml' "
                                        "is missing or unparseable. Falling back to the emergency palette."));
        }
        else
        {
            EXPECT_EQ(scheme.accent.getARGB(), 0xff123456u);
            EXPECT_FALSE(ColorScheme::emergencyPaletteUsed);
            EXPECT_TRUE(logger.lines.isEmpty());
        }
    }
    // Leaves the flag clear for other tests in the process, since one of them expects it to be
    // false.
    ColorScheme::emergencyPaletteUsed = false;
}

class ThemeFolders : public ::testing::Test
{
protected:
    // Must stay declared before the two folders, because members are initialised in this order and
    // both paths are built from it. GoogleTest builds a new fixture for each test, so this runs
    // again every time.
    juce::File root = zeltvesk::test::useFreshDataRoot();
    juce::File factory = root.getChildFile("Themes/Factory");
    juce::File user = root.getChildFile("Themes/User");
    std::vector<ThemeEntry> list;

    static void writeTheme(const juce::File& file, const juce::String& children,
                           const juce::String& tag = "CorvaneZeltTheme")
    {
        // ASSERT_TRUE leaves only this helper, which is why it returns void; a failed write marks
        // the test as failed but does not stop it.
        ASSERT_TRUE(file.replaceWithText(themeXml(children, tag)));
    }

    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry : list)
            result.add(entry.name);
        return result;
    }

    // Compares names with case, so Dark and dark are different entries. The pointer refers into
    // the list and must not be kept across a scan.
    const ThemeEntry* find(const juce::String& name) const
    {
        for (const auto& entry : list)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
};

TEST_F(ThemeFolders, EmptyFoldersListOnlyTheBuiltIns)
{
    // The theme folders have not been created at this point, and the scan still gives the
    // built-ins.
    ColorScheme::scanThemes(list);
    EXPECT_EQ(names(), juce::StringArray("Dark", "Light"));

    ColorScheme::createThemeFolders();
    EXPECT_TRUE(root.getChildFile("Themes").isDirectory());
    EXPECT_TRUE(factory.isDirectory());
    EXPECT_TRUE(user.isDirectory());

    // A leftover entry shows that a scan replaces the list instead of adding to it.
    list.push_back({ "stale", "/nowhere.xml", false, false });
    ColorScheme::scanThemes(list);
    ASSERT_EQ(names(), juce::StringArray("Dark", "Light"));
    for (const auto& entry : list)
    {
        EXPECT_TRUE(entry.isBuiltIn);
        EXPECT_FALSE(entry.isFactory);
        EXPECT_TRUE(entry.path.isEmpty());
    }
}

TEST_F(ThemeFolders, FactoryInstallListsAllThirtySixFilesAfterTheBuiltIns)
{
    ColorScheme::createThemeFolders();
    EXPECT_TRUE(ColorScheme::installFactoryThemes());
    // The second call finds the files already installed and reports that it did nothing.
    EXPECT_FALSE(ColorScheme::installFactoryThemes());
    EXPECT_EQ(factory.getNumberOfChildFiles(juce::File::findFiles, "*.xml"), 36);
    EXPECT_TRUE(root.getChildFile("Config/.factory_themes_version").existsAsFile());
    EXPECT_TRUE(root.getChildFile("Config/.factory_themes_manifest").existsAsFile());

    ColorScheme::scanThemes(list);
    // Two built-ins plus 36 files.
    ASSERT_EQ(list.size(), 38u);
    EXPECT_EQ(list[0].name, "Dark");
    EXPECT_EQ(list[1].name, "Light");
    for (size_t i = 2; i < list.size(); ++i)
    {
        SCOPED_TRACE(list[i].name);
        EXPECT_TRUE(list[i].isFactory);
        EXPECT_FALSE(list[i].isBuiltIn);
        EXPECT_EQ(juce::File(list[i].path), factory.getChildFile(list[i].name + ".xml"));
        // The entry before index 2 is the built-in Light, which is outside the sorted part. A
        // strict comparison also rules out names that differ only in case.
        if (i > 2)
        {
            EXPECT_LT(list[i - 1].name.compareIgnoreCase(list[i].name), 0);
        }
    }
    EXPECT_EQ(list[2].name, "60s (D)");
    EXPECT_EQ(list.back().name, "Zinc (D)");
    // The factory copies of the built-ins are listed under their own file names, next to Dark and
    // Light.
    EXPECT_NE(find("Dark (built-in)"), nullptr);
    EXPECT_NE(find("Light (built-in)"), nullptr);
}

TEST_F(ThemeFolders, UserThemesReplaceFactoryOnesButNeverTheBuiltIns)
{
    ColorScheme::createThemeFolders();
    writeTheme(factory.getChildFile("Acid (D).xml"), "<Accent color=\"111111\"/>");
    writeTheme(factory.getChildFile("Zeta.xml"), "<Accent color=\"222222\"/>");
    writeTheme(factory.getChildFile("Light.xml"), "<Accent color=\"222222\"/>");
    // This file and the next two must not be listed: one has a foreign root element, one does not
    // parse and one is not an .xml file.
    writeTheme(factory.getChildFile("Other root.xml"), "", "CorvaneZeltVesk");
    ASSERT_TRUE(factory.getChildFile("Broken.xml").replaceWithText("<CorvaneZeltTheme><Fill"));
    ASSERT_TRUE(factory.getChildFile("Notes.txt").replaceWithText(themeXml("")));
    writeTheme(user.getChildFile("Acid (D).xml"), "<Accent color=\"333333\"/>");
    // This test needs a file system that tells case apart; otherwise the next write would replace
    // this file.
    writeTheme(user.getChildFile("Dark.xml"), "<Accent color=\"444444\"/>");
    writeTheme(user.getChildFile("dark.xml"), "<Accent color=\"555555\"/>");
    writeTheme(user.getChildFile("beta.xml"), "<Accent color=\"666666\"/>");

    ColorScheme::scanThemes(list);
    // A user theme with a built-in's exact name is dropped, while dark differs in case and stays.
    // The order after the built-ins ignores case and mixes user and factory themes.
    EXPECT_EQ(names(), juce::StringArray({ "Dark", "Light", "Acid (D)", "beta", "dark", "Zeta" }));
    ASSERT_NE(find("Acid (D)"), nullptr);
    EXPECT_FALSE(find("Acid (D)")->isFactory);
    EXPECT_EQ(juce::File(find("Acid (D)")->path), user.getChildFile("Acid (D).xml"));
    EXPECT_TRUE(find("Zeta")->isFactory);
    EXPECT_FALSE(find("dark")->isFactory);

    ColorScheme scheme;
    EXPECT_TRUE(ColorScheme::loadTheme(list, "Acid (D)", scheme));
    EXPECT_EQ(scheme.accent.getARGB(), 0xff333333u);
    EXPECT_TRUE(ColorScheme::loadTheme(list, "dark", scheme));
    EXPECT_EQ(scheme.accent.getARGB(), 0xff555555u);
    // Gives the built-in colours and not the 444444 accent from the user's Dark.xml.
    EXPECT_TRUE(ColorScheme::loadTheme(list, "Dark", scheme));
    EXPECT_EQ(scheme, ColorScheme::getDarkScheme());
    EXPECT_TRUE(ColorScheme::loadTheme(list, "Light", scheme));
    EXPECT_EQ(scheme, ColorScheme::getLightScheme());
}

TEST_F(ThemeFolders, LoadFallsBackToDarkWhenTheThemeCannotBeRead)
{
    ColorScheme::createThemeFolders();
    ColorScheme::installFactoryThemes();
    writeTheme(user.getChildFile("Gone.xml"), "<Accent color=\"123456\"/>");
    writeTheme(user.getChildFile("Spoilt.xml"), "<Accent color=\"123456\"/>");
    // The list is filled while both user files are still good, so their entries remain when the
    // files are spoilt below.
    ColorScheme::scanThemes(list);

    // The factory copies of the built-ins are read from their files, apart from "Dark".
    writeTheme(factory.getChildFile("Dark (built-in).xml"), "<Accent color=\"abcdef\"/>");
    ColorScheme scheme;
    EXPECT_TRUE(ColorScheme::loadTheme(list, "Dark (built-in)", scheme));
    // The colour was written after the scan, so the file is read at load time and not cached in
    // the list.
    EXPECT_EQ(scheme.accent.getARGB(), 0xffabcdefu);
    EXPECT_TRUE(ColorScheme::loadTheme(list, "Light (built-in)", scheme));
    EXPECT_EQ(scheme, ColorScheme::getLightScheme());

    user.getChildFile("Gone.xml").deleteFile();
    ASSERT_TRUE(user.getChildFile("Spoilt.xml").replaceWithText("<CorvaneZeltTheme><Accent color=\"1"));

    for (auto* name : { "Gone", "Spoilt", "Missing", "dark (built-in)", "" })
    {
        SCOPED_TRACE(name);
        // Starting from Light proves that a failed load really writes Dark into the scheme and
        // does not leave it untouched.
        scheme = ColorScheme::getLightScheme();
        EXPECT_FALSE(ColorScheme::loadTheme(list, name, scheme));
        EXPECT_EQ(scheme, ColorScheme::getDarkScheme());
    }
}
}
