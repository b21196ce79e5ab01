/*
 * Checks the overlay's layout arithmetic, its placement inside an editor area and its stepping
 * through real presets. The stepping test wires the arrow callbacks to a processor's preset
 * manager: a click loads another preset, and showForPreset has to run again before the title and
 * arrow states are compared. The colour test instead hangs the overlay under a parent with its own
 * look.
 */
#include "overlays/TutorialOverlay.h"
#include "editor/look/VeskLookAndFeel.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/PresetManager.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TutorialOverlay, AreasScaleWithTheWidth)
{
    TutorialOverlay overlay;
    overlay.setSize(300, 200);
    // At width 300 the margin is 9 and the side 21, so the right-hand areas start at 300 - 9 - 21
    // = 270 and the lower ones at 200 - 9 - 21 = 170.
    EXPECT_EQ(overlay.closeArea.getBounds(), juce::Rectangle<int>(270, 9, 21, 21));
    EXPECT_EQ(overlay.previousArea.getBounds(), juce::Rectangle<int>(9, 170, 21, 21));
    EXPECT_EQ(overlay.nextArea.getBounds(), juce::Rectangle<int>(270, 170, 21, 21));
    EXPECT_EQ(overlay.viewport.getBounds(), juce::Rectangle<int>(9, 34, 282, 132));
}

TEST(TutorialOverlay, TheBoxStaysInsideTheEditor)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        TutorialOverlay::Box box;
        juce::Rectangle<int> expected;
    };
    // Limits apply before fractions are dropped: 0.4 of 467 is 186.8, so the third box starts at
    // 280.2, cut to 280, not at 467 - 186 = 281. An oversized width shrinks to 1050, which forces
    // x to 0.
    const Case cases[] = {
        { { 0.5f, 0.2f, 0.3f, 0.4f }, { 525, 93, 315, 186 } },
        { { 2.0f, -1.0f, 1e30f, 0.5f }, { 0, 0, 1050, 233 } },
        { { 0.9f, 0.9f, 0.3f, 0.4f }, { 735, 280, 315, 186 } },
        { { nan, nan, nan, nan }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TutorialOverlay::placeBox(c.box, 1050, 467), c.expected);
}

TEST(TutorialOverlay, DescriptionFillsTheViewportAndFallsBackToTwoHundredWide)
{
    TutorialOverlay overlay;
    overlay.setSize(400, 300);
    overlay.text = "One line.";
    // Assigning the text lays nothing out, so the layout is run by hand here.
    overlay.resized();
    EXPECT_EQ(overlay.description.getHeight(), overlay.viewport.getMaximumVisibleHeight());
    EXPECT_EQ(overlay.description.getWidth(), overlay.viewport.getMaximumVisibleWidth() - 10);

    overlay.setSize(40, 300);
    EXPECT_EQ(overlay.description.getWidth(), 200);
}

TEST(TutorialOverlay, ArrowsStepThroughTheTutorialCategory)
{
    zeltvesk::test::useFreshDataRoot();
    CorvaneZeltVeskProcessor processor;
    ASSERT_NE(processor.presetManager, nullptr);
    auto& presets = *processor.presetManager;

    juce::Component root;
    root.setSize(1050, 467);
    TutorialOverlay overlay;
    root.addChildComponent(overlay);
    overlay.onPrevious = [&] { presets.loadPreviousPreset(); };
    overlay.onNext = [&] { presets.loadNextPreset(); };
    const auto show = [&] { overlay.showForPreset(presets, { 0.1f, 0.1f, 0.4f, 0.5f }); };

    ASSERT_TRUE(TutorialOverlay::loadWelcomePreset(presets));
    show();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.title, "00 - WELCOME TO THE TUTORIAL");
    EXPECT_EQ(overlay.text, presets.description);
    EXPECT_FALSE(overlay.previousEnabled);
    // Both start true, so a false can only come from the call below.
    bool clicks = true, childClicks = true;
    overlay.previousArea.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_TRUE(overlay.nextEnabled);

    overlay.nextArea.onClick();
    show();
    EXPECT_TRUE(overlay.title.startsWith("01 - "));
    EXPECT_TRUE(overlay.previousEnabled);

    overlay.previousArea.onClick();
    show();
    EXPECT_EQ(overlay.title, "00 - WELCOME TO THE TUTORIAL");

    ASSERT_TRUE(presets.loadPresetByName("99 - THANK YOU", TutorialOverlay::tutorialCategory));
    show();
    EXPECT_TRUE(overlay.previousEnabled);
    // Next wraps from the last preset to the first, whereas previous is disabled on the first.
    overlay.nextArea.onClick();
    show();
    EXPECT_EQ(overlay.title, "00 - WELCOME TO THE TUTORIAL");

    overlay.closeArea.onClick();
    EXPECT_FALSE(overlay.isVisible());
}

TEST(TutorialOverlay, ShowingTakesTheScrollBarColourFromTheParentsLook)
{
    auto scheme = ColorScheme::getDarkScheme();
    scheme.border = juce::Colour(0x80405060);
    VeskLookAndFeel look;
    look.setColourScheme(scheme);
    juce::Component root;
    root.setLookAndFeel(&look);
    TutorialOverlay overlay;
    root.addChildComponent(overlay);

    // addChildComponent left the overlay hidden, so this is a real change of visibility.
    overlay.setVisible(true);
    EXPECT_EQ(overlay.viewport.getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId),
              juce::Colour(0x80415161));
    root.removeChildComponent(&overlay);
    root.setLookAndFeel(nullptr);
}
