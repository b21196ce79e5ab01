/*
 * Tests the search that jumps from one sixteenth to the next without looking at the samples
 * between, and the integer rounding helpers. A slow walk over the samples and the standard
 * library's floor and ceil serve as references, and results must match exactly, with no tolerance.
 */
#include "engine/StepBoundaries.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

// The jumps must visit exactly the samples at which a per-sample walk sees a new sixteenth.
TEST(StepBoundaries, VisitsTheSamplesAPerSampleWalkWouldSee)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> position(0.0, 5000.0);
    std::uniform_real_distribution<double> tempo(4.0, 2400.0);
    const double rates[] { 44100.0, 48000.0, 96000.0 };
    const int lengths[] { 1, 32, 480, 4096 };

    for (int round = 0; round < 2000; ++round)
    {
        // Every seventh round starts exactly on a sixteenth, where rounding is most delicate.
        const double start = round % 7 == 0 ? std::floor(position(rng)) / 4.0 : position(rng);
        const double beatsPerSample = tempo(rng) / (rates[round % 3] * 60.0);
        const int n = lengths[round % 4];

        std::vector<std::pair<int, int64_t>> expected;
        for (int j = 0; j < n; ++j)
        {
            // Computed from the start rather than summed up, so no rounding error builds up. The
            // first sample is recorded even in the middle of a sixteenth, because the list is
            // still empty.
            const auto s = (int64_t) std::floor((start + j * beatsPerSample) * 4.0);
            if (expected.empty() || expected.back().second != s)
                expected.emplace_back(j, s);
        }

        std::vector<std::pair<int, int64_t>> visited;
        forEachSixteenthChange(start, beatsPerSample, n, [&](int j, int64_t s) { visited.emplace_back(j, s); });
        ASSERT_EQ(visited, expected) << "start " << start << " beats/sample " << beatsPerSample << " n " << n;
    }
}

TEST(StepBoundaries, IntegerFloorAndCeilMatchTheLibrary)
{
    // A cast to integer cuts toward zero, so negative fractions need a correction: -0.25 must
    // floor to -1 and ceil to 0. The tiny values would vanish if a constant were added before the
    // cast, and 4503599627370495.5 is the largest double with a fractional part.
    const double values[] { 0.0,
                            -0.0,
                            0.25,
                            -0.25,
                            1.0,
                            -1.0,
                            2.5,
                            -2.5,
                            1e-300,
                            -1e-300,
                            3.999999999999999,
                            -3.999999999999999,
                            4503599627370495.5,
                            -4503599627370495.5,
                            1e15 + 0.5,
                            123456.0 };
    for (const double x : values)
    {
        EXPECT_EQ(floorToInt64(x), (int64_t) std::floor(x)) << x;
        EXPECT_EQ(ceilToInt64(x), (int64_t) std::ceil(x)) << x;
    }
}
