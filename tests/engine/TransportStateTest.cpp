/*
 * Checks how play state, tempo and beat position are taken from the internal clock or from the
 * host once per block. Each update compares the new state with the previous block and raises a
 * restart flag for all three voices on a start, a stop or a jump in the host's position. These
 * flags are cleared by whoever acts on them, so the tests do it by hand before they look for the
 * next event. The stopped flag instead falls by itself at the next update.
 */
#include "engine/TransportState.h"
#include "engine/InternalClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void set(bool playing, juce::Optional<double> ppq, juce::Optional<double> bpm = 120.0)
    {
        PositionInfo info;
        info.setIsPlaying(playing);
        info.setPpqPosition(ppq);
        // An omitted bpm argument means 120. To act as a host that reports no tempo, a test has to
        // pass an empty value explicitly.
        info.setBpm(bpm);
        position = info;
    }
};

// Tests use this to show that no flag is up and allRestart to show that all are, so a flag raised
// for only some voices fails either way.
bool anyRestart(const TransportState& t) { return t.restart[0] || t.restart[1] || t.restart[2]; }
bool allRestart(const TransportState& t) { return t.restart[0] && t.restart[1] && t.restart[2]; }

// What the voice step does after it restarted the voices.
void clearRestarts(TransportState& t) { t.restart[0] = t.restart[1] = t.restart[2] = false; }
}

TEST(TransportState, InternalClockStartRunAndStop)
{
    InternalClock clock;
    clock.setSampleRate(48000.0);
    TransportState t;
    t.sampleRate = 48000.0;
    t.useInternalClock = true;
    t.clock = &clock;

    // A stopped clock on a fresh state is no transition, so nothing is flagged.
    t.update(nullptr, 480);
    EXPECT_FALSE(t.playing);
    EXPECT_FALSE(anyRestart(t));

    clock.setRunning(true);
    t.update(nullptr, 480);
    EXPECT_TRUE(t.playing);
    EXPECT_TRUE(allRestart(t));
    // The position is read after the clock has moved on: 480 samples are 0.01 s, or 0.02 beat at
    // 120 bpm, already in the first running block.
    EXPECT_NEAR(t.ppq, 0.02, 1e-12);
    EXPECT_EQ(t.bpm, 120.0);
    EXPECT_EQ(t.blockLength, 480);
    clearRestarts(t);

    t.update(nullptr, 480);
    EXPECT_NEAR(t.ppq, 0.04, 1e-12);
    EXPECT_FALSE(anyRestart(t));

    clock.setRunning(false);
    t.update(nullptr, 480);
    EXPECT_FALSE(t.playing);
    EXPECT_TRUE(t.stopped);
    EXPECT_TRUE(allRestart(t));
    clearRestarts(t);

    t.update(nullptr, 480);
    EXPECT_FALSE(t.stopped); // only in the block of the stop
    EXPECT_FALSE(anyRestart(t));
    // A stopped clock holds its position instead of returning to 0.
    EXPECT_NEAR(t.ppq, 0.04, 1e-12);
}

TEST(TransportState, HostPositionJumps)
{
    FakePlayHead host;
    TransportState t;
    t.sampleRate = 44100.0;

    // The first block of a song at ppq 0: no jump can be judged from it.
    host.set(true, 0.0);
    t.update(&host, 512);
    EXPECT_TRUE(allRestart(t)); // the start
    clearRestarts(t);
    // 0 to 7 would be far beyond the jump limit, but a previous position of 0 is not used for a
    // prediction.
    host.set(true, 7.0);
    t.update(&host, 512);
    EXPECT_FALSE(anyRestart(t));

    host.set(true, 10.0);
    t.update(&host, 512);
    clearRestarts(t); // 7 -> 10 is a jump
    // 512 samples at 44.1 kHz and 120 bpm are 0.02322 beat, so this is just where the previous
    // block leads.
    host.set(true, 10.023219955);
    t.update(&host, 512);
    EXPECT_FALSE(anyRestart(t));
    EXPECT_DOUBLE_EQ(t.ppq, 10.023219955);

    host.set(true, 12.0);
    t.update(&host, 512);
    EXPECT_TRUE(allRestart(t));
    EXPECT_FALSE(t.stopped);
    EXPECT_DOUBLE_EQ(t.ppq, 12.0);
    clearRestarts(t);

    // Moving backwards by more than 1/32 beat is a jump too; within it is not.
    host.set(true, 11.9);
    t.update(&host, 512);
    EXPECT_TRUE(allRestart(t));
    clearRestarts(t);
    // Only 0.03 beat off the predicted 11.9232, just inside the limit. It also shows that
    // predictions continue from the new place after a jump.
    host.set(true, 11.9 + 0.0232 + 0.03);
    t.update(&host, 512);
    EXPECT_FALSE(anyRestart(t));
}

TEST(TransportState, ChangingBlockLengthsAreNoJump)
{
    // Hosts split blocks: the position is predicted from the previous block's own length.
    FakePlayHead host;
    TransportState t;
    t.sampleRate = 44100.0;
    const double beatsPerSample = 120.0 / (44100.0 * 60.0);
    const int lengths[] { 64, 4096, 32, 2048, 17, 4096 };

    // Starts away from 0, since a position of 0 would leave the second block unjudged.
    double ppq = 4.0;
    host.set(true, ppq);
    t.update(&host, lengths[0]);
    clearRestarts(t);
    for (int i = 1; i < 6; ++i)
    {
        // With the current block's length instead, block 1 would be predicted 4096 samples ahead,
        // 0.186 beat, while the host moved only 64 samples, and a false jump would follow.
        ppq += lengths[i - 1] * beatsPerSample;
        host.set(true, ppq);
        t.update(&host, lengths[i]);
        EXPECT_FALSE(anyRestart(t)) << "block " << i;
    }
}

TEST(TransportState, HostStartStopAndTempo)
{
    FakePlayHead host;
    TransportState t;

    host.set(false, 0.0, 90.0);
    t.update(&host, 256);
    EXPECT_FALSE(t.playing);
    EXPECT_FALSE(anyRestart(t));
    // Tempo is taken over while the host is stopped, too.
    EXPECT_EQ(t.bpm, 90.0);

    host.set(true, 0.0, 90.0);
    t.update(&host, 256);
    EXPECT_TRUE(t.playing);
    EXPECT_TRUE(allRestart(t));
    clearRestarts(t);

    host.set(false, 3.0, 90.0);
    t.update(&host, 256);
    EXPECT_TRUE(t.stopped);
    EXPECT_TRUE(allRestart(t));
    clearRestarts(t);

    host.set(false, 3.0, 90.0);
    t.update(&host, 256);
    EXPECT_FALSE(t.stopped);
    EXPECT_FALSE(anyRestart(t));

    // Tempo and position that the host leaves out keep their last values.
    host.set(true, {}, {});
    t.update(&host, 256);
    EXPECT_EQ(t.bpm, 90.0);
    EXPECT_EQ(t.ppq, 3.0);
    EXPECT_TRUE(t.playing);

    // Values that are not finite count as left out.
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // Were such a value stored, it would spoil every later prediction, because arithmetic on
        // it gives no finite result again.
        host.set(true, bad, bad);
        t.update(&host, 256);
        EXPECT_EQ(t.bpm, 90.0);
        EXPECT_EQ(t.ppq, 3.0);
    }

    // A play head without a position changes nothing.
    clearRestarts(t);
    host.position = {};
    t.update(&host, 256);
    EXPECT_TRUE(t.playing);
    EXPECT_FALSE(anyRestart(t));
    EXPECT_EQ(t.blockLength, 256);
}

TEST(TransportState, NoPlayHeadPlaysWithoutRestarts)
{
    TransportState t;
    for (int block = 0; block < 3; ++block)
    {
        // With neither clock nor play head the state counts as playing from the first block, yet
        // this is not treated as a start, unlike a host that begins to play.
        t.update(nullptr, 512);
        EXPECT_TRUE(t.playing);
        EXPECT_FALSE(anyRestart(t));
        EXPECT_FALSE(t.stopped);
    }
    EXPECT_EQ(t.bpm, 120.0);
    EXPECT_EQ(t.ppq, 0.0);
}

TEST(TransportState, SetPlayingRaisesFlagsOnlyOnTransitions)
{
    TransportState t;
    // A new state counts as not playing, so this call changes nothing and must stay silent.
    t.setPlaying(false);
    EXPECT_FALSE(anyRestart(t));
    t.setPlaying(true);
    EXPECT_TRUE(allRestart(t));
    clearRestarts(t);
    t.setPlaying(true);
    EXPECT_FALSE(anyRestart(t));
    t.setPlaying(false);
    EXPECT_TRUE(t.stopped);
    EXPECT_TRUE(allRestart(t));
    EXPECT_FALSE(t.previousPlaying);
}
