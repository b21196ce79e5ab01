/*
 * Checks that the look-and-feels take over a colour scheme and draw popup rows and knobs from it.
 * The drawing tests render into an image in memory and read single pixels from it. The knob tests
 * draw through one slider of the fixture, which gets a value and a look-and-feel for each image.
 */
#include "editor/look/BipolarKnobLookAndFeel.h"
#include "editor/look/CustomComboBoxLookAndFeel.h"
#include "editor/look/PatternKnobLookAndFeel.h"
#include "library/ThemeColourIds.h"

#include "WidgetTesting.h"

#include <gtest/gtest.h>

namespace
{
using zeltvesk::test::pixelNear;

TEST(LookAndFeels, ThemeReachesPaletteAndColourTable)
{
    VeskLookAndFeel lookAndFeel;
    EXPECT_TRUE(lookAndFeel.palette == ColorScheme());
    EXPECT_EQ(lookAndFeel.findColour(ThemeColourIds::accentColourId), juce::Colour(0xff000000));

    const auto& light = ColorScheme::getLightScheme();
    lookAndFeel.setColourScheme(light);
    EXPECT_TRUE(lookAndFeel.palette == light);
    // The theme ids run in the order of the scheme's slots, starting at the background; an id
    // inserted or moved on one side only would pair the colours wrongly.
    for (int slot = 0; slot < ColorScheme::numColours; ++slot)
        EXPECT_EQ(lookAndFeel.findColour(ThemeColourIds::backgroundColourId + slot), light.getColour(slot)) << slot;
}

TEST(LookAndFeels, PopupMenuRowsAreFlat)
{
    CustomComboBoxLookAndFeel lookAndFeel;
    lookAndFeel.setColourScheme(ColorScheme::getDarkScheme());
    EXPECT_EQ(lookAndFeel.getPopupMenuBorderSize(), 1);

    int width = 0, height = 0;
    // The long text does not widen the row, and a standard height of 0 gives 20, while 24 is
    // passed on even for a separator.
    lookAndFeel.getIdealPopupMenuItemSize("a long entry of the menu", false, 0, width, height);
    EXPECT_EQ(width, 60);
    EXPECT_EQ(height, 20);
    lookAndFeel.getIdealPopupMenuItemSize("x", true, 24, width, height);
    EXPECT_EQ(height, 24);

    juce::Image image(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(image);
    lookAndFeel.drawPopupMenuItem(g, { 0, 0, 40, 20 }, false, true, false, false, false, "", "", nullptr, nullptr);
    // This row is a separator and highlighted at once, and still gets the plain highlight fill.
    // The texts are empty so that no glyph can cover a probe.
    lookAndFeel.drawPopupMenuItem(g, { 0, 20, 40, 20 }, true, true, true, false, false, "", "", nullptr, nullptr);
    EXPECT_TRUE(pixelNear(image, 5, 5, ColorScheme::darken(juce::Colour(0xff313135), 0.1f).getARGB(), 0));
    EXPECT_TRUE(pixelNear(image, 5, 25, ColorScheme::darken(juce::Colour(0xff3c3c40), 0.06f).getARGB(), 0));
}

// A 60 x 60 knob over the default rotary travel.
class Knob : public ::testing::Test
{
protected:
    juce::Image draw(juce::LookAndFeel& lookAndFeel, double proportion)
    {
        slider.setRange(0.0, 1.0);
        slider.setValue(proportion);
        slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(voice));
        slider.setLookAndFeel(&lookAndFeel);
        slider.setBounds(0, 0, 60, 60);
        auto image = slider.createComponentSnapshot(slider.getLocalBounds());
        // The slider outlives the look-and-feel, which is a local of the test, so the link is cut
        // before returning.
        slider.setLookAndFeel(nullptr);
        return image;
    }

    // Probes on the value circle (r = 24 around (30, 30)) at a clockwise angle from 12 o'clock.
    static juce::Point<int> onArc(float degrees)
    {
        // At 45 degrees both offsets are 16.97, which gives pixel (46, 13). Image y grows
        // downwards, hence the minus.
        const float a = juce::degreesToRadians(degrees);
        return { static_cast<int>(std::floor(30.0f + std::sin(a) * 24.0f)),
                 static_cast<int>(std::floor(30.0f - std::cos(a) * 24.0f)) };
    }

    bool arcAt(const juce::Image& image, float degrees)
    {
        const auto p = onArc(degrees);
        // Red alone tells the arc apart: the voice colour has 0xff there, while the dark colours
        // around it stay far below 0xc0.
        return image.getPixelAt(p.x, p.y).getRed() > 0xc0;
    }

    static constexpr juce::uint32 voice = 0xffff4757;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F(Knob, OneSidedArcGrowsFromTheStart)
{
    PatternKnobLookAndFeel lookAndFeel;
    lookAndFeel.setColourScheme(ColorScheme::getDarkScheme());

    auto image = draw(lookAndFeel, 0.0);
    EXPECT_TRUE(pixelNear(image, 30, 14, 0xff313135));
    EXPECT_TRUE(pixelNear(image, 30, 5, 0xff101010));
    EXPECT_FALSE(arcAt(image, 0.0f));

    image = draw(lookAndFeel, 1.0);
    // The default travel runs from -144 to 144 degrees, so a full arc covers all three probes.
    for (const float degrees : { -90.0f, 0.0f, 90.0f })
        EXPECT_TRUE(arcAt(image, degrees)) << degrees;
}

TEST_F(Knob, BipolarArcGrowsOutOfTheMiddle)
{
    BipolarKnobLookAndFeel lookAndFeel;
    lookAndFeel.setColourScheme(ColorScheme::getDarkScheme());

    // 0.5005 lies 0.0005 * 288 = 0.14 degrees off the middle, too little to reach either probe. At
    // 0.8 the arc ends at 86.4 degrees and at 0.2 at -86.4, each past the probe on its own side.
    auto image = draw(lookAndFeel, 0.5005);
    EXPECT_FALSE(arcAt(image, -45.0f));
    EXPECT_FALSE(arcAt(image, 45.0f));

    image = draw(lookAndFeel, 0.8);
    EXPECT_TRUE(arcAt(image, 45.0f));
    EXPECT_FALSE(arcAt(image, -45.0f));

    image = draw(lookAndFeel, 0.2);
    EXPECT_TRUE(arcAt(image, -45.0f));
    EXPECT_FALSE(arcAt(image, 45.0f));

    // The property replaces the slider's value for the arc: the value below is 0.2, yet the arc is
    // the one of 0.8.
    slider.getProperties().set("modArcProportion", 0.8);
    image = draw(lookAndFeel, 0.2);
    EXPECT_TRUE(arcAt(image, 45.0f));
    EXPECT_FALSE(arcAt(image, -45.0f));
}
}
