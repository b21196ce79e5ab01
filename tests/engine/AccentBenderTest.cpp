#include "engine/AccentBender.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
struct BendCase
{
    int slider; // -1: all weights 0
    float weight;
    double ppq;
    int sampleOffset;
    uint8_t velocity;
    int expected;
};

TEST(AccentBender, BendsByThePositionInTheBar)
{
    const std::vector<BendCase> cases {
        { -1, 0.0f, 0.0, 0, 120, 120 },  { -1, 0.0f, 1.3, 77, 1, 1 },
        { 0, 1.0f, 0.0, 0, 80, 127 },                                   // factor 1 + tanh(0.75), clamped
        { 0, 1.0f, 0.0, 0, 60, 98 },     { 0, -1.0f, 0.0, 0, 100, 36 }, // factor 1 - tanh(0.75)
        { 0, 1.0f, 4.0, 0, 60, 98 },                                    // the next bar starts alike
        { 0, 1.0f, 2.0, 0, 100, 36 },    // the middle of the bar is a trough of the 1n wave
        { 4, 1.0f, 0.25, 0, 100, 36 },   // the middle of an eighth
        { 4, 1.0f, 0.0, 6000, 100, 36 }, // the same place reached by the sample offset
        { 4, 1.0f, 0.5, 0, 100, 127 },   // 100 x 1.635, clamped
        { 1, 1.0f, 1.0, 0, 100, 36 },    // half-note trough at beat 1
        { 2, 1.0f, 0.0, 0, 100, 127 },   // 100 x 1.635, clamped
    };

    for (const auto& c : cases)
    {
        AccentBender bender;
        if (c.slider >= 0)
            bender.setSlider(c.slider, c.weight);
        bender.setTransport(c.ppq, 120.0, 48000.0);
        EXPECT_EQ(bender.apply(c.velocity, c.sampleOffset), c.expected)
            << "slider " << c.slider << " weight " << c.weight << " ppq " << c.ppq << " offset " << c.sampleOffset;
    }
}

TEST(AccentBender, SumOfWeightsNormalisesTheBend)
{
    // S = sum of w_i cos(2 pi phase / period_i), divided by (sum of |w_i|) + 1; the velocity is
    // multiplied by 1 + tanh(1.5 S) and truncated.
    const struct
    {
        std::array<float, 5> weights; // 1n, 2n, 4n, 4nt, 8n
        double ppq;
        uint8_t velocity;
        int expected;
    } cases[] {
        { { 1, 1, 0, 0, 0 }, 0.0, 50, 88 },                // S = 2/3: 50 x 1.7616
        { { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, 0.0, 50, 89 }, // S = 2.5/3.5: 50 x 1.7900
        { { 1, -1, 0, 0, 0 }, 1.0, 50, 73 },               // phase 1/4: S = (0 + 1)/3, 50 x 1.4621
        { { 0, 0, 0, 1, 0 }, 0.0, 50, 81 },                // the quarter-triplet start: 50 x 1.6351
        { { 0, 0, 0, 1, 0 }, 1.0 / 3.0, 50, 18 },          // its middle, phase 1/12: 50 x 0.3649
    };
    for (const auto& c : cases)
    {
        AccentBender bender;
        for (int i = 0; i < AccentBender::numSliders; ++i)
            bender.setSlider(i, c.weights[(size_t) i]);
        bender.setTransport(c.ppq, 120.0, 48000.0);
        EXPECT_EQ(bender.apply(c.velocity, 0), c.expected) << c.weights[0] << " " << c.weights[1] << " ppq " << c.ppq;
    }
}

TEST(AccentBender, SetSliderIgnoresBadIndexesAndClampsWeights)
{
    AccentBender bender;
    bender.setSlider(5, 1.0f);
    bender.setSlider(-1, 1.0f);
    for (int i = 0; i < AccentBender::numSliders; ++i)
        EXPECT_EQ(bender.getWeight(i), 0.0f);

    bender.setSlider(0, 2.0f);
    EXPECT_EQ(bender.getWeight(0), 1.0f);
    bender.setSlider(3, -3.0f);
    EXPECT_EQ(bender.getWeight(3), -1.0f);
}
}
