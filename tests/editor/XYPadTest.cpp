/*
 * Drives the pad and its animation by hand and compares the results with numbers worked out from a
 * 174 px square. The fixture stops the animation's timer and replaces the pad's clock, so ripples
 * and dots change only when a test calls for it and time passes only when it changes `nowMs`.
 * Mouse positions go in through the pad and come out as parameter values in the host, while
 * parameter changes made in the host move the handle. Ripples and dots live in arrays filled
 * through a running index, which the tests read to see what was spawned.
 */
#include "editor/XYPadComponent.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zeltvesk::test;

namespace
{
// The pad as the window lays it out at 1050 x 467: 174 px square, handle radius 9.6.
struct XYPadFixture : ::testing::Test
{
    // The pad is built from the host's parameters and tree, so the host must be declared before
    // it. Members are destroyed in reverse order, so the pad also goes before the look and the
    // host.
    ParameterHost host;
    ThemedLookAndFeel lookAndFeel;
    XYPadComponent pad { host.parameter("topographic_x"), host.parameter("topographic_y"), host.tree };
    double nowMs = 1000.0;

    XYPadFixture()
    {
        pad.setLookAndFeel(&lookAndFeel);
        pad.setBounds(0, 0, 174, 174);
        pad.handleRadius = 9.6f;
        pad.animation.baseRadius = 9.6f;
        pad.animation.stopTimer();
        // Reads `nowMs` at each call through the captured fixture, so a test moves time by
        // assigning to it.
        pad.clock = [this] { return nowMs; };
    }

    ~XYPadFixture() override { pad.setLookAndFeel(nullptr); }

    // A burst takes three ring slots. The count holds for up to 15 bursts, as the sixteenth brings
    // the index back to 0.
    int burstsSoFar() const { return pad.animation.nextRipple / 3; }
};
}

TEST_F(XYPadFixture, MousePositionMapsOntoTheParameterGridClampedAndUpIsLarger)
{
    struct Case
    {
        float px, py;
        float x, y;
    };
    // The handle's centre can travel 174 - 2 * 9.6 = 154.8 px, so x is (px - 9.6) / 154.8 * 255,
    // rounded and clamped to 0..255. For y the direction is reversed: 164.4 px gives 0 and 9.6 px
    // gives 255.
    const Case cases[] {
        { 87.0f, 87.0f, 128.0f, 128.0f },                                     // 127.5 both ways: halves go up
        { 3.0f, 0.0f, 0.0f, 255.0f },                                         // left edge inside the radius, very top
        { 9.6f, 164.4f, 0.0f, 0.0f },     { 400.0f, -50.0f, 255.0f, 255.0f }, // dragged outside keeps clamped values
        { 164.4f, 300.0f, 255.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        pad.setPositionFromMouse({ c.px, c.py });
        EXPECT_EQ(host.value("topographic_x"), c.x) << c.px << "," << c.py;
        EXPECT_EQ(host.value("topographic_y"), c.y) << c.px << "," << c.py;
        EXPECT_EQ(pad.xValue, c.x);
        EXPECT_EQ(pad.yValue, c.y);
    }
}

TEST_F(XYPadFixture, PadWithoutRoomForTheHandleLeavesTheParametersAlone)
{
    // Two radii of 9.6 need 19.2 px, so a side of 19 or 10 px leaves no travel to divide by.
    // Neither parameter may then change, not even the one whose side still has 174 px.
    for (auto size : { juce::Point<int>(19, 174), juce::Point<int>(174, 10) })
    {
        pad.setSize(size.x, size.y);
        pad.setPositionFromMouse({ 5.0f, 5.0f });
        EXPECT_EQ(host.value("topographic_x"), 45.0f);
        EXPECT_EQ(host.value("topographic_y"), 220.0f);
    }
}

TEST_F(XYPadFixture, HandleFollowsTheParametersFromTheStart)
{
    // Nothing has been set or clicked yet, so these values can only come from the parameters'
    // state when the pad was built.
    EXPECT_EQ(pad.xValue, 45.0f);
    EXPECT_EQ(pad.yValue, 220.0f);
    host.set("topographic_x", 200.0f);
    EXPECT_EQ(pad.xValue, 200.0f);
}

TEST_F(XYPadFixture, PressDragAndReleaseWriteInsideOneGestureAndBurstRipplesEvery100Ms)
{
    // Counts gesture starts and ends on the x parameter, so a drag that opened a gesture for each
    // write would show up as more than one.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int begins = 0, ends = 0;
        void parameterValueChanged(int, float) override {}
        void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
    } gestures;
    host.parameter("topographic_x").addListener(&gestures);

    pad.mouseDown(mouseAt(pad, { 40.0f, 40.0f }));
    EXPECT_EQ(burstsSoFar(), 1);
    // Drags come every 16 ms up to t = 240. The first one past 100 ms is t = 112, and after the
    // second burst too little time is left for a third.
    for (int t = 16; t <= 250; t += 16)
    {
        nowMs = 1000.0 + t;
        pad.mouseDrag(mouseAt(pad, { 40.0f + (float) t * 0.2f, 40.0f }));
    }
    EXPECT_EQ(burstsSoFar(), 3); // at about 100 and 200 ms
    // x = 90 would map to 132, while the last drag at 88 gives 129, so the value check below can
    // tell whether the release wrote.
    pad.mouseUp(mouseAt(pad, { 90.0f, 40.0f }));
    // The release bursts at once, though less than 100 ms have passed since the burst before it.
    EXPECT_EQ(burstsSoFar(), 4);
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    // The release writes nothing: the last drag at 40 + 240 * 0.2 = 88 stands.
    EXPECT_EQ(host.value("topographic_x"), std::lround((88.0 - 9.6) / 154.8 * 255.0));

    // With the timer stopped the rings still have the values they were spawned with, and the four
    // bursts fill just 12 slots, so slot 0 is still the first ring of the press.
    const auto& first = pad.animation.ripples[0];
    EXPECT_TRUE(first.active);
    EXPECT_FLOAT_EQ(first.maxRadius, 174.0f * 0.35f);
    EXPECT_FLOAT_EQ(first.radius, 9.6f * 0.3f);
    EXPECT_EQ(first.colour.getARGB(), ColorScheme::getDarkScheme().accent.getARGB());
    EXPECT_FLOAT_EQ(pad.animation.ripples[2].alpha, 0.26f);
    EXPECT_FLOAT_EQ(pad.animation.ripples[2].radius, 9.6f * 0.3f + 16.0f);

    // The listener is a local and the host outlives it, so it must be taken off before the test
    // body ends.
    host.parameter("topographic_x").removeListener(&gestures);
}

TEST_F(XYPadFixture, RippleRingOverwritesTheOldestBurst)
{
    for (int i = 0; i < 16; ++i)
        pad.animation.spawnRipples((float) i, 1.0f);
    // 16 bursts of three rings fill all 48 slots, which wraps the index to 0.
    EXPECT_EQ(pad.animation.nextRipple, 0);
    // The seventeenth burst takes slots 0 to 2. Slot 3 keeps the second burst, whose x is 1.
    pad.animation.spawnRipples(99.0f, 1.0f);
    EXPECT_EQ(pad.animation.ripples[0].x, 99.0f);
    EXPECT_EQ(pad.animation.ripples[3].x, 1.0f);
}

TEST_F(XYPadFixture, NothingSpawnsWhenDisabledOrBeforeLayout)
{
    auto& animation = pad.animation;
    animation.enabled = false;
    animation.spawnRipples(10.0f, 10.0f);
    animation.addNote(0, 100, 0.0);
    // Enabled again, so that the empty size alone has to stop the next two calls.
    animation.enabled = true;
    pad.setSize(0, 0);
    animation.spawnRipples(10.0f, 10.0f);
    animation.addNote(0, 100, 0.0);
    EXPECT_EQ(animation.nextRipple, 0);
    EXPECT_EQ(animation.nextDot, 0);
}

TEST_F(XYPadFixture, StepFractionFollowsBlendAndStepsWithRoundedNonNegativeSteps)
{
    struct Case
    {
        float blend;
        float steps;
        double ppq;
        float f;
    };
    // k is ppq * 4 rounded to a whole sixteenth. It is wrapped into 0..steps - 1, also when
    // negative, and divided by steps - 1, so the last step gives exactly 1. A position that is not
    // a number gives 0.
    const Case cases[] {
        { 0.5f, 5.0f, 1.75, 0.5f },           // k 7 -> 7 mod 5 = 2 of 4
        { 0.5f, 5.0f, -0.25, 1.0f },          // k -1 -> 4 of 4
        { 0.5f, 16.0f, 2.25, 0.6f },          // k 9 of 15
        { 0.0f, 5.0f, 2.25, 0.6f },           // blend 0: a 16-step bar whatever the steps
        { 0.0f, 16.0f, 0.125, 1.0f / 15.0f }, // 0.5 sixteenth rounds away from zero
        { 0.0f, 16.0f, -0.125, 1.0f },        { 0.0f, 16.0f, 536870912.25, 1.0f / 15.0f }, // k = 2^31 + 1 needs 64 bits
        { 0.0f, 16.0f, std::nan(""), 0.0f },
    };
    for (const auto& c : cases)
    {
        // Voice 1 reads the `sn_` parameters, as voice 0 reads `bd_` and voice 2 `hh_`.
        host.set("sn_engine_probability", c.blend);
        host.set("sn_euclidean_steps", c.steps);
        EXPECT_FLOAT_EQ(pad.animation.getStepFraction(1, c.ppq), c.f) << c.blend << " " << c.steps << " " << c.ppq;
    }
}

TEST_F(XYPadFixture, NotesDropDarkenedDotsOnTheVoiceLanesWithVelocityRipples)
{
    auto& animation = pad.animation;
    host.set("bd_engine_probability", 0.5f);
    host.set("bd_euclidean_steps", 5.0f);

    const juce::uint32 dotColours[3] { 0xffb6323e, 0xff4371a8, 0xffb5903e };
    // The lanes lie at a quarter, a half and three quarters of the 174 px height.
    const float lanes[3] { 43.5f, 87.0f, 130.5f };
    for (int v = 0; v < 3; ++v)
    {
        animation.addNote(v, v == 0 ? 127 : 0, 1.75);
        const auto& dot = animation.dots[(size_t) v];
        EXPECT_TRUE(dot.active);
        EXPECT_EQ(dot.colour.getARGB(), dotColours[v]);
        EXPECT_FLOAT_EQ(dot.y, lanes[v]);
        // The size is the same for velocity 127 and velocity 0; velocity shows in the ripples
        // alone.
        EXPECT_FLOAT_EQ(dot.size, 4.8f);
    }
    // Dots keep a margin of 8 % of the width on both sides. Voice 0 has 5 steps, so step 7 wraps
    // to 2 of 4 and lands at x = 87; voice 1 was left at its defaults and shows 7 of 15.
    EXPECT_FLOAT_EQ(animation.dots[0].x, 0.08f * 174.0f + (174.0f - 0.16f * 174.0f) * 0.5f);
    EXPECT_FLOAT_EQ(animation.dots[1].x, 0.08f * 174.0f + (174.0f - 0.16f * 174.0f) * 7.0f / 15.0f);

    // Velocity 127 on voice 0, velocity 0 on voice 1.
    EXPECT_FLOAT_EQ(animation.ripples[0].speed, 3.0f);
    // The largest radius runs from 0.15 of the width at velocity 0 to half of it, 87 px, at
    // velocity 127.
    EXPECT_FLOAT_EQ(animation.ripples[0].maxRadius, 87.0f);
    EXPECT_FLOAT_EQ(animation.ripples[1].alpha, 0.38f);
    // Slots 3 to 5 belong to the second note, so even velocity 0 spawns its three rings.
    EXPECT_FLOAT_EQ(animation.ripples[3].speed, 2.0f);
    EXPECT_FLOAT_EQ(animation.ripples[3].maxRadius, 0.15f * 174.0f);
    EXPECT_FLOAT_EQ(animation.ripples[5].alpha, 0.156f);
    EXPECT_EQ(animation.ripples[0].colour.getARGB(), ColorScheme::getDarkScheme().bd.getARGB());

    // There are three voices, 0 to 2. Other numbers are ignored, and the index stays at 3 from the
    // notes above.
    animation.addNote(3, 100, 0.0);
    animation.addNote(-1, 100, 0.0);
    EXPECT_EQ(animation.nextDot, 3);
}

TEST_F(XYPadFixture, DotHoldsThreeTicksThenFadesInThree)
{
    auto& animation = pad.animation;
    animation.addNote(0, 100, 0.0);
    const float expected[] { 1.0f, 1.0f, 1.0f, 2.0f / 3.0f, 1.0f / 3.0f };
    for (float alpha : expected)
    {
        animation.timerCallback();
        EXPECT_TRUE(animation.dots[0].active);
        EXPECT_NEAR(animation.dots[0].alpha, alpha, 1e-6f);
    }
    // The sixth tick would take alpha from 1/3 to 0, so the dot is switched off instead.
    animation.timerCallback();
    EXPECT_FALSE(animation.dots[0].active);
}

TEST_F(XYPadFixture, PaintsFrameHandleAndNoteDots)
{
    host.set("hh_engine_probability", 0.5f);
    host.set("hh_euclidean_steps", 5.0f);
    pad.animation.addNote(2, 100, 1.75); // f 0.5: (87, 130.5)
    // One tick is still within the hold, so the dot is painted at full alpha and its pixel can be
    // compared exactly.
    pad.animation.timerCallback();

    const auto image = pad.createComponentSnapshot(pad.getLocalBounds(), true, 1.0f);
    const auto& dark = ColorScheme::getDarkScheme();
    EXPECT_EQ(pixelAt(image, 130, 60), dark.background.getARGB());
    EXPECT_EQ(pixelAt(image, 87, 0), dark.border.getARGB());
    EXPECT_EQ(pixelAt(image, 0, 87), dark.border.getARGB());
    // Defaults x 45, y 220 put the handle centre near (36.9, 31.0).
    EXPECT_EQ(pixelAt(image, 36, 30), dark.accent.getARGB());
    EXPECT_EQ(pixelAt(image, 87, 130), 0xffb5903eu);
}

TEST_F(XYPadFixture, RipplesAtALargeScaleStayInsideTheRoundedCorners)
{
    // 48 rings across a 213 px pad drawn at 1.25 made JUCE's path clip copy overlapping memory
    // (seen under AddressSanitizer); a ring through the corner shows that the rounding still clips.
    pad.setBounds(0, 0, 213, 213);
    auto& animation = pad.animation;
    // Paints the animation without the pad behind it onto a transparent image, so a pixel that the
    // clip leaves out keeps alpha 0. The extra pixel covers the fraction: 213 * 1.25 = 266.25
    // rounds to 266.
    const auto paintAtScale = [&animation](float scale) {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(213 * scale) + 1, juce::roundToInt(213 * scale) + 1,
                          true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        animation.paintEntireComponent(g, false);
        return image;
    };
    // Centres run from -20 to 232 in both directions, so some rings cross the edges of the pad.
    for (int k = 0; k < XYPadAnimation::numRipples; ++k)
        animation.ripples[(size_t) k] = { (float) (k * 37 % 253) - 20.0f,
                                          (float) (k * 53 % 253) - 20.0f,
                                          (float) (k * 7 % 200) + 0.64f,
                                          100.0f,
                                          1.5f,
                                          0.8f,
                                          0.01f,
                                          juce::Colours::red,
                                          true };
    // The image is not checked; this paint only has to finish without a memory error.
    paintAtScale(1.25f);

    for (auto& ripple : animation.ripples)
        ripple.active = false;
    animation.ripples[0] = { 1.0f, 1.0f, 1.0f, 100.0f, 1.5f, 1.0f, 0.01f, juce::Colours::red, true };
    const auto corner = paintAtScale(1.0f);
    EXPECT_EQ(corner.getPixelAt(0, 0).getAlpha(), 0);
    // Red here proves that the ring was drawn, so the empty corner pixel comes from the clip.
    EXPECT_GT(corner.getPixelAt(2, 2).getRed(), 0);
}
