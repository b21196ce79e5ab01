/*
 * Checks icon shapes by drawing them in white on a transparent image and probing single pixels,
 * then checks the button and separator colours of a whole painted overlay. Probe points are given
 * in icon units and scaled by the same factor as the drawing, so they stay readable next to the
 * icon's outline.
 */
#include "overlays/BrowserIcons.h"
#include "tests/overlays/BrowserTestSupport.h"

namespace zeltvesk::test
{
namespace
{
constexpr float k = 4.0f;

// 96 pixels at scale 4 hold 24 icon units each way. The image starts out cleared, so alpha alone
// tells whether something was drawn.
juce::Image drawAtScaleFour(const IconPaths& icon)
{
    juce::Image image(juce::Image::ARGB, 96, 96, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    BrowserIcons::draw(g, icon, 0.0f, 0.0f, k);
    return image;
}

// The point (12, 21) reads pixel (48, 84). Alpha from 20 to 200 satisfies neither this nor
// clear(), so a probe on a blurred edge fails both ways.
bool coloured(const juce::Image& image, float u, float v)
{
    return image.getPixelAt(static_cast<int>(u * k), static_cast<int>(v * k)).getAlpha() > 200;
}

bool clear(const juce::Image& image, float u, float v)
{
    return image.getPixelAt(static_cast<int>(u * k), static_cast<int>(v * k)).getAlpha() < 20;
}
}

TEST(BrowserIcons, SaveHasStemAndBaseWithAGapBetween)
{
    const auto image = drawAtScaleFour(BrowserIcons::save());
    for (float v = 3.0f; v <= 17.0f; v += 1.0f)
        EXPECT_TRUE(coloured(image, 12.0f, v)) << "stem at " << v;
    for (float u = 5.0f; u <= 19.0f; u += 1.0f)
        EXPECT_TRUE(coloured(image, u, 21.0f)) << "base at " << u;
    EXPECT_TRUE(clear(image, 12.0f, 19.0f));
}

TEST(BrowserIcons, DieDotsAreFilledAndItsCornerIsTighterThanTheCheckBox)
{
    const auto die = drawAtScaleFour(BrowserIcons::die());
    for (const float u : { 8.0f, 16.0f })
        for (const float v : { 8.0f, 12.0f, 16.0f })
            EXPECT_TRUE(coloured(die, u, v)) << u << ", " << v;
    EXPECT_TRUE(clear(die, 12.0f, 12.0f));
    // 3.3 units land on pixel 13, close enough to the corner for its rounding to decide whether
    // the pixel is covered.
    EXPECT_TRUE(coloured(die, 3.3f, 3.3f));

    const auto box = drawAtScaleFour(BrowserIcons::checkBox(false));
    EXPECT_TRUE(clear(box, 3.3f, 3.3f));
}

TEST(BrowserIcons, OnlyTheFilledStarCoversItsCentre)
{
    EXPECT_TRUE(coloured(drawAtScaleFour(BrowserIcons::starFilled()), 12.0f, 12.0f));
    EXPECT_TRUE(clear(drawAtScaleFour(BrowserIcons::starOutline()), 12.0f, 12.0f));
}

TEST(BrowserIcons, OverlayPaintsDisabledAndEnabledButtonsAndSeparators)
{
    BrowserRig f;
    f.open();
    ASSERT_FALSE(f.overlay.openButton.isEnabled());
    const auto image = f.snapshot();

    // A disabled button uses the border colour, brightened; finding no primary text colour in its
    // bounds shows that it isn't painted as enabled.
    const auto disabled = ColorScheme::brighten(f.colour(ThemeColourIds::borderColourId), 0.12f);
    const auto primary = f.colour(ThemeColourIds::textPrimaryColourId);
    EXPECT_GT(countInside(image, f.overlay.openButton.getBounds(), disabled), 5);
    EXPECT_EQ(countInside(image, f.overlay.openButton.getBounds(), primary), 0);
    EXPECT_GT(countInside(image, f.overlay.saveAsButton.getBounds(), primary), 5);

    const auto fill = f.colour(ThemeColourIds::fillColourId).getARGB();
    // The lines sit one pixel before the columns, which start at x 137, 365 and 593 in a 1050 by
    // 467 layout; 820 ends the third. Likewise y 63 is the row above the columns' top at 64.
    for (const int x : { 136, 364, 592, 820 })
        EXPECT_TRUE(pixelNear(image, x, 440, fill, 0)) << "separator at " << x;
    EXPECT_TRUE(pixelNear(image, 500, 63, fill, 0));
}
}
