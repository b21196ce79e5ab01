/*
 * Checks stored ranges and the arithmetic of the velocity draw. The random part is compared with a
 * std::mt19937 given the same seed, stepped once for each call of next(), so the number of draws
 * and the rounding both count. An extra or missing draw would shift the sequences apart and fail
 * the later comparisons.
 */
#include "engine/VelocityGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(VelocityGenerator, SettersKeepTheirRanges)
{
    VelocityGenerator generator(1u);
    // The low eight bits are kept first and the result is then capped at 127: 300 becomes 44,
    // while -1 becomes 255 and then 127.
    const std::vector<std::pair<int, int>> values { { 0, 0 },    { 57, 57 },  { 127, 127 },    { 200, 127 },
                                                    { 300, 44 }, { -1, 127 }, { 256 + 90, 90 } };
    for (const auto& [in, stored] : values)
    {
        generator.setValue(in);
        EXPECT_EQ(generator.getValue(), stored) << "setValue(" << in << ")";
    }

    generator.setRandomize(150.0f);
    EXPECT_EQ(generator.getRandomize(), 100.0f);
    generator.setRandomize(-5.0f);
    EXPECT_EQ(generator.getRandomize(), 0.0f);
}

TEST(VelocityGenerator, WithoutRandomizeGivesTheValueAndDrawsNothing)
{
    VelocityGenerator generator(7u);
    generator.setValue(120);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(generator.next(), 120);

    // No draw was taken: the first randomized velocity is the twin's first.
    VelocityGenerator twin(7u);
    generator.setRandomize(100.0f);
    twin.setRandomize(100.0f);
    EXPECT_EQ(generator.next(), twin.next());
}

TEST(VelocityGenerator, BlendsTheValueWithARandomVelocity)
{
    for (const float percent : { 100.0f, 50.0f, 12.5f })
    {
        VelocityGenerator generator(42u);
        std::mt19937 reference(42u);
        generator.setValue(0);
        generator.setRandomize(percent);
        bool aboveZero = false;
        for (int i = 0; i < 200; ++i)
        {
            // The top 24 bits of a draw fit a float exactly, so u stays below 1.
            const float u = float(reference() >> 8) / 16777216.0f;
            const int expected = int(127.0f * u * (percent / 100.0f) + 0.0f * (1.0f - percent / 100.0f));
            const int v = generator.next();
            ASSERT_EQ(v, expected) << percent << "% draw " << i;
            aboveZero = aboveZero || v > 0;
        }
        EXPECT_TRUE(aboveZero);
    }

    VelocityGenerator generator(3u);
    std::mt19937 reference(3u);
    generator.setValue(100);
    generator.setRandomize(50.0f);
    for (int i = 0; i < 200; ++i)
    {
        const float u = float(reference() >> 8) / 16777216.0f;
        const int v = generator.next();
        // The cast truncates. At half blend the fixed part is 50 and the random part stays below
        // 63.5, hence the bounds 50 and 113.
        ASSERT_EQ(v, int(127.0f * u * 0.5f + 100.0f * 0.5f));
        ASSERT_GE(v, 50);
        ASSERT_LE(v, 113);
    }
}
}
