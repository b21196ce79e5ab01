/*
 * Compares two ways of driving the topographic engine and the Euclidean sequencer. One pair of
 * each searches for sixteenths by itself through generate; an identical pair receives the changes
 * found by one common search through generateAt. Over 4000 blocks both pairs get the same
 * settings, resets and positions, and after each block their hits and their internal state must
 * agree, since a difference in state could show up as wrong hits much later.
 */
#include "engine/EuclideanSequencer.h"
#include "engine/StepBoundaries.h"
#include "engine/TopographicEngine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Sources fed one shared search in small batches give what their own searches give, hit for
// hit, and end in the same state, over stretches that jump, restart and change their settings.
namespace
{
// Collects the sample offsets in the block at which a new sixteenth begins, together with the
// number of that sixteenth.
std::vector<SixteenthChange> changesOf(double position, double beatsPerSample, int n)
{
    std::vector<SixteenthChange> changes;
    forEachSixteenthChange(position, beatsPerSample, n, [&](int j, int64_t s) { changes.push_back({ j, s }); });
    return changes;
}

TEST(SharedSixteenths, SourcesFedOneSearchMatchTheirOwnSearch)
{
    constexpr double rate = 48000.0;
    // The same seed for both, so their random sequences start equal.
    TopographicEngine ownTopographic(77), sharedTopographic(77);
    EuclideanSequencer ownEuclidean, sharedEuclidean;
    for (auto* e : { &ownTopographic, &sharedTopographic })
    {
        e->hardware.sampleRate = e->zelt.sampleRate = rate;
        // Randomness is turned up in both modes so that the comparison of generator states below
        // covers engines that use it.
        e->hardware.randomness = e->zelt.chaos = 200;
    }
    for (auto* s : { &ownEuclidean, &sharedEuclidean })
        s->setSampleRate(rate);

    // The fixed seed gives the same run each time, so the block number in a failure message can be
    // reproduced.
    std::mt19937 rng(3);
    double position = 0.0;
    for (int block = 0; block < 4000; ++block)
    {
        const double bpm = 30.0 + (double) (rng() % 970);
        const int n = 1 + (int) (rng() % 2048);
        const uint8_t density = (uint8_t) (rng() % 256);
        // Alternates between the two modes in stretches of 500 blocks, so each engine is also left
        // and entered again with old state.
        const auto mode = (uint8_t) ((block / 500) % 2);
        // Gives 2 to 32 steps, 0 to 32 pulses and a start from 1 to 32. Pulses may exceed steps,
        // which leaves the clamping to setPattern.
        const auto steps = (uint8_t) (2 + rng() % 31), pulses = (uint8_t) (rng() % 33),
                   start = (uint8_t) (1 + rng() % 32);
        for (auto* e : { &ownTopographic, &sharedTopographic })
        {
            e->mode = mode;
            e->hardware.density[block % 3] = e->zelt.density[block % 3] = density;
            // 97, 13 and 89 are different primes, so resets, pattern changes and restarts meet in
            // changing combinations.
            if (block % 97 == 0)
                e->reset();
        }
        for (auto* s : { &ownEuclidean, &sharedEuclidean })
        {
            if (block % 13 == 0)
                s->setPattern(1, steps, pulses, start);
            if (block % 89 == 0)
                s->restart(1);
        }
        // About one block in 50 jumps to a multiple of a seventh of a beat, up to 9, mostly off
        // the sixteenth grid and possibly backwards.
        if (rng() % 50 == 0)
            position = (double) (rng() % 64) / 7.0;

        const double beatsPerSample = bpm / (rate * 60.0);
        std::vector<TopographicHit> ownHits(128), sharedHits(128);
        std::vector<int32_t> ownOffsets(128), sharedOffsets(128);
        ownHits.resize((size_t) ownTopographic.generate(ownHits.data(), 128, n, position, bpm, true));
        ownOffsets.resize((size_t) ownEuclidean.generate(1, ownOffsets.data(), n, position, bpm, true));

        const auto changes = changesOf(position, beatsPerSample, n);
        int topographicCount = 0, euclideanCount = 0;
        // At most 999 BPM and 2048 samples span about 2.84 sixteenths, so a block has up to 4
        // changes. A batch size of 3 splits such a block into 3 and 1, which tests that state
        // carries over between calls.
        for (size_t first = 0; first < changes.size(); first += 3)
        {
            const int count = (int) std::min<size_t>(3, changes.size() - first);
            // Each batch writes behind the hits already stored and gets just the room that is
            // left.
            topographicCount += sharedTopographic.generateAt(
                changes.data() + first, count, sharedHits.data() + topographicCount, 128 - topographicCount);
            euclideanCount += sharedEuclidean.generateAt(1, changes.data() + first, count,
                                                         sharedOffsets.data() + euclideanCount, 128 - euclideanCount);
        }
        sharedHits.resize((size_t) topographicCount);
        sharedOffsets.resize((size_t) euclideanCount);

        ASSERT_EQ(sharedHits.size(), ownHits.size()) << "block " << block;
        for (size_t i = 0; i < ownHits.size(); ++i)
        {
            ASSERT_EQ(sharedHits[i].sampleIndex, ownHits[i].sampleIndex) << "block " << block;
            ASSERT_EQ(sharedHits[i].instrument, ownHits[i].instrument) << "block " << block;
        }
        ASSERT_EQ(sharedOffsets, ownOffsets) << "block " << block;
        // Equal generator states show that both took the same number of draws, even where the hits
        // would not reveal a difference.
        ASSERT_EQ(sharedTopographic.hardware.rng, ownTopographic.hardware.rng);
        ASSERT_EQ(sharedTopographic.zelt.rng, ownTopographic.zelt.rng);
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ(sharedTopographic.hardware.hitKind[k], ownTopographic.hardware.hitKind[k]);
            ASSERT_EQ(sharedTopographic.zelt.hitKind[k], ownTopographic.zelt.hitKind[k]);
        }
        ASSERT_EQ(sharedTopographic.getLastStep(), ownTopographic.getLastStep());
        ASSERT_EQ(sharedEuclidean.getRecord(1).lastStep, ownEuclidean.getRecord(1).lastStep);

        // The next block continues where this one ended unless a jump intervenes, so steps that
        // cross a block border are tested too.
        position += n * beatsPerSample;
    }
}
}
