/*
 * Checks the table of clock ratios through its indexes: 0 to 10 divide, 11 leaves the tempo alone
 * and 12 to 22 multiply. A name is turned into an index, and that index then selects the factor,
 * the texts and the scaling of a clock position.
 */
#include "engine/params/ClockRatio.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct RatioRow
{
    // The size of the ratio without its direction: /2.5 and x2.5 both hold 2.5, and `division`
    // tells them apart.
    float factor;
    bool division;
    const char* name;
    // Equals the name except for x1, which is shown as "-".
    const char* label;
};

// A row's place is the index it is checked against, so the order matters.
const RatioRow ratioTable[ClockRatio::count] {
    { 10.0f, true, "/10", "/10" },   { 9.0f, true, "/9", "/9" },     { 8.0f, true, "/8", "/8" },
    { 7.0f, true, "/7", "/7" },      { 6.0f, true, "/6", "/6" },     { 5.0f, true, "/5", "/5" },
    { 4.0f, true, "/4", "/4" },      { 3.0f, true, "/3", "/3" },     { 2.5f, true, "/2.5", "/2.5" },
    { 2.0f, true, "/2", "/2" },      { 1.5f, true, "/1.5", "/1.5" }, { 1.0f, false, "x1", "-" },
    { 1.5f, false, "x1.5", "x1.5" }, { 2.0f, false, "x2", "x2" },    { 2.5f, false, "x2.5", "x2.5" },
    { 3.0f, false, "x3", "x3" },     { 4.0f, false, "x4", "x4" },    { 5.0f, false, "x5", "x5" },
    { 6.0f, false, "x6", "x6" },     { 7.0f, false, "x7", "x7" },    { 8.0f, false, "x8", "x8" },
    { 9.0f, false, "x9", "x9" },     { 10.0f, false, "x10", "x10" },
};
}

TEST(ClockRatio, EveryEntryHasItsFactorKindNameAndLabel)
{
    for (int i = 0; i < ClockRatio::count; ++i)
    {
        SCOPED_TRACE(i);
        const auto& row = ratioTable[i];
        EXPECT_EQ(ClockRatio::getFactor(i), row.factor);
        EXPECT_EQ(ClockRatio::isDivision(i), row.division);
        EXPECT_STREQ(ClockRatio::getName(i), row.name);
        EXPECT_STREQ(ClockRatio::getDisplayName(i), row.label);
        EXPECT_EQ(ClockRatio::fromName(row.name), i);
    }
}

TEST(ClockRatio, OutOfRangeIndexesAndUnknownNames)
{
    // The last valid index is 22. Past either end the texts fall back to "?" and the factor to a
    // neutral 1, while `clampIndex` moves to the nearest end.
    EXPECT_STREQ(ClockRatio::getName(23), "?");
    EXPECT_STREQ(ClockRatio::getDisplayName(-1), "?");
    EXPECT_EQ(ClockRatio::getFactor(-1), 1.0f);
    EXPECT_EQ(ClockRatio::getFactor(23), 1.0f);
    EXPECT_EQ(ClockRatio::clampIndex(-3), 0);
    EXPECT_EQ(ClockRatio::clampIndex(40), 22);
    EXPECT_EQ(ClockRatio::clampIndex(7), 7);

    // Names must match exactly: "-" is only the label of x1, and case, a trailing space or an
    // extra zero all count.
    for (const char* text : { "-", "X2", "x2 ", "", "x1.50", "1" })
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ClockRatio::fromName(text), -1);
    }
    EXPECT_EQ(ClockRatio::fromName(nullptr), -1);
}

TEST(ClockRatio, ApplyToTempoScalesPositionAndClampsOnlyTheTempo)
{
    struct Case
    {
        const char* ratio;
        double bpm, ppq;
        double expectedBpm, expectedPpq;
    };
    // Position scales by the full ratio even where the tempo hits its limit of 10 or 999: 60 bpm
    // at /10 is raised to 10, yet beat 5 still becomes 0.5.
    const Case cases[] {
        { "/10", 120.0, 5.0, 12.0, 0.5 },   { "/10", 60.0, 5.0, 10.0, 0.5 }, // 6 bpm is raised to 10
        { "x10", 150.0, 5.0, 999.0, 50.0 },                                  // 1500 bpm is lowered to 999
        { "/2.5", 100.0, 10.0, 40.0, 4.0 }, { "x1.5", 100.0, -2.0, 150.0, -3.0 }, { "x1", 87.0, 3.25, 87.0, 3.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        // `ClockPosition` takes the position before the tempo, the reverse of the order in `Case`.
        const ClockPosition in { c.ppq, c.bpm, true, 512 };
        const auto out = ClockRatio::applyToTempo(in, ClockRatio::fromName(c.ratio));
        EXPECT_DOUBLE_EQ(out.bpm, c.expectedBpm);
        EXPECT_DOUBLE_EQ(out.ppq, c.expectedPpq);
        EXPECT_TRUE(out.playing);
        EXPECT_EQ(out.blockLength, 512);
    }
}
