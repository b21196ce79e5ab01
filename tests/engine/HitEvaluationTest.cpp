/*
 * Checks how a hit is let through or dropped, first by `passesProbability` on the pre gates alone
 * and then by `evaluateHit`, which combines the post gates, solo, the velocity generator and an
 * optional bender into one decision. Seeded generators make each outcome repeatable. Some tests
 * compare generators with twins of the same seed, to show how many draws a decision takes.
 */
#include "engine/HitEvaluation.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
HitGates preGates(float probability, bool mute = false) { return { probability, mute }; }

HitGates postGates(float probability)
{
    HitGates gates;
    gates.postProbability = probability;
    return gates;
}

TEST(PassesProbability, GateFollowsThePercentage)
{
    // The fixed seed gives the same count on each run. The tolerance of 0.03 is 300 hits, six
    // standard deviations for 10000 even draws.
    UnitRandom random(11u);
    int passed = 0;
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_EQ(passesProbability(preGates(100.0f), random), 0);
        ASSERT_EQ(passesProbability(preGates(0.0f), random), 1);
        const auto r = passesProbability(preGates(50.0f), random);
        passed += r == 0 ? 1 : 0;
    }
    EXPECT_NEAR(passed / 10000.0, 0.5, 0.03);
    // Mute has its own code, 2, and wins even at 100 percent.
    EXPECT_EQ(passesProbability(preGates(100.0f, true), random), 2);
}

TEST(PassesProbability, ComparesAgainstOneUnitDrawTimes100)
{
    // Seeded with 1, the minimal-standard generator gives 48271, 182605794, 1291394886,
    // 1914720637, 2078669041: unit draws floor((x - 1) / 127) / 2^24 of 380, 1437840, 10168463,
    // 15076540 and 16367472 steps, that is 0.00226, 8.570, 60.609, 89.863 and 97.558 percent.
    const struct
    {
        float probability;
        uint8_t expected;
    } draws[] { { 0.01f, 0 }, { 8.5f, 1 }, { 60.7f, 0 }, { 89.8f, 1 }, { 97.6f, 0 } };
    // One generator serves all the rows. Each probability lies within 0.1 of its draw, and a hit
    // passes when the draw is below it: 8.570 is not below 8.5, but 60.609 is below 60.7. A call
    // that took no draw or two would shift the rows after it.
    UnitRandom random(1u);
    for (const auto& d : draws)
        EXPECT_EQ(passesProbability(preGates(d.probability), random), d.expected) << d.probability;
}

struct DecisionCase
{
    const char* name;
    HitGates gates;
    bool anySolo;
    int velocityValue;
    bool bendDown; // 1n weight -1 at the bar start (factor ~0.365)
    // Code, velocity and marker. A hit that does not play reports 0 for the last two, even when
    // its gates carry marker 9.
    HitDecision expected;
};

TEST(EvaluateHit, DecisionCodes)
{
    auto gates = [](float post, bool mute = false, bool solo = false, uint8_t marker = 0) {
        HitGates g;
        g.postProbability = post;
        g.postMute = mute;
        g.postSolo = solo;
        g.marker = marker;
        return g;
    };
    // A velocity of 0 from the generator and one bent to 0 have different codes. At the factor of
    // about 0.365, velocity 1 becomes 0.365 and is cut to 0, while 100 becomes 36.
    const std::vector<DecisionCase> cases {
        { "play", gates(100.0f, false, false, 9), false, 57, false, { HitDecision::play, 57, 9 } },
        { "probability 0",
          gates(0.0f, false, false, 9),
          false,
          57,
          false,
          { HitDecision::droppedByProbability, 0, 0 } },
        { "muted", gates(100.0f, true), false, 57, false, { HitDecision::muted, 0, 0 } },
        { "other voice soloed", gates(100.0f), true, 57, false, { HitDecision::notSoloed, 0, 0 } },
        { "soloed itself", gates(100.0f, false, true), true, 57, false, { HitDecision::play, 57, 0 } },
        { "velocity 0", gates(100.0f), false, 0, false, { HitDecision::zeroVelocity, 0, 0 } },
        { "bent to 0", gates(100.0f), false, 1, true, { HitDecision::bentToZero, 0, 0 } },
        { "bent down", gates(100.0f), false, 100, true, { HitDecision::play, 36, 0 } },
    };

    for (const auto& c : cases)
    {
        // Built anew for each row, so no draw or slider carries over to the next case.
        UnitRandom random(3u);
        VelocityGenerator velocity(4u);
        velocity.setValue(c.velocityValue);
        AccentBender bender;
        if (c.bendDown)
            bender.setSlider(0, -1.0f);
        bender.setTransport(0.0, 120.0, 48000.0);

        const auto d = evaluateHit(c.gates, c.anySolo, velocity, &bender, 0, random);
        EXPECT_EQ(d.code, c.expected.code) << c.name;
        EXPECT_EQ(d.velocity, c.expected.velocity) << c.name;
        EXPECT_EQ(d.marker, c.expected.marker) << c.name;
    }
}

TEST(EvaluateHit, WithoutBenderTheGeneratorsVelocityPlays)
{
    UnitRandom random(3u);
    VelocityGenerator velocity(4u);
    // The same velocity that the downward bend above turns into 0.
    velocity.setValue(1);
    const auto d = evaluateHit(postGates(100.0f), false, velocity, nullptr, 0, random);
    EXPECT_EQ(d.code, HitDecision::play);
    EXPECT_EQ(d.velocity, 1);
}

TEST(EvaluateHit, ADroppedHitTakesOneDrawAndLeavesTheVelocityGeneratorAlone)
{
    // `reference` and `twin` start from the same seeds and are advanced by hand, once for each
    // draw the calls are expected to take.
    UnitRandom random(8u), reference(8u);
    VelocityGenerator velocity(21u), twin(21u);
    velocity.setRandomize(100.0f);
    twin.setRandomize(100.0f);

    const auto dropped = evaluateHit(postGates(0.0f), false, velocity, nullptr, 0, random);
    ASSERT_EQ(dropped.code, HitDecision::droppedByProbability);
    reference.next();

    const auto played = evaluateHit(postGates(100.0f), false, velocity, nullptr, 0, random);
    reference.next();
    // The twin's first value must match the played hit, which shows that the dropped one took
    // nothing from the velocity generator.
    const int expected = twin.next();
    // With 0 the hit would not be played, and the checks below would fail for another reason.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(played.code, HitDecision::play);
    EXPECT_EQ(played.velocity, expected);
    // Equal next values show that the two calls took exactly one draw each.
    EXPECT_EQ(random.next(), reference.next());
}

TEST(EvaluateHit, PostProbabilityFiftyPlaysAboutHalf)
{
    UnitRandom random(17u);
    VelocityGenerator velocity(1u);
    // A fixed velocity above 0 leaves the probability as the only reason for a drop.
    velocity.setValue(120);
    int played = 0;
    for (int i = 0; i < 10000; ++i)
        played += evaluateHit(postGates(50.0f), false, velocity, nullptr, 0, random).code == HitDecision::play;
    EXPECT_NEAR(played / 10000.0, 0.5, 0.03);
}
}
