/*
 * Drives the small buttons and lights one at a time, without an editor around them. Clicks are
 * made by calling the mouse handlers directly, and the tests then look at the callbacks that ran
 * and at the public state. For the drawing, a widget is rendered at a fixed size with the dark
 * look and probed at chosen pixels, where an expected value of 0 means that nothing was painted.
 * Timer and poll callbacks are also called by hand, so no message loop is needed.
 */
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/DrumIconButton.h"
#include "editor/widgets/LastDrumWord.h"
#include "editor/widgets/PatternLED.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/widgets/TransportButton.h"
#include "editor/widgets/VBRandomResetButton.h"

#include "WidgetTesting.h"

#include <gtest/gtest.h>

namespace
{
using zeltvesk::test::mouseAt;
using zeltvesk::test::pixelNear;
using zeltvesk::test::snapshot;

// These literals have to match the colours that the dark look paints with.
constexpr juce::uint32 darkFill = 0xff313135, darkAccent = 0xff9b74f6, darkHeader = 0xffb0b0b0;

TEST(IconButtons, TransportShowsWhatThePollReportsNotWhatWasClicked)
{
    TransportButton button;
    bool clock = true;
    std::vector<bool> requests;
    button.isPlaying = [&] { return clock; };
    button.onClick = [&](bool play) { requests.push_back(play); };

    button.timerCallback();
    EXPECT_TRUE(button.playing);
    // The click asks for the opposite of the state on display, here a stop, and leaves playing as
    // it is until the next poll.
    button.mouseDown(mouseAt(button, 5, 5));
    EXPECT_EQ(requests, std::vector<bool>({ false }));
    EXPECT_TRUE(button.playing);

    clock = false;
    button.timerCallback();
    EXPECT_FALSE(button.playing);
}

TEST(IconButtons, TransportDrawsPlayInHeaderColourAndStopInAccent)
{
    zeltvesk::test::DarkLook look;
    TransportButton button;

    // 36 x 36: square 32 at (2, 2), centre 18, R = 15.68.
    auto image = snapshot(button, look.lookAndFeel, 36, 36);
    EXPECT_TRUE(pixelNear(image, 18, 18, darkHeader));
    EXPECT_TRUE(pixelNear(image, 18, 11, 0));

    button.playing = true;
    // The state is set directly, so the drawing depends on playing alone and no poll is needed.
    // The probe at (13, 13) requires the stop shape to reach 5 px out from the centre both ways.
    image = snapshot(button, look.lookAndFeel, 36, 36);
    EXPECT_TRUE(pixelNear(image, 18, 18, darkAccent));
    EXPECT_TRUE(pixelNear(image, 13, 13, darkAccent));
    EXPECT_TRUE(pixelNear(image, 18, 8, 0));
}

TEST(IconButtons, SettingsToggleReportsTheNewStateAndLightsWhileOpen)
{
    zeltvesk::test::DarkLook look;
    SettingsButton button;
    std::vector<bool> states;
    button.onClick = [&](bool open) { states.push_back(open); };

    // The two presses start from closed, so they report open and then closed again.
    button.mouseDown(mouseAt(button, 5, 5));
    button.mouseDown(mouseAt(button, 5, 5));
    EXPECT_EQ(states, std::vector<bool>({ true, false }));

    EXPECT_GT(zeltvesk::test::countPixels(snapshot(button, look.lookAndFeel, 48, 48), juce::Colour(darkHeader)), 0);
    // Set without a click: the colour has to follow this flag.
    button.isOpen = true;
    EXPECT_GT(zeltvesk::test::countPixels(snapshot(button, look.lookAndFeel, 48, 48), juce::Colour(darkAccent)), 0);
    // The button is still open here, so the accent colour must remain with both flags set.
    button.updateAvailable = true;
    EXPECT_GT(zeltvesk::test::countPixels(snapshot(button, look.lookAndFeel, 48, 48), juce::Colour(darkAccent)), 0);
}

TEST(IconButtons, RandomResetFlashesItsRimBeforeItsClickRuns)
{
    zeltvesk::test::DarkLook look;
    VBRandomResetButton button;
    bool flashingDuringClick = false;
    // Copies the flag from inside the click, since after mouseDown returns the order of flash and
    // callback could no longer be seen.
    button.onClick = [&] { flashingDuringClick = button.isFlashing; };

    auto image = snapshot(button, look.lookAndFeel, 43, 43);
    EXPECT_TRUE(pixelNear(image, 21, 21, darkFill));
    EXPECT_TRUE(pixelNear(image, 17, 21, darkAccent));
    EXPECT_TRUE(pixelNear(image, 3, 21, darkFill));

    button.mouseDown(mouseAt(button, 21, 21));
    EXPECT_TRUE(flashingDuringClick);
    EXPECT_TRUE(button.isTimerRunning());
    EXPECT_TRUE(pixelNear(snapshot(button, look.lookAndFeel, 43, 43), 3, 21, darkAccent));

    // One callback ends the flash: the flag is cleared, the timer stops and the rim pixel at (3,
    // 21) goes back to the fill colour.
    button.timerCallback();
    EXPECT_FALSE(button.isFlashing);
    EXPECT_FALSE(button.isTimerRunning());
    EXPECT_TRUE(pixelNear(snapshot(button, look.lookAndFeel, 43, 43), 3, 21, darkFill));

    // The reset bar runs through the middle; the dice's middle is empty.
    button.setMode("RESET");
    image = snapshot(button, look.lookAndFeel, 43, 43);
    EXPECT_TRUE(pixelNear(image, 21, 21, darkAccent));
    EXPECT_TRUE(pixelNear(image, 17, 15, darkFill));
    button.setMode("RANDOM");
    EXPECT_TRUE(button.randomMode);
}

TEST(IconButtons, PatternLedIsARingWhenDarkAndAFilledDiscWhenLit)
{
    zeltvesk::test::DarkLook look;
    PatternLED led;
    led.setLedColour(juce::Colour(0xffff4757));

    auto image = snapshot(led, look.lookAndFeel, 72, 58);
    // The centre is (36, 29). The ring passes 9 px above it, and the unlit middle stays unpainted.
    EXPECT_TRUE(pixelNear(image, 36, 20, darkFill));
    EXPECT_TRUE(pixelNear(image, 36, 29, 0));

    led.trigger(120.0);
    image = snapshot(led, look.lookAndFeel, 72, 58);
    EXPECT_TRUE(pixelNear(image, 36, 29, 0xffff4757));
    EXPECT_TRUE(pixelNear(image, 36, 20, 0xffff4757));
    // Twelve pixels above the centre is outside the lit disc, so lighting up must not spread that
    // far.
    EXPECT_TRUE(pixelNear(image, 36, 17, 0));
}

TEST(IconButtons, ActivityDotIsACentredCircleAtItsBrightness)
{
    zeltvesk::test::DarkLook look;
    ActivityDot dot;
    dot.ownColour = juce::Colour(0xff5f9fec);
    // Both start as true so that the check fails unless the dot really turns clicks off.
    bool clicks = true, childClicks = true;
    dot.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks);

    auto image = snapshot(dot, look.lookAndFeel, 30, 10);
    EXPECT_TRUE(pixelNear(image, 15, 5, 0));

    dot.flash(120.0);
    // Overrides the full level that flash() set: 0.5 * 255 = 127.5, which rounds to an alpha of
    // 128. The probe at (8, 5) is 6.5 px left of the centre, beyond a circle that fits into a
    // height of 10.
    dot.brightness = 0.5f;
    image = snapshot(dot, look.lookAndFeel, 30, 10);
    EXPECT_EQ(image.getPixelAt(15, 5).getAlpha(), 128);
    EXPECT_EQ(image.getPixelAt(8, 5).getAlpha(), 0);
}

TEST(IconButtons, DrumIconClicksAndLightsWhileActive)
{
    zeltvesk::test::DarkLook look;
    DrumIconButton button;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.mouseDown(mouseAt(button, 5, 5));
    EXPECT_EQ(clicks, 1);

    // The middle rod runs down the centre line from grid y 14 to 22.
    EXPECT_TRUE(pixelNear(snapshot(button, look.lookAndFeel, 52, 52), 25, 34, darkHeader));
    button.isActive = true;
    EXPECT_TRUE(pixelNear(snapshot(button, look.lookAndFeel, 52, 52), 25, 34, darkAccent));
}

TEST(IconButtons, DrumWordIsSharedByTheWholeProcess)
{
    EXPECT_EQ(lastDrumWord(), "BOOM");
    lastDrumWord() = "TSCH";
    EXPECT_EQ(lastDrumWord(), "TSCH");
    // The word outlives this test, so it is put back for whatever runs later in the same process
    // and expects the initial value.
    lastDrumWord() = "BOOM";
}
}
