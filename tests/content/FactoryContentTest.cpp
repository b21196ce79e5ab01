// The factory content as a user meets it: installed by a new processor, listed and loaded by its
// stores.

#include "engine/CorvaneZeltVeskProcessor.h"
#include "engine/params/ParameterLayout.h"
#include "library/ColorScheme.h"
#include "library/MidiMappingManager.h"
#include "library/PresetManager.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
// Gives null when the file is missing or is not well-formed XML, so callers assert on the result
// before using it.
std::unique_ptr<juce::XmlElement> parseFile(const juce::String& path) { return juce::parseXML(juce::File(path)); }

// One processor serves the whole suite, so what a test loads is still in place when the next one
// starts. Tests therefore load the preset or mapping they need first.
class FactoryContentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The data root must be fresh before the processor is constructed, because the constructor
        // installs the factory content there.
        zeltvesk::test::useFreshDataRoot();
        processor = new CorvaneZeltVeskProcessor();
    }

    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }

    static PresetManager& presets() { return *processor->presetManager; }
    static MidiMappingManager& mappings() { return *processor->midiMappingManager; }

    // Returns the plain value, not the normalised one. The id must name an existing parameter, as
    // the pointer is not checked.
    static float value(const juce::String& id)
    {
        auto* p = processor->parameters.getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }

    // The values of every parameter a preset holds, in layout order, plus the chaos type.
    static std::vector<float> presetState()
    {
        // Notes are left out because kit mappings set them, not presets. The result serves as a
        // map key, so two presets with equal values collide.
        std::vector<float> state;
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                if (! ranged->getParameterID().endsWith("_note"))
                    state.push_back(ranged->convertFrom0to1(ranged->getValue()));
        state.push_back((float) processor->getSharedSettings().chaosType.load());
        return state;
    }

    // Exists only between SetUpTestSuite() and TearDownTestSuite(); the accessors above
    // dereference it unchecked.
    static inline CorvaneZeltVeskProcessor* processor = nullptr;
};

TEST_F(FactoryContentTest, PresetFoldersHoldTheFactorySet)
{
    std::map<juce::String, int> perCategory;
    int fullEdition = 0;
    for (const auto& entry : presets().entries)
    {
        EXPECT_TRUE(entry.isFactory) << entry.path;
        ++perCategory[entry.category];
        auto xml = parseFile(entry.path);
        ASSERT_NE(xml, nullptr) << entry.path;
        // Counts files by their root tag. 181 of the 199 presets carry this one; the remaining 18
        // have a different root.
        fullEdition += xml->hasTagName("CorvaneZelt") ? 1 : 0;
    }
    // The entry without a category is the Init preset, which sits outside the four folders.
    // Comparing whole maps also catches an unexpected extra category.
    const std::map<juce::String, int> expected { { "", 1 },
                                                 { "[Factory] Complex", 81 },
                                                 { "[Factory] Euclidean", 77 },
                                                 { "[Factory] Simple", 17 },
                                                 { "[Factory] Tutorial Presets", 23 } };
    EXPECT_EQ(perCategory, expected);
    EXPECT_EQ(fullEdition, 181);
}

// Every preset names each of its parameters with a value that lies inside the parameter's range
// and on its grid: loading must give back exactly the written number, not a clamped or snapped one.
TEST_F(FactoryContentTest, EveryPresetLoadsItsValuesUnclamped)
{
    // Category, then parameter state, then the name of the first preset with that state. Equal
    // states are refused within a category but allowed across categories.
    std::map<juce::String, std::map<std::vector<float>, juce::String>> seenPerCategory;

    for (const auto& entry : presets().entries)
    {
        SCOPED_TRACE(entry.path.toStdString());
        ASSERT_TRUE(presets().loadPresetFile(juce::File(entry.path)));
        EXPECT_EQ(presets().currentName, entry.name);
        EXPECT_EQ(presets().author, "Corvane Audio");
        EXPECT_TRUE(presets().description.isNotEmpty());

        auto xml = parseFile(entry.path);
        ASSERT_NE(xml, nullptr);
        // A set, so a parameter written twice in one file still counts once towards the total
        // below.
        std::set<juce::String> named;
        for (auto* row : xml->getChildWithTagNameIterator("PARAM"))
        {
            // The written id is translated before the lookup, and `named` holds the translated
            // form. Rows that match no parameter are skipped and not counted.
            const auto id = getCurrentParameterId(row->getStringAttribute("id"));
            const auto text = row->getStringAttribute("value");
            auto* parameter = processor->parameters.getParameter(id);
            if (parameter == nullptr)
                continue;
            named.insert(id);

            // Clock ratios and choices are written as words or fractions and go through the
            // store's own parsers. Everything else must be a plain number: text with any other
            // character becomes -1000 and fails the comparison, where getFloatValue() alone would
            // quietly read "12abc" as 12.
            float expected = 0.0f;
            if (id.endsWith("clock_ratio"))
                expected = (float) PresetManager::parseClockRatioValue(text);
            else if (id == ParameterIds::noteDuration || id == ParameterIds::linearGrid
                     || id.startsWith("linear_priority"))
                expected = (float) PresetManager::parseChoiceValue(id, text);
            else
                expected = text.containsOnly("-.0123456789") ? text.getFloatValue() : -1000.0f;
            EXPECT_NEAR(value(id), expected, 0.001f) << id << " = " << text;
        }
        // A file that lacks one row gives 53 and fails, even if the parameter happens to hold a
        // plausible value from the preset loaded before.
        EXPECT_EQ(named.size(), 54u);

        const auto state = presetState();
        auto& seen = seenPerCategory[entry.category];
        // emplace() keeps the existing entry on a collision, so `it` names the earlier preset in
        // the failure message.
        const auto [it, inserted] = seen.emplace(state, entry.name);
        EXPECT_TRUE(inserted) << entry.name << " plays the same as " << it->second;
    }
}

TEST_F(FactoryContentTest, InitPresetIsTheParameterDefaults)
{
    // Another preset is loaded first to move the parameters away from their defaults; otherwise an
    // Init load that did nothing could pass.
    ASSERT_TRUE(presets().loadPresetByName("Total Mayhem", "[Factory] Complex"));
    ASSERT_TRUE(presets().loadPresetByName("[Factory] Init", ""));
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            EXPECT_FLOAT_EQ(ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
    // The chaos type lives in the shared settings and not among the parameters, so the loop above
    // cannot see it.
    EXPECT_EQ(processor->getSharedSettings().chaosType.load(), 0);
}

// The tutorial starts where the editor looks for it and walks through its 23 steps in order, each
// with a box inside the editor and a text that fits the store's limit.
TEST_F(FactoryContentTest, TutorialWalksThroughItsBoxes)
{
    ASSERT_TRUE(presets().loadPresetByName("00 - WELCOME TO THE TUTORIAL", "[Factory] Tutorial Presets"));
    std::vector<juce::String> walked;
    // The name is recorded before each step forward, so 23 names are collected while the 23rd step
    // goes past the last preset.
    for (int i = 0; i < 23; ++i)
    {
        walked.push_back(presets().currentName);
        EXPECT_TRUE(presets().hasTutorialBox) << presets().currentName;
        // Box position and size are fractions of the editor. A box at x 0.7 with width 0.4 would
        // reach 1.1 and fail the right-edge check below.
        EXPECT_GT(presets().tutorialW, 0.2f);
        EXPECT_GT(presets().tutorialH, 0.2f);
        EXPECT_GE(presets().tutorialX, 0.0f);
        EXPECT_GE(presets().tutorialY, 0.0f);
        EXPECT_LE(presets().tutorialX + presets().tutorialW, 1.0f);
        EXPECT_LE(presets().tutorialY + presets().tutorialH, 1.0f);
        EXPECT_LE(presets().description.length(), 1000);
        ASSERT_TRUE(presets().loadNextPreset());
    }
    EXPECT_EQ(walked.back(), "99 - THANK YOU");
    // The last step wraps round to the first tutorial preset and does not move on into another
    // category.
    EXPECT_EQ(presets().currentName, "00 - WELCOME TO THE TUTORIAL");
    // Strictly rising names also rule out a preset that is visited twice.
    for (size_t i = 1; i < walked.size(); ++i)
        EXPECT_LT(walked[i - 1], walked[i]);

    // Loading a preset without a box must clear the flag that the tutorial presets set.
    ASSERT_TRUE(presets().loadPresetByName("Backbeat", "[Factory] Euclidean"));
    EXPECT_FALSE(presets().hasTutorialBox);
}

TEST_F(FactoryContentTest, EveryKitMappingLoadsItsNotesAndChannel)
{
    int channel = -1;
    // The callback refers to a local variable while the mapping manager outlives this test, so it
    // is cleared again after the loop.
    mappings().setChannel = [&channel](int c) { channel = c; };

    std::map<int, int> channels;
    std::map<juce::String, int> versions;
    ASSERT_EQ(mappings().entries.size(), 114u);
    for (const auto& entry : mappings().entries)
    {
        SCOPED_TRACE(entry.path.toStdString());
        EXPECT_TRUE(entry.category.startsWith("[Factory]"));
        auto xml = parseFile(entry.path);
        ASSERT_NE(xml, nullptr);
        EXPECT_TRUE(xml->hasTagName("KitMapping"));
        // Files without a presetVersion attribute are counted under their version attribute with a
        // prefix: version="4.0" becomes "version 4.0" and stays apart from a presetVersion of
        // "4.0".
        const auto version = xml->getStringAttribute("presetVersion", "version " + xml->getStringAttribute("version"));
        ++versions[version];

        // Reset for every file, so a mapping that sets no channel is counted under -1 and not
        // under the channel of the file before it.
        channel = -1;
        ASSERT_TRUE(mappings().loadMappingFile(juce::File(entry.path)));
        ++channels[channel];
        EXPECT_TRUE(mappings().description.isNotEmpty());

        for (const auto& id : noteParameterIds)
        {
            auto* note = xml->getChildByName("kit1_" + id);
            ASSERT_NE(note, nullptr) << id;
            // A note name that cannot be parsed is expected to come out negative, so the check
            // below separates a bad file from a bad load.
            const int written = MidiMappingManager::parseNoteName(note->getStringAttribute("value"));
            EXPECT_GE(written, 0) << id;
            EXPECT_EQ((int) value(id), written) << id;
        }
        for (int voice = 0; voice < 3; ++voice)
        {
            EXPECT_TRUE(mappings().getInstrumentName(voice).isNotEmpty());
            EXPECT_LE(mappings().getInstrumentName(voice).length(), 6);
        }
    }
    mappings().setChannel = nullptr;

    // 1 + 113 covers all 114 mappings, so none left the channel at -1. The version counts below
    // add up to 114 as well.
    EXPECT_EQ(channels, (std::map<int, int> { { 1, 1 }, { 10, 113 } }));
    EXPECT_EQ(
        versions,
        (std::map<juce::String, int> { { "1.0", 86 }, { "2.0", 26 }, { "version 4.0", 1 }, { "version 5.0", 1 } }));
}

// Relative luminance as WCAG defines it: 0 for black, 1 for white, with green weighing most. Alpha
// is ignored.
double relativeLuminance(juce::Colour c)
{
    // Undoes the sRGB curve, which is linear near black. 10 / 255 = 0.0392 still takes the linear
    // branch, while 11 / 255 = 0.0431 takes the power branch.
    auto channel = [](juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

// The lighter colour goes on top, so the argument order does not matter. Equal colours give 1 and
// white on black gives 1.05 / 0.05 = 21; the 0.05 also keeps the divisor above zero.
double contrast(juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every factory theme names all thirteen colours (so no slot falls back to a Dark default) and
// keeps its text readable; the built-in light theme's inactive text is fixed and below the bar.
TEST_F(FactoryContentTest, EveryThemeLoadsCompleteAndReadable)
{
    const juce::StringArray elements { "Background",   "Fill",   "Border", "TextPrimary", "TextHeader",
                                       "TextInactive", "Accent", "BD",     "SN",          "HH",
                                       "BD_Acc",       "SN_Acc", "HH_Acc" };
    // Passed as the fallback colour: getting it back from readColour() means that the theme does
    // not name that element.
    const auto unused = juce::Colour(0x12345678);

    int factoryThemes = 0;
    for (const auto& entry : processor->getSharedSettings().themeList)
    {
        if (! entry.isFactory)
            continue;
        ++factoryThemes;
        SCOPED_TRACE(entry.name.toStdString());

        ColorScheme scheme;
        EXPECT_TRUE(ColorScheme::loadTheme(processor->getSharedSettings().themeList, entry.name, scheme));
        auto xml = parseFile(entry.path);
        ASSERT_NE(xml, nullptr);
        for (const auto& element : elements)
            EXPECT_NE(ColorScheme::readColour(*xml, element, unused), unused) << element;
        // Reading the file directly must give the same scheme as looking the theme up by name.
        EXPECT_EQ(ColorScheme::fromXml(*xml), scheme);

        // Primary text is held to a contrast of 4.5, header and inactive text to 3.0.
        EXPECT_GE(contrast(scheme.textPrimary, scheme.background), 4.5);
        EXPECT_GE(contrast(scheme.textHeader, scheme.background), 3.0);
        if (entry.name != "Light (built-in)")
            EXPECT_GE(contrast(scheme.textInactive, scheme.background), 3.0);
    }
    EXPECT_EQ(factoryThemes, 36);

    // Read after the loop, so it covers the load of every factory theme in the list.
    EXPECT_FALSE(ColorScheme::emergencyPaletteUsed.load());
    ColorScheme builtIn;
    // The built-in themes exist both as list entries and as palettes in code, and the two must
    // agree.
    ASSERT_TRUE(ColorScheme::loadTheme(processor->getSharedSettings().themeList, "Dark (built-in)", builtIn));
    EXPECT_EQ(builtIn, ColorScheme::getDarkScheme());
    ASSERT_TRUE(ColorScheme::loadTheme(processor->getSharedSettings().themeList, "Light (built-in)", builtIn));
    EXPECT_EQ(builtIn, ColorScheme::getLightScheme());
    // Pins the value itself, since the comparison above would still pass if the file and the code
    // changed together.
    EXPECT_EQ(ColorScheme::getLightScheme().accent.getARGB(), 0xff7b52d9u);
}
}
