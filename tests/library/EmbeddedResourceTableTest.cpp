/*
 * Checks the tables of factory content and the font and icon data compiled into the program. A
 * table pairs two parallel arrays, generated resource names and source file names, with a lookup
 * that turns a resource name into a pointer and a byte count. The tests walk every entry of the
 * three factory sets, try names that must not be found, and look at the first bytes or root tag of
 * the assets.
 */
#include "library/EmbeddedResourceTable.h"

#include <FontResourceData.h>
#include <IconResourceData.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
juce::String resourceText(const EmbeddedResourceTable& table, const char* name)
{
    // A missing resource becomes an empty string, which then fails the caller's "<?xml" check
    // instead of being read through a null pointer.
    int size = -1;
    const char* data = table.getNamedResource(name, size);
    return data != nullptr ? juce::String::fromUTF8(data, size) : juce::String();
}
}

TEST(EmbeddedResourceTable, EveryNameOfEachSetFindsItsXmlDocument)
{
    const std::pair<EmbeddedResourceTable, int> sets[] = {
        { EmbeddedResourceTable::factoryPresets(), 199 },
        { EmbeddedResourceTable::factoryMappings(), 114 },
        { EmbeddedResourceTable::factoryThemes(), 36 },
    };
    for (const auto& [table, count] : sets)
    {
        // The expected counts are fixed here, so adding or removing a factory file means changing
        // them too. A mismatch ends the test before the arrays are walked.
        ASSERT_EQ(table.count, count);
        for (int i = 0; i < table.count; ++i)
        {
            EXPECT_TRUE(juce::String(table.sourceFileNames[i]).endsWith(".xml")) << table.sourceFileNames[i];
            const auto text = resourceText(table, table.resourceNames[i]);
            EXPECT_TRUE(text.startsWith("<?xml")) << table.resourceNames[i];
            EXPECT_NE(juce::parseXML(text), nullptr) << table.resourceNames[i];
        }
    }
}

TEST(EmbeddedResourceTable, LookupByGeneratedName)
{
    const auto themes = EmbeddedResourceTable::factoryThemes();
    const auto presets = EmbeddedResourceTable::factoryPresets();

    int size = 0;
    ASSERT_NE(themes.getNamedResource("Dark_builtin_xml", size), nullptr);
    EXPECT_GT(size, 0);
    EXPECT_NE(themes.getNamedResource("Light_builtin_xml", size), nullptr);
    EXPECT_NE(presets.getNamedResource("Factory_Complex__A_Boom_xml", size), nullptr);
    EXPECT_NE(presets.getNamedResource("Factory_Init_xml", size), nullptr);

    // Besides the first entry these are a name that belongs to the preset set, one with a
    // different case and one that is a letter short, so a match must be exact and within its own
    // table.
    for (const char* missing : { "", "Factory_Init_xml", "dark_builtin_xml", "Dark_builtin_xm" })
    {
        // A stale value is put in first, so a zero afterwards shows that the failed lookup wrote
        // it.
        size = 7;
        EXPECT_EQ(themes.getNamedResource(missing, size), nullptr) << missing;
        EXPECT_EQ(size, 0) << missing;
    }
    size = 7;
    EXPECT_EQ(themes.getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);

    // One index serves both arrays. "Dark (built-in).xml" became "Dark_builtin_xml": the space and
    // the dot turned into underscores, the brackets and the hyphen were dropped.
    const auto darkIndex = juce::StringArray(themes.resourceNames, themes.count).indexOf("Dark_builtin_xml");
    ASSERT_GE(darkIndex, 0);
    EXPECT_STREQ(themes.sourceFileNames[darkIndex], "Dark (built-in).xml");
}

TEST(EmbeddedResourceTable, AssetsHoldTheFontSchemeTypefacesAndIcon)
{
    int size = 0;
    const auto* scheme = FontResourceData::getNamedResource("fontsizes", size);
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(juce::parseXML(juce::String::fromUTF8(scheme, size))->getTagName(), "FontScheme");

    for (const char* font : { "LatoThin_ttf", "LatoRegular_ttf", "LatoBlack_ttf" })
    {
        const auto* data = FontResourceData::getNamedResource(font, size);
        ASSERT_NE(data, nullptr) << font;
        EXPECT_GT(size, 500000) << font;
        // The signature is stored with its high byte first, so it is read as big-endian whatever
        // the byte order of the machine.
        EXPECT_EQ(juce::ByteOrder::bigEndianInt(data), 0x00010000u) << font; // TrueType
    }

    const auto* icon = IconResourceData::getNamedResource("icon_svg", size);
    ASSERT_NE(icon, nullptr);
    const auto svg = juce::parseXML(juce::String::fromUTF8(icon, size));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->getTagName(), "svg");
}
