/*
 * Checks how a voice clock turns a song position into the position where a block starts: scaled by
 * a ratio, moved by swing, then moved ahead by a tick table, with samples before beat 0 skipped.
 * Every test builds its own clocks, so no state is shared. setRatio and setSwing clamp what they
 * get, while shift is written as a plain field, and computeStep then combines all three.
 */
#include "engine/VoiceClock.h"
#include "engine/params/ClockRatio.h"

#include <gtest/gtest.h>

TEST(VoiceClock, SettersClampAndMultiplierFollowsTheRatio)
{
    // A new clock stands at ratio index 11, the middle of 0 to 22, with no swing and a shift of
    // 63, which adds no ticks. Later tests rely on these defaults.
    VoiceClock clock;
    EXPECT_EQ(clock.ratioIndex, 11);
    EXPECT_EQ(clock.swing, 0.0f);
    EXPECT_EQ(clock.shift, 63.0f);

    clock.setSwing(150.0f);
    EXPECT_EQ(clock.swing, 99.0f);
    clock.setSwing(-150.0f);
    EXPECT_EQ(clock.swing, -99.0f);

    clock.setRatio(40);
    EXPECT_EQ(clock.ratioIndex, 22);
    EXPECT_FLOAT_EQ(clock.getMultiplier(), 10.0f);
    clock.setRatio(-3);
    EXPECT_EQ(clock.ratioIndex, 0);
    EXPECT_FLOAT_EQ(clock.getMultiplier(), 0.1f);
    clock.setRatio(ClockRatio::fromName("/2.5"));
    EXPECT_FLOAT_EQ(clock.getMultiplier(), 0.4f);
}

TEST(VoiceClock, SwingMovesEvenOrOddSixteenths)
{
    struct Case
    {
        float swing;
        const char* ratio;
        double position;
        double expected;
    };
    // With d as a quarter beat times the multiplier, swing moves a step by |swing| / 100 * d / 2:
    // at 50 and x1 that is 0.5 * 0.125 = 0.0625. Positive swing moves even steps and negative
    // swing odd ones, both to a later position.
    const Case cases[] {
        { 50.0f, "x1", 0.0, 0.0625 },    // sixteenth 0: even, moved
        { 50.0f, "x1", 0.25, 0.25 },     // sixteenth 1: odd, kept
        { 50.0f, "x1", 0.2499, 0.2499 }, // within 0.001 of a step counts as the next one
        { -50.0f, "x1", 0.25, 0.3125 },
        { -50.0f, "x1", 0.5, 0.5 },
        { 0.005f, "x1", 0.0, 0.0 },
        { 50.0f, "x1", -0.5, -0.5 },               // never before beat 0
        { 99.0f, "/2", 1.0, 1.0 + 0.99 * 0.0625 }, // d = 0.125 scaled beats
        { 50.0f, "x2", 1.0, 1.0 + 0.5 * 0.25 },    // d = 0.5 scaled beats
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.swing << " " << c.ratio << " " << c.position);
        VoiceClock clock;
        clock.setRatio(ClockRatio::fromName(c.ratio));
        clock.setSwing(c.swing);
        EXPECT_NEAR(clock.applySwing(c.position, clock.getMultiplier()), c.expected, 1e-12);
    }
}

TEST(VoiceClock, EarlyShiftAddsTicksFromTheTable)
{
    EXPECT_EQ(VoiceClock::shiftTicks.front(), 945);
    EXPECT_EQ(VoiceClock::shiftTicks[31], 480);
    EXPECT_EQ(VoiceClock::shiftTicks.back(), 15);

    // Between whole values the ticks are interpolated: 31.5 lies between 480 and 465 and gives
    // 472.5. Past 62 there is no further entry to blend with, so 62.5 keeps 15, while 62.95
    // already gives 0.
    const struct
    {
        float shift;
        double ticks;
    } cases[] { { 0.0f, 945.0 }, { 31.5f, 472.5 }, { 1.25f, 930.0 - 15.0 * 0.25 },
                { 62.0f, 15.0 }, { 62.5f, 15.0 },  { 62.95f, 0.0 },
                { 63.0f, 0.0 },  { 100.0f, 0.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shift);
        VoiceClock clock;
        // Writing the field directly bypasses any setter, so 100 reaches computeStep as a value
        // beyond the table.
        clock.shift = c.shift;
        const auto step = clock.computeStep({ 4.0, 120.0, true, 480 }, 48000.0, 480);
        EXPECT_NEAR(step.startPosition, 4.0 + c.ticks / 1920.0, 1e-12);
        EXPECT_DOUBLE_EQ(step.scaledPpq, 4.0);
        EXPECT_EQ(step.skipSamples, 0);
    }
}

TEST(VoiceClock, ComputeStepScalesThenSwingsThenShifts)
{
    VoiceClock clock;
    clock.setRatio(ClockRatio::fromName("/2"));
    clock.setSwing(50.0f);
    clock.shift = 0.0f;
    // Swing has to see the position before the shift is added: 1.0 + 945/1920 = 1.4921875 would
    // fall in step 11, which is odd and would stay unmoved.
    const auto step = clock.computeStep({ 2.0, 120.0, true, 256 }, 48000.0, 256);
    EXPECT_DOUBLE_EQ(step.scaledPpq, 1.0);
    EXPECT_DOUBLE_EQ(step.scaledBpm, 60.0);
    EXPECT_TRUE(step.playing);
    // 1.0 scaled beat is sixteenth 8 (d = 0.125): moved by 0.5 * 0.0625, then 945 ticks early.
    EXPECT_NEAR(step.startPosition, 1.0 + 0.03125 + 945.0 / 1920.0, 1e-12);
}

TEST(VoiceClock, SkipsSamplesBeforeBeatZero)
{
    VoiceClock clock;
    // At 120 BPM and 48000 Hz a beat lasts 24000 samples, so 0.01 beat is 240 samples.
    auto step = clock.computeStep({ -0.01, 120.0, true, 480 }, 48000.0, 480);
    EXPECT_EQ(step.skipSamples, 240);
    EXPECT_NEAR(step.startPosition, 0.0, 1e-12);

    // A whole beat would need 24000 samples; the skip is capped at the block's 480.
    step = clock.computeStep({ -1.0, 120.0, true, 480 }, 48000.0, 480);
    EXPECT_EQ(step.skipSamples, 480);
    EXPECT_LT(step.startPosition, 0.0);

    // An early shift can pull a negative position over beat 0: nothing to skip.
    clock.shift = 0.0f;
    step = clock.computeStep({ -0.25, 120.0, true, 480 }, 48000.0, 480);
    EXPECT_EQ(step.skipSamples, 0);
    EXPECT_NEAR(step.startPosition, -0.25 + 945.0 / 1920.0, 1e-12);

    // Or leave it short of beat 0 by part of a sample: the skip rounds up, never starting early.
    step = clock.computeStep({ -0.5, 120.0, true, 480 }, 48000.0, 480);
    EXPECT_EQ(step.skipSamples, 188); // -0.5 + 945/1920 = -1/128 beat, 187.5 samples
    // Skipping 188 samples instead of 187.5 lands half a sample past beat 0.
    EXPECT_NEAR(step.startPosition, 0.5 / 24000.0, 1e-12);

    // Without a sample rate nothing can be skipped.
    step = VoiceClock {}.computeStep({ -0.01, 120.0, true, 480 }, 0.0, 480);
    EXPECT_EQ(step.skipSamples, 0);
    EXPECT_DOUBLE_EQ(step.startPosition, -0.01);
}
