/*
 * Tests the clock that supplies a beat position when it runs by itself. Advancing by samples moves
 * the position while running, stopping freezes it, and a new start returns to beat 0. Tempo is
 * held between 40 and 240 BPM, and a value that is not a number is ignored.
 */
#include "engine/InternalClock.h"

#include <gtest/gtest.h>

#include <limits>

TEST(InternalClock, StartsAtZeroAdvancesAndFreezesWhenStopped)
{
    InternalClock clock;
    clock.setSampleRate(48000.0);
    clock.setBpm(120.0);

    clock.advance(480);
    auto p = clock.getPosition();
    EXPECT_FALSE(p.playing);
    EXPECT_EQ(p.ppq, 0.0);

    clock.setRunning(true);
    EXPECT_TRUE(clock.isRunning());
    // 480 samples at 48 kHz are 0.01 s, which is 0.02 beats at 120 BPM.
    for (int block = 1; block <= 3; ++block)
    {
        clock.advance(480);
        p = clock.getPosition();
        EXPECT_TRUE(p.playing);
        EXPECT_NEAR(p.ppq, 0.02 * block, 1e-12);
        EXPECT_EQ(p.bpm, 120.0);
    }

    clock.setRunning(false);
    clock.advance(480);
    p = clock.getPosition();
    EXPECT_FALSE(p.playing);
    EXPECT_NEAR(p.ppq, 0.06, 1e-12);

    // A new start begins at beat 0 again, at the new tempo.
    clock.setBpm(60.0);
    clock.setRunning(true);
    // Half the tempo gives 0.01 beats; without the return to beat 0 this would read 0.07.
    clock.advance(480);
    EXPECT_NEAR(clock.getPosition().ppq, 0.01, 1e-12);
}

TEST(InternalClock, TempoIsLimitedTo40To240)
{
    const struct
    {
        double in, stored;
    } cases[] { { 300.0, 240.0 }, { 10.0, 40.0 }, { 0.0, 40.0 }, { -5.0, 40.0 }, { 97.5, 97.5 }, { 240.0, 240.0 } };
    for (const auto& c : cases)
    {
        InternalClock clock;
        clock.setBpm(c.in);
        EXPECT_EQ(clock.getPosition().bpm, c.stored) << c.in;
    }
}

TEST(InternalClock, NotANumberKeepsTheTempo)
{
    InternalClock clock;
    clock.setBpm(97.5);
    clock.setBpm(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(clock.getPosition().bpm, 97.5);
}
