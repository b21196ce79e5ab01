#include "engine/UnitRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The unit draw of the minimal-standard generator, written out against a plain engine.
float referenceDraw(std::minstd_rand& engine)
{
    for (;;)
    {
        const auto x = static_cast<uint64_t>(engine()) - 1;
        if (x <= 127ull * (1ull << 24) - 1)
            return static_cast<float>(std::floor(double(x) / 127.0) / 16777216.0);
    }
}

TEST(UnitRandom, FollowsTheRejectionFormulaAndStaysBelowOne)
{
    UnitRandom random(20240601u);
    std::minstd_rand reference(20240601u);
    for (int i = 0; i < 100000; ++i)
    {
        const float u = random.next();
        ASSERT_EQ(u, referenceDraw(reference)) << "draw " << i;
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(UnitRandom, RejectsTheTopOfTheGeneratorRange)
{
    // Find a seed whose first output lies above the accepted range: that draw must be skipped.
    uint32_t seed = 1;
    for (;; ++seed)
    {
        std::minstd_rand probe(seed);
        if (probe() - 1 > 127ull * (1ull << 24) - 1)
            break;
    }
    std::minstd_rand reference(seed);
    reference();
    const auto second = static_cast<uint64_t>(reference()) - 1;
    ASSERT_LE(second, 127ull * (1ull << 24) - 1);

    UnitRandom random(seed);
    EXPECT_EQ(random.next(), static_cast<float>(double(second / 127) / 16777216.0));
}

TEST(UnitRandom, SeedIsTakenModuloTheModulusWithZeroAsOne)
{
    UnitRandom zero(0u), one(1u), modulus(2147483647u);
    for (int i = 0; i < 8; ++i)
    {
        const float expected = one.next();
        EXPECT_EQ(zero.next(), expected);
        EXPECT_EQ(modulus.next(), expected);
    }
}

TEST(UnitRandom, StepMatchesTheLibraryGeneratorAcrossTheStateRange)
{
    // Where the folded sum needs its subtraction, and where it does not, up to the largest state.
    std::minstd_rand sweep(7u);
    std::vector<uint32_t> states { 1u, 2u, 44488u, 44489u, 1073741823u, 1073741824u, 2147483645u, 2147483646u };
    for (int i = 0; i < 100000; ++i)
        states.push_back((uint32_t) sweep());
    for (const auto state : states)
    {
        std::minstd_rand reference(state);
        ASSERT_EQ(minimalStandardStep(state), (uint32_t) reference()) << "state " << state;
    }
}

TEST(UnitRandom, FollowsThePublishedMinimalStandardSequence)
{
    // x(n+1) = 48271 x(n) mod (2^31 - 1) from 1; its 10000th value is 399268537.
    uint32_t state = 1;
    std::vector<uint32_t> firstFive;
    for (int i = 1; i <= 10000; ++i)
    {
        state = minimalStandardStep(state);
        if (i <= 5)
            firstFive.push_back(state);
    }
    EXPECT_EQ(firstFive, (std::vector<uint32_t> { 48271u, 182605794u, 1291394886u, 1914720637u, 2078669041u }));
    EXPECT_EQ(state, 399268537u);

    // The unit draws of the first three: floor((x - 1) / 127) steps of 2^-24.
    UnitRandom random(1u);
    for (const float steps : { 380.0f, 1437840.0f, 10168463.0f })
        EXPECT_EQ(random.next(), steps / 16777216.0f);
}

TEST(MersenneUnit, TakesTheTop24Bits)
{
    // The published MT19937 outputs for the seed 5489: the first is 3499211612, the 10000th
    // 4123659995; their top 24 bits are 13668795 and 16108046.
    std::mt19937 generator(5489u);
    EXPECT_EQ(mersenneUnit(generator), 13668795.0f / 16777216.0f);
    for (int i = 2; i < 10000; ++i)
        generator();
    EXPECT_EQ(mersenneUnit(generator), 16108046.0f / 16777216.0f);
}
}
