/*
 * Checks how a small light flashes and fades, with a clock set by the test and timer callbacks
 * called by hand, so that no test waits for real time. A flash starts at full brightness, takes
 * its length from the tempo and stops its timer once dark. The activity dot and the pattern LED
 * are held to the same fade.
 */
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/PatternLED.h"

#include "WidgetTesting.h"

#include <gtest/gtest.h>

namespace
{
// A light on a hand-driven clock.
template <typename Light>
struct Clocked
{
    Clocked()
    {
        // The lambda holds this, so a Clocked must stay where it was built.
        light.clock = [this] { return now; };
    }

    float brightnessAt(double ms)
    {
        now = ms;
        light.timerCallback();
        return light.brightness;
    }

    double now = 1000.0;
    Light light;
};

TEST(FlashLaw, DurationIsOneSixteenthNeverBelowOneHundredMilliseconds)
{
    // A sixteenth lasts 60000 / bpm / 4 ms: 125 at 120 bpm, exactly 100 at 150, and 50 at 300,
    // which is raised to 100. Zero and negative tempos get the minimum too.
    const std::pair<double, double> cases[] = { { 120.0, 125.0 }, { 60.0, 250.0 }, { 150.0, 100.0 },
                                                { 300.0, 100.0 }, { 0.0, 100.0 },  { -5.0, 100.0 } };
    for (const auto& [bpm, duration] : cases)
        EXPECT_DOUBLE_EQ(FlashLaw::flashDurationMs(bpm), duration) << "bpm " << bpm;
}

TEST(FlashLaw, NormalFlashHoldsForSixTenthsThenFadesToDark)
{
    Clocked<ActivityDot> dot;
    dot.light.flash(120.0);
    EXPECT_DOUBLE_EQ(dot.light.holdMs, 75.0);
    EXPECT_EQ(dot.light.brightness, 1.0f);
    EXPECT_TRUE(dot.light.isTimerRunning());

    // The hold is 0.6 * 125 = 75 ms from 1000. The fade then multiplies by 0.78 per 16 ms and
    // follows elapsed time, not the number of callbacks: at 1371, 296 ms into it, 0.78 to the
    // power 18.5 is about 0.0101. One ms later it is under 0.01 and goes to 0.
    EXPECT_EQ(dot.brightnessAt(1074.0), 1.0f);
    EXPECT_NEAR(dot.brightnessAt(1091.0), 0.78f, 1e-6f);
    EXPECT_NEAR(dot.brightnessAt(1371.0), 0.0101f, 1e-4f);
    EXPECT_TRUE(dot.light.isTimerRunning());

    EXPECT_EQ(dot.brightnessAt(1372.0), 0.0f);
    EXPECT_FALSE(dot.light.isTimerRunning());
}

TEST(FlashLaw, HeldFlashStaysFullForTheWholeDurationThenGoesDarkAtOnce)
{
    Clocked<ActivityDot> dot;
    dot.light.flashWithColour(juce::Colour(0xff3c3c40), 120.0);
    EXPECT_EQ(dot.light.flashColour, juce::Colour(0xff3c3c40));

    EXPECT_EQ(dot.brightnessAt(1124.9), 1.0f);
    EXPECT_TRUE(dot.light.isTimerRunning());
    EXPECT_EQ(dot.brightnessAt(1125.0), 0.0f);
    EXPECT_FALSE(dot.light.isTimerRunning());

    // A normal flash after a held one fades again, in the dot's own colour.
    dot.light.ownColour = juce::Colour(0xffff4757);
    dot.light.flash(120.0);
    EXPECT_EQ(dot.light.flashColour, juce::Colour(0xffff4757));
    // Counted from dot.now because the clock already stands at 1125; 91 is 75 ms of hold and 16 of
    // fade.
    EXPECT_NEAR(dot.brightnessAt(dot.now + 91.0), 0.78f, 1e-6f);
}

TEST(FlashLaw, AFlashWhileFadingRestartsFromFull)
{
    Clocked<ActivityDot> dot;
    dot.light.flash(120.0);
    EXPECT_LT(dot.brightnessAt(1200.0), 0.5f);

    dot.light.flash(120.0);
    EXPECT_EQ(dot.light.brightness, 1.0f);
    EXPECT_TRUE(dot.light.isTimerRunning());
    EXPECT_EQ(dot.brightnessAt(1274.0), 1.0f);
    EXPECT_NEAR(dot.brightnessAt(1291.0), 0.78f, 1e-6f);
}

TEST(FlashLaw, PatternLedPressFlashesForTheMinimumAndReportsInOrder)
{
    Clocked<PatternLED> led;
    juce::StringArray calls;
    led.light.onClick = [&] { calls.add("click " + juce::String(led.light.brightness)); };
    led.light.onPress = [&](const juce::MouseEvent&) { calls.add("press"); };
    led.light.onDrag = [&](const juce::MouseEvent& event) { calls.add("drag " + juce::String(event.y)); };
    led.light.onRelease = [&](const juce::MouseEvent&) { calls.add("release"); };

    // This flash would hold for 150 ms; the press replaces it with one of 100 ms, of which 60 are
    // held.
    led.light.trigger(60.0);
    led.light.mouseDown(zeltvesk::test::mouseAt(led.light, 5, 5));
    EXPECT_DOUBLE_EQ(led.light.holdMs, 60.0);
    EXPECT_EQ(led.brightnessAt(1059.0), 1.0f);
    EXPECT_NEAR(led.brightnessAt(1076.0), 0.78f, 1e-6f);

    led.light.mouseDrag(zeltvesk::test::mouseAt(led.light, 5, 9));
    led.light.mouseUp(zeltvesk::test::mouseAt(led.light, 5, 9));
    // The 1 in "click 1" shows that the flash has begun before onClick runs, and that onClick
    // comes on the press, not on the release.
    EXPECT_EQ(calls, juce::StringArray({ "click 1", "press", "drag 9", "release" }));

    // Both start at the opposite of what is expected, so the call has to write them.
    bool clicks = false, childClicks = true;
    led.light.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_TRUE(clicks);
    EXPECT_FALSE(childClicks);
}
}
