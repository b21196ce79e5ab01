/*
 * Tests how pulses spread over a number of steps become sample offsets inside an audio block. The
 * first tests call the fill and rotate functions directly on flag arrays; the rest drive a
 * sequencer, whose records take clamped settings, carry a changed mark until the flags are rebuilt
 * and remember the last step between blocks. The fixture sets 48 kHz and a pulse on each of 32
 * steps, so that timing can be checked apart from the pattern.
 */
#include "engine/EuclideanSequencer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
std::vector<int> pulsesOf(const uint8_t* flags, int size)
{
    std::vector<int> result;
    for (int i = 0; i < size; ++i)
        if (flags[i] == 1)
            result.push_back(i);
    return result;
}

struct PatternCase
{
    uint8_t steps, pulses, start;
    std::vector<int> expected;
};

TEST(EuclideanPattern, FillAndRotateGiveTheExpectedPulses)
{
    // start counts from 1, so 1 means no rotation and 3 moves the pulses two steps on: 0, 4, 8, 12
    // become 2, 6, 10, 14. With 8 steps a start of 10 turns by 9 mod 8 = 1.
    const std::vector<PatternCase> cases {
        { 16, 4, 1, { 0, 4, 8, 12 } },
        { 16, 4, 3, { 2, 6, 10, 14 } },
        { 8, 3, 1, { 0, 3, 6 } },
        { 8, 3, 2, { 1, 4, 7 } },
        { 8, 3, 10, { 1, 4, 7 } }, // start wraps modulo steps
        { 5, 2, 1, { 0, 3 } },
        { 16, 0, 1, {} },
        { 16, 16, 1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { 4, 9, 3, { 0, 1, 2, 3 } }, // pulses beyond steps fill only the steps
        { 32, 32, 1,
          [] {
              std::vector<int> all;
              for (int i = 0; i < 32; ++i)
                  all.push_back(i);
              return all;
          }() },
    };

    for (const auto& c : cases)
    {
        std::array<uint8_t, 32> flags;
        // The filler is neither 0 nor 1, so a flag the functions leave untouched is not counted as
        // a pulse.
        flags.fill(7);
        fillEuclideanPattern(flags.data(), 32, c.steps, c.pulses);
        rotateEuclideanPattern(flags.data(), 32, c.start, c.steps);
        EXPECT_EQ(pulsesOf(flags.data(), 32), c.expected)
            << "steps " << int(c.steps) << " pulses " << int(c.pulses) << " start " << int(c.start);
    }
}

TEST(EuclideanPattern, RotationLeavesFlagsBeyondStepsAlone)
{
    std::array<uint8_t, 32> flags {};
    // Rotation covers the first 8 flags: the pulse at 0 goes to 2, while the one at 20 must stay.
    flags[0] = 1;
    flags[20] = 1;
    rotateEuclideanPattern(flags.data(), 32, 3, 8);
    EXPECT_EQ(pulsesOf(flags.data(), 32), (std::vector<int> { 2, 20 }));
}

TEST(EuclideanSequencer, SetPatternClampsAndMarksOnlyRealChanges)
{
    EuclideanSequencer sequencer;
    sequencer.setPattern(0, 16, 8, 7);
    sequencer.rebuildPattern(0);
    ASSERT_FALSE(sequencer.getRecord(0).changed);

    sequencer.setPattern(0, 5, 8, 7);
    // Held by reference, so the checks below see the record as later calls leave it.
    const auto& record = sequencer.getRecord(0);
    EXPECT_EQ(record.steps, 5);
    EXPECT_EQ(record.pulses, 5);
    EXPECT_EQ(record.start, 5);
    EXPECT_TRUE(record.changed);

    sequencer.rebuildPattern(0);
    // The request clamps to 5, 5, 5 again, which equals what is stored, so no rebuild is asked
    // for.
    sequencer.setPattern(0, 5, 8, 7);
    EXPECT_FALSE(record.changed);

    // The lower limits are 2 steps and a start of 1.
    sequencer.setPattern(0, 1, 0, 0);
    EXPECT_EQ(record.steps, 2);
    EXPECT_EQ(record.start, 1);
    sequencer.setPattern(0, 200, 0, 1);
    EXPECT_EQ(record.steps, 32);
}

class EuclideanGenerate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sequencer.setSampleRate(48000.0);
        sequencer.setPattern(0, 32, 32, 1);
        sequencer.restart(0);
    }

    EuclideanSequencer sequencer;
    // The slot beyond maxHits is a guard for the overflow test.
    std::array<int32_t, EuclideanSequencer::maxHits + 1> offsets {};
};

TEST_F(EuclideanGenerate, OneSecondAt120BpmGivesEightSixteenthsFromSampleZero)
{
    // A beat at 120 BPM is 24000 samples and a sixteenth 6000. The step at sample 48000 lies just
    // past the block and belongs to the next one.
    const int count = sequencer.generate(0, offsets.data(), 48000, 0.0, 120.0, true);
    ASSERT_EQ(count, 8);
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(offsets[(size_t) k], 6000 * k);
}

TEST_F(EuclideanGenerate, BlockBordersNeitherRepeatNorLoseSteps)
{
    std::vector<int> absolute;
    const double beatsPerSample = 120.0 / (48000.0 * 60.0);
    // 500 divides 6000, so the sixteenths fall on block starts, where a step could be counted in
    // both blocks or in neither.
    for (int blockStart = 0; blockStart < 48000; blockStart += 500)
    {
        const int count = sequencer.generate(0, offsets.data(), 500, blockStart * beatsPerSample, 120.0, true);
        for (int k = 0; k < count; ++k)
            absolute.push_back(blockStart + offsets[(size_t) k]);
    }
    EXPECT_EQ(absolute, (std::vector<int> { 0, 6000, 12000, 18000, 24000, 30000, 36000, 42000 }));
}

TEST_F(EuclideanGenerate, RestartEvaluatesTheCurrentStepAgain)
{
    ASSERT_EQ(sequencer.generate(0, offsets.data(), 100, 0.0, 120.0, true), 1);
    // The same sixteenth is still current, so its step counts as handled until restart makes the
    // sequencer forget it.
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 100, 0.0, 120.0, true), 0);
    sequencer.restart(0);
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 100, 0.0, 120.0, true), 1);
}

TEST_F(EuclideanGenerate, NothingWhenStoppedOrInvalid)
{
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 48000, 0.0, 120.0, false), 0);
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 48000, 0.0, 0.0, true), 0);
    EXPECT_EQ(sequencer.generate(3, offsets.data(), 48000, 0.0, 120.0, true), 0);
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 1000, -1.0, 120.0, true), 0); // wholly before beat 0

    sequencer.setSampleRate(0.0);
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 48000, 0.0, 120.0, true), 0);
}

TEST_F(EuclideanGenerate, NeverStoresMoreThan128Offsets)
{
    // 48 seconds at 999 BPM hold about 3197 sixteenths, far beyond the 128 slots; the guard value
    // shows that writing stops in time.
    sequencer.setSampleRate(1000.0);
    offsets.back() = -7;
    EXPECT_EQ(sequencer.generate(0, offsets.data(), 48000, 0.0, 999.0, true), EuclideanSequencer::maxHits);
    EXPECT_EQ(offsets.back(), -7);
}

TEST_F(EuclideanGenerate, ChangedPatternIsRebuiltBeforeUse)
{
    // This marks the record as changed; without a rebuild inside generate, the old full pattern
    // would give 8 hits.
    sequencer.setPattern(0, 16, 4, 3);
    const int count = sequencer.generate(0, offsets.data(), 48000, 0.0, 120.0, true);
    ASSERT_EQ(count, 2); // steps 2 and 6 within the first 8 sixteenths
    EXPECT_EQ(offsets[0], 12000);
    EXPECT_EQ(offsets[1], 36000);
    EXPECT_FALSE(sequencer.getRecord(0).changed);
}
}
