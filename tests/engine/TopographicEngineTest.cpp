#include "engine/TopographicEngine.h"
#include "engine/params/ChaosType.h"
#include "engine/DrumMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
constexpr int samplesPerStep = 6000; // a sixteenth at 120 bpm and 48 kHz

// A node takes 96 bytes, 32 steps for each of three instruments: node 1, instrument 2, step 4 is
// byte 96 + 64 + 4 = 164.
int storedLevel(int node, int instrument, int step) { return drumMapNodes[node * 96 + instrument * 32 + step]; }

// One voice's engine as the processor sets it up: both sets alike, only its own density.
TopographicEngine makeEngine(uint32_t seed, ChaosType mode, int voice, uint8_t density, uint8_t chaos, uint8_t x = 45,
                             uint8_t y = 220)
{
    TopographicEngine e(seed);
    // Both sets get the same values, so a test can change the mode, or compare the modes, without
    // setting anything again.
    e.mode = (uint8_t) mode;
    e.hardware.x = e.zelt.x = x;
    e.hardware.y = e.zelt.y = y;
    e.hardware.density[voice] = e.zelt.density[voice] = density;
    e.hardware.randomness = e.zelt.chaos = chaos;
    e.hardware.sampleRate = e.zelt.sampleRate = sampleRate;
    return e;
}

// Runs the engine from beat 0 over the given number of steps and returns the steps that hit.
std::vector<int> hitSteps(TopographicEngine& e, int steps, int instrument)
{
    std::vector<TopographicHit> out(128);
    std::vector<int> result;
    for (int s = 0; s < steps; ++s)
    {
        // A quarter of a beat is exactly samplesPerStep samples here, so every call covers one
        // step and s is the step of its hits. The engine is not reset first: its last step and
        // random state carry over.
        const int n = e.generate(out.data(), (int) out.size(), samplesPerStep, s * 0.25, bpm, true);
        for (int i = 0; i < n; ++i)
            if (out[(size_t) i].instrument == instrument)
                result.push_back(s);
    }
    return result;
}

std::minstd_rand reference(uint32_t seed)
{
    // The generator only multiplies modulo 2147483647, so a state of 0 would stay 0 forever; 1
    // takes its place.
    const uint32_t s = seed % 2147483647u;
    return std::minstd_rand(s == 0 ? 1u : s);
}
}

TEST(TopographicEngine, MixedLevelsAtTheDefaultPosition)
{
    // Neither 45 nor 220 is a multiple of 64, so the position lies between nodes in both
    // directions and these numbers pin the whole blend. Later tests rely on them.
    const int expected[3][8] {
        { 247, 0, 4, 0, 172, 0, 97, 0 },
        { 16, 0, 127, 0, 22, 0, 49, 0 },
        { 215, 0, 107, 13, 239, 13, 142, 0 },
    };
    for (int k = 0; k < 3; ++k)
        for (int step = 0; step < 8; ++step)
        {
            EXPECT_EQ(TopographicEngine::readMapLevel(step, k, 45, 220), expected[k][step]) << k << " " << step;
            EXPECT_EQ(TopographicEngine::readMapLevel(step + 32, k, 45, 220), expected[k][step]); // step mod 32
        }
}

TEST(TopographicEngine, NodeCornersReadTheNodeScaledTwice)
{
    // Stops at 3 because 64 * 4 does not fit in the uint8_t coordinate. The last row and column of
    // nodes are reached by blending only.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                for (int step = 0; step < 32; ++step)
                {
                    const int stored = storedLevel(drumMapNodeIndex[i][j], k, step);
                    // On a node the blend weight is 255 out of 256 per axis, and each division
                    // cuts down: 255 becomes 254, then 253. A single combined division could round
                    // differently.
                    const int expected = (stored * 255 / 256) * 255 / 256;
                    ASSERT_EQ(TopographicEngine::readMapLevel(step, k, (uint8_t) (64 * i), (uint8_t) (64 * j)),
                              expected);
                }

    // Node 0 (x cell 0, y cell 2) holds 255 on the bass drum's step 0: it reads 253.
    ASSERT_EQ(drumMapNodeIndex[0][2], 0);
    ASSERT_EQ(storedLevel(0, 0, 0), 255);
    EXPECT_EQ(TopographicEngine::readMapLevel(0, 0, 0, 128), 253);

    // x = 255 weighs node [3][.] by 3 and node [4][.] by 252.
    const int a = storedLevel(drumMapNodeIndex[3][0], 2, 4);
    const int b = storedLevel(drumMapNodeIndex[4][0], 2, 4);
    // 255 lies 63 past the third boundary, and 63 * 4 = 252 is the weight of the far node. With y
    // at 0 the second axis only scales by 255 / 256.
    EXPECT_EQ(TopographicEngine::readMapLevel(4, 2, 255, 0), ((a * 3 + b * 252) >> 8) * 255 >> 8);
}

TEST(TopographicEngine, BassDrumAtDensity100HitsSteps0And4InBothModes)
{
    for (auto mode : { ChaosType::Zelt, ChaosType::Hardware })
    {
        // Density 100 sets the threshold at 255 - 100 = 155. Of the bass drum's first eight levels
        // only 247 at step 0 and 172 at step 4 exceed it.
        auto e = makeEngine(7, mode, 0, 100, 0);
        EXPECT_EQ(hitSteps(e, 8, 0), (std::vector<int> { 0, 4 }));
        EXPECT_EQ(e.getLastStep(), 7);
    }

    // The hit lies on the sample at which its step begins.
    auto e = makeEngine(7, ChaosType::Zelt, 0, 100, 0);
    TopographicHit out[8];
    ASSERT_EQ(e.generate(out, 8, 5 * samplesPerStep, 0.0, bpm, true), 2);
    EXPECT_EQ(out[0].sampleIndex, 0);
    EXPECT_EQ(out[1].sampleIndex, 4 * samplesPerStep);
    EXPECT_EQ(out[1].instrument, 0);
    EXPECT_EQ(e.getHitKind(0), TopographicEngine::mapHit);
}

TEST(TopographicEngine, StepTrackingAcrossBlocksAndResets)
{
    auto e = makeEngine(7, ChaosType::Zelt, 0, 100, 0);
    TopographicHit out[8];
    EXPECT_EQ(e.generate(out, 8, 100, 0.0, bpm, true), 1);
    // The rest of step 0: no new step, no hit.
    EXPECT_EQ(e.generate(out, 8, 100, 100.0 / 24000.0, bpm, true), 0);
    e.reset();
    // After the reset no step counts as played, so a block that begins in the middle of step 0
    // plays it again, at its own first sample.
    ASSERT_EQ(e.generate(out, 8, 100, 200.0 / 24000.0, bpm, true), 1);
    EXPECT_EQ(out[0].sampleIndex, 0);

    // Stopped, no tempo or no sample rate: nothing, and the step is not consumed.
    e.reset();
    EXPECT_EQ(e.generate(out, 8, 100, 0.0, bpm, false), 0);
    EXPECT_EQ(e.generate(out, 8, 100, 0.0, 0.0, true), 0);
    EXPECT_EQ(e.getLastStep(), TopographicEngine::noStep);
    e.zelt.sampleRate = 0.0;
    EXPECT_EQ(e.generate(out, 8, 100, 0.0, bpm, true), 0);
    EXPECT_EQ(e.zelt.lastStep, TopographicEngine::noStep);
}

TEST(TopographicEngine, NegativeStartEvaluatesFromBeatZero)
{
    auto e = makeEngine(7, ChaosType::Zelt, 0, 100, 0);
    TopographicHit out[8];
    // Wholly before beat 0 (480 samples = 0.02 beat).
    EXPECT_EQ(e.generate(out, 8, 480, -0.03, bpm, true), 0);
    EXPECT_EQ(e.zelt.lastStep, TopographicEngine::noStep);
    // Starts at -0.001 and reaches past beat 0: evaluated as if it began at 0.
    ASSERT_EQ(e.generate(out, 8, 480, -0.001, bpm, true), 1);
    EXPECT_EQ(out[0].sampleIndex, 0);
}

TEST(TopographicEngine, DensityExtremes)
{
    for (auto mode : { ChaosType::Zelt, ChaosType::Hardware })
        for (int k = 0; k < 3; ++k)
        {
            // Density 0 puts the threshold at 255. Levels are capped at 255 and must be strictly
            // greater, so even the strongest randomness cannot cause a hit.
            auto silent = makeEngine(3, mode, k, 0, 254);
            EXPECT_TRUE(hitSteps(silent, 64, k).empty());

            auto full = makeEngine(3, mode, k, 255, 0, 0, 0);
            std::vector<int> expected;
            // The threshold is 0 here, and a stored level loses up to 2 in the double scaling: 3
            // becomes 2, then 1 and sounds, while 2 becomes 1, then 0 and stays silent.
            for (int s = 0; s < 32; ++s)
                if (storedLevel(10, k, s) >= 3)
                    expected.push_back(s);
            EXPECT_EQ(hitSteps(full, 32, k), expected);
        }
}

TEST(TopographicEngine, ZeltJitterFollowsTheMinimalStandardGenerator)
{
    // Seed 123456789: the Zelt generator starts at (seed ^ 0x9e3779b9) mod (2^31 - 1) = 426554541
    // and draws three times per step (bass drum, snare, hi-hat). The snare's draws r over steps
    // 0 to 7 give r mod 3 - 1 = 0, 1, 0, 0, 0, -1, 0, 1 at chaos 1 and r mod 81 - 40 = 36, 4, 3,
    // -21, 21, 14, -33, -32 at chaos 40. With the snare's levels 16, 0, 127, 0, 22, 0, 49, 0 at the
    // default position the hits and kinds (1 map, 2 chaos) follow by hand.
    struct Case
    {
        uint8_t chaos, density;
        std::vector<int> hits, kinds;
    };
    const std::vector<Case> cases {
        { 1, 239, { 2, 4, 6 }, { 0, 0, 1, 0, 1, 0, 1, 0 } },    // threshold 16: 16 + 0 is no hit
        { 1, 240, { 0, 2, 4, 6 }, { 1, 0, 1, 0, 1, 0, 1, 0 } }, // threshold 15
        { 40, 210, { 0, 2 }, { 2, 0, 1, 0, 0, 0, 0, 0 } },      // 16 + 36 = 52 > 45; 22 + 21 = 43
        { 254, 120, { 1, 2, 6 }, { 0, 2, 2, 0, 0, 0, 2, 0 } },  // 0 + 143, 127 + 151, 49 + 222
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int) c.chaos);
        SCOPED_TRACE((int) c.density);
        auto e = makeEngine(123456789u, ChaosType::Zelt, 1, c.density, c.chaos);
        ASSERT_EQ(e.zelt.rng, 426554541u);
        std::vector<int> kinds;
        std::vector<int> hits;
        TopographicHit out[8];
        for (int s = 0; s < 8; ++s)
        {
            if (e.generate(out, 8, samplesPerStep, s * 0.25, bpm, true) > 0)
                hits.push_back(s);
            kinds.push_back(e.getHitKind(1));
        }
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(kinds, c.kinds);
        // 24 draws, also for the instruments without density.
        EXPECT_EQ(e.zelt.rng, 260329983u);
    }
}

TEST(TopographicEngine, HardwarePerturbationIsDrawnAtStepZero)
{
    const uint32_t seed = 987654321u;
    auto e = makeEngine(seed, ChaosType::Hardware, 2, 0, 254);
    auto rng = reference(seed);
    TopographicHit out[8];
    uint32_t lastDraw = 0;
    for (int cycle = 0; cycle < 3; ++cycle)
        for (int s = 0; s < 32; ++s)
        {
            e.generate(out, 8, samplesPerStep, (cycle * 32 + s) * 0.25, bpm, true);
            if (s == 0)
                for (int k = 0; k < 3; ++k)
                {
                    lastDraw = (uint32_t) rng();
                    // 63 is the randomness of 254 divided by 4. The largest result is 255 * 63 /
                    // 256, cut to 62.
                    EXPECT_EQ(e.hardware.perturbation[k], (((lastDraw >> 8) & 255u) * 63u) >> 8);
                }
        }
    EXPECT_EQ(e.hardware.rng, lastDraw); // three draws per cycle, none elsewhere

    // A perturbation that lifts a level over the threshold gives a chaos hit.
    e.hardware.density[2] = 1; // threshold 254
    // Looks for a level from 193 to 254: too low to sound by itself, but over 254 once 62 is
    // added. Step 4 with 239 is one. The search skips step 0, where the engine would draw again
    // and overwrite the value set below.
    int step = 1;
    while (step < 32
           && ! (TopographicEngine::readMapLevel(step, 2, 45, 220) > 192
                 && TopographicEngine::readMapLevel(step, 2, 45, 220) <= 254))
        ++step;
    ASSERT_LT(step, 32);
    e.reset();
    // Has to follow the reset, which sets the perturbations to 0.
    e.hardware.perturbation[2] = 62;
    EXPECT_EQ(e.generate(out, 8, 1, step * 0.25, bpm, true), 1);
    EXPECT_EQ(e.getHitKind(2), TopographicEngine::chaosHit);

    // A reset clears the perturbations until the next step 0.
    e.reset();
    EXPECT_EQ(e.hardware.perturbation[0] + e.hardware.perturbation[1] + e.hardware.perturbation[2], 0);

    // Randomness below 4 draws nothing and leaves the perturbation at 0.
    auto quiet = makeEngine(seed, ChaosType::Hardware, 2, 0, 3);
    const uint32_t before = quiet.hardware.rng;
    quiet.generate(out, 8, samplesPerStep, 0.0, bpm, true);
    EXPECT_EQ(quiet.hardware.rng, before);
    EXPECT_EQ(quiet.hardware.perturbation[2], 0);
}

TEST(TopographicEngine, SeedsAreReducedAndNeverZero)
{
    EXPECT_EQ(TopographicEngine(0).hardware.rng, 1u);
    EXPECT_EQ(TopographicEngine(2147483647u).hardware.rng, 1u);
    EXPECT_EQ(TopographicEngine(0x9e3779b9u).zelt.rng, 1u);
    EXPECT_EQ(TopographicEngine(5).hardware.rng, 5u);
    EXPECT_EQ(TopographicEngine(5).zelt.rng, (5u ^ 0x9e3779b9u) % 2147483647u);
    // 0xffffffff is 2 * 2147483647 + 1, so it reduces to 1 as well, but by the remainder and not
    // by the rule for 0.
    EXPECT_EQ(TopographicEngine(0xffffffffu).hardware.rng, 0xffffffffu % 2147483647u);
}

TEST(TopographicEngine, InactiveModeKeepsCountingStepsAndDrawing)
{
    // One engine switches mode every 16 steps; the two references stay in one mode throughout.
    const uint32_t seed = 42;
    auto switching = makeEngine(seed, ChaosType::Zelt, 0, 140, 200);
    auto zeltOnly = makeEngine(seed, ChaosType::Zelt, 0, 140, 200);
    auto hardwareOnly = makeEngine(seed, ChaosType::Hardware, 0, 140, 200);

    TopographicHit a[8], b[8];
    for (int s = 0; s < 96; ++s)
    {
        // Hardware is active in steps 16 to 31 of each cycle and never at its step 0. Its
        // perturbations must therefore be drawn while zelt is heard, or the hits would differ from
        // the reference.
        switching.mode = (uint8_t) ((s / 16) % 2 == 0 ? ChaosType::Zelt : ChaosType::Hardware);
        auto& reference = (s / 16) % 2 == 0 ? zeltOnly : hardwareOnly;
        auto& other = (s / 16) % 2 == 0 ? hardwareOnly : zeltOnly;
        const int n = switching.generate(a, 8, samplesPerStep, s * 0.25, bpm, true);
        ASSERT_EQ(n, reference.generate(b, 8, samplesPerStep, s * 0.25, bpm, true)) << s;
        // Keeps the reference that is not compared in this step moving, so that both have seen all
        // 96 steps when the random states are compared.
        other.generate(b, 8, samplesPerStep, s * 0.25, bpm, true);
        ASSERT_EQ(switching.getHitKind(0), reference.getHitKind(0)) << s;
    }
    EXPECT_EQ(switching.zelt.rng, zeltOnly.zelt.rng);
    EXPECT_EQ(switching.hardware.rng, hardwareOnly.hardware.rng);
}

TEST(TopographicEngine, HitsBeyondMaxHitsAreDroppedButStepsStillAdvance)
{
    // All 32 steps in one block of 24000 samples at 999 bpm and 48 kHz, every level above 0 sounding.
    auto limited = makeEngine(9, ChaosType::Zelt, 2, 255, 10, 0, 0);
    auto unlimited = makeEngine(9, ChaosType::Zelt, 2, 255, 10, 0, 0);
    std::vector<TopographicHit> out(256);
    const int all = unlimited.generate(out.data(), 256, 24000, 0.0, 999.0, true);
    // Makes sure that the limit of 4 really cuts something off; otherwise the comparisons below
    // would prove nothing.
    ASSERT_GT(all, 4);
    EXPECT_EQ(limited.generate(out.data(), 4, 24000, 0.0, 999.0, true), 4);
    EXPECT_EQ(limited.zelt.lastStep, unlimited.zelt.lastStep);
    EXPECT_EQ(limited.zelt.rng, unlimited.zelt.rng);
}
