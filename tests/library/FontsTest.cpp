/*
 * Checks how fonts are sized and chosen: a scale taken from the width of a component tree, a point
 * size and weight from a scheme, and a Lato typeface for the weight. The fixture builds an editor
 * tree whose widths differ from one another, so a scale read from the wrong component gives a
 * wrong number. The remaining tests need no tree; they pass a null component or parse scheme text
 * directly and compare the outcome with the built-in defaults.
 */
#include "library/Fonts.h"

#include "tests/StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
using zeltvesk::test::StubProcessor;

class StubEditor : public juce::AudioProcessorEditor
{
public:
    explicit StubEditor(juce::AudioProcessor& p)
        : juce::AudioProcessorEditor(p)
    {
    }
};

// An editor with a root component inside it, the way the plug-in's editor lays itself out.
class EditorTree : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the editor goes before the processor it was
    // constructed with.
    StubProcessor processor;
    StubEditor editor { processor };
    juce::Component root, panel, label;

    // Root gets no size here because each test sets its own; 400, 100 and 50 are widths that must
    // not be mistaken for root's.
    void SetUp() override
    {
        editor.addAndMakeVisible(root);
        root.addAndMakeVisible(panel);
        panel.addAndMakeVisible(label);
        editor.setSize(400, 300);
        panel.setSize(100, 100);
        label.setSize(50, 20);
    }

    void TearDown() override { editor.removeAllChildren(); }
};

TEST_F(EditorTree, SizesFollowTheEditorRootWidthWithAnElevenPointFloor)
{
    const auto& scheme = Fonts::getScheme();
    const struct
    {
        // At 525 the scale is 0.5: the title becomes 24 * 0.5 = 12, while body (8) and parameter
        // name (7) are lifted to the floor of 11.
        int width;
        float title, body, parameterName;
    } cases[] = {
        { 1050, 24.0f, 16.0f, 14.0f },
        { 525, 12.0f, 11.0f, 11.0f },
        { 2100, 48.0f, 32.0f, 28.0f },
        { 100, 11.0f, 11.0f, 11.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        root.setSize(c.width, 467);
        EXPECT_FLOAT_EQ(Fonts::getScale(&label), (float) c.width / 1050.0f);
        // Asking from the editor itself must also find root's width, not the editor's own 400.
        EXPECT_FLOAT_EQ(Fonts::getScale(&editor), (float) c.width / 1050.0f);
        EXPECT_FLOAT_EQ(Fonts::makeFont(scheme.fontTitle, &label).getHeight(), c.title);
        EXPECT_FLOAT_EQ(Fonts::makeFont(scheme.fontBody, &panel).getHeight(), c.body);
        EXPECT_FLOAT_EQ(Fonts::makeFont(scheme.fontParameterName, &root).getHeight(), c.parameterName);
    }
}

TEST_F(EditorTree, UnlaidRootGivesScaleOneAndOutsideComponentsUseTheirTopAncestor)
{
    // Before the first layout the root has no width: the editor's own width counts, and with
    // none either the scale is 1.
    root.setSize(0, 0);
    EXPECT_FLOAT_EQ(Fonts::getScale(&label), 400.0f / 1050.0f);
    editor.setSize(0, 0);
    EXPECT_FLOAT_EQ(Fonts::getScale(&label), 1.0f);
    EXPECT_FLOAT_EQ(Fonts::makeFont(Fonts::getScheme().fontTitle, &label).getHeight(), 24.0f);

    // No editor here, so the topmost ancestor decides: 2100 / 1050 = 2. The 10 pixel width of
    // middle must not count.
    juce::Component top, middle, leaf;
    top.addAndMakeVisible(middle);
    middle.addAndMakeVisible(leaf);
    top.setSize(2100, 10);
    middle.setSize(10, 10);
    EXPECT_FLOAT_EQ(Fonts::getScale(&leaf), 2.0f);
    EXPECT_FLOAT_EQ(Fonts::getScale(&top), 2.0f);

    juce::Component alone;
    alone.setSize(525, 10);
    EXPECT_FLOAT_EQ(Fonts::getScale(&alone), 0.5f);
    alone.setSize(0, 10);
    EXPECT_FLOAT_EQ(Fonts::getScale(&alone), 1.0f);
    EXPECT_FLOAT_EQ(Fonts::getScale(nullptr), 1.0f);
}

TEST(Fonts, WeightsPickTheirLatoTypeface)
{
    const struct
    {
        // The weights 7 and -1 match no typeface and fall back to Regular.
        int weight;
        juce::Typeface::Ptr expected;
        const char* style;
    } cases[] = {
        { FontSpec::thin, Fonts::getThinTypeface(), "Thin" },
        { FontSpec::regular, Fonts::getRegularTypeface(), "Regular" },
        { FontSpec::black, Fonts::getBlackTypeface(), "Black" },
        { 7, Fonts::getRegularTypeface(), "Regular" },
        { -1, Fonts::getRegularTypeface(), "Regular" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weight);
        // Stops before the next line dereferences a null typeface.
        ASSERT_NE(c.expected, nullptr);
        EXPECT_EQ(c.expected->getName(), "Lato");
        // A null component means scale 1, so the height stays at 20.
        const auto font = Fonts::makeFont({ 20.0f, c.weight }, nullptr);
        EXPECT_EQ(font.getTypefacePtr(), c.expected);
        EXPECT_EQ(font.getTypefaceStyle(), c.style);
        EXPECT_FLOAT_EQ(font.getHeight(), 20.0f);
    }
    EXPECT_EQ(Fonts::getRegularTypeface(), Fonts::getRegularTypeface());
}

void expectSpec(const FontSpec& spec, float size, int weight)
{
    EXPECT_FLOAT_EQ(spec.size, size);
    EXPECT_EQ(spec.weight, weight);
}

TEST(Fonts, EmbeddedSchemeEqualsTheDefaults)
{
    const auto& scheme = Fonts::getScheme();
    expectSpec(scheme.fontTitle, 24.0f, FontSpec::regular);
    expectSpec(scheme.fontBody, 16.0f, FontSpec::regular);
    expectSpec(scheme.fontParameterName, 14.0f, FontSpec::regular);
    expectSpec(scheme.fontParameterValue, 24.0f, FontSpec::regular);
    expectSpec(scheme.fontButton, 16.0f, FontSpec::regular);
    // The scheme is one shared object, so a reference to it can be kept between calls.
    EXPECT_EQ(&scheme, &Fonts::getScheme());
}

TEST(Fonts, SchemeRowsOverrideOnlyWhatTheySet)
{
    const auto scheme = Fonts::parseScheme(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- sizes at 1050 pixels -->
<FontScheme>
  <Font name="fontTitle" size="30.5" weight="Bold"/>
  <font name="fontBody" size="0" weight="  BLACK "/>
  <Font name="fontParameterName" weight="thin"/>
  <Font name="fontButton" size="12" weight="Thin"/>
  <Font name="fontButton" size="13"/>
  <Font name="FontParameterValue" size="99" weight="black"/>
  <Font name="other" size="99" weight="black"/>
  <Size name="fontParameterValue" size="98" weight="black"/>
</FontScheme>)");

    // "Bold" is not a known weight and gives Regular, and a size of 0 is refused so the default 16
    // stays. Weights are trimmed and matched without regard to case, but row names are matched
    // exactly, which leaves fontParameterValue at 24. A second fontButton row replaces the first
    // entirely: 13 and Regular, not Thin.
    expectSpec(scheme.fontTitle, 30.5f, FontSpec::regular);
    expectSpec(scheme.fontBody, 16.0f, FontSpec::black);
    expectSpec(scheme.fontParameterName, 14.0f, FontSpec::thin);
    expectSpec(scheme.fontParameterValue, 24.0f, FontSpec::regular);
    expectSpec(scheme.fontButton, 13.0f, FontSpec::regular);

    // The cut-off document holds a readable size of 30, yet the title stays at 24: text that does
    // not parse contributes nothing.
    for (auto* text : { "", "<FontScheme><Font name=\"fontTitle\" size=\"30\"", "not xml" })
    {
        SCOPED_TRACE(text);
        const auto defaults = Fonts::parseScheme(text);
        expectSpec(defaults.fontTitle, 24.0f, FontSpec::regular);
        expectSpec(defaults.fontButton, 16.0f, FontSpec::regular);
    }
}
}
