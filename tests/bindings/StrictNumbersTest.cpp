/*
 * Checks two parsers that accept a string just when the whole of it is one number. Blanks round
 * the number are allowed, but leftover characters, values that aren't finite and values out of
 * range are refused. On refusal the output argument keeps what it held before.
 */
#include "core/bindings/filesystem/StrictNumbers.h"

#include <gtest/gtest.h>

using namespace core::bindings::filesystem;

TEST(StrictNumbers, Doubles)
{
    const std::tuple<const char*, bool, double> cases[] = {
        { "0", true, 0.0 },  { " 12.5 ", true, 12.5 },  { "-3", true, -3.0 },    { "+0.25", true, 0.25 },
        { ".5", true, 0.5 }, { "5.", true, 5.0 },       { "1e-05", true, 1e-5 }, { "2.5E3", true, 2500.0 },
        { "", false, 0 },    { "  ", false, 0 },        { "nan", false, 0 },     { "NaN", false, 0 },
        { "inf", false, 0 }, { "-infinity", false, 0 }, { "1x", false, 0 },      { "x1", false, 0 },
        { "1e", false, 0 },  { "0x10", false, 0 },      { "1,5", false, 0 },     { "1e999", false, 0 },
        { "+-1", false, 0 }, { ".", false, 0 },         { "1 2", false, 0 },
    };
    for (const auto& [text, ok, expected] : cases)
    {
        // 42 is no row's expected result, so a parser that wrote 0 on failure would be caught.
        double value = 42.0;
        EXPECT_EQ(parseStrictDouble(text, value), ok) << text;
        EXPECT_DOUBLE_EQ(value, ok ? expected : 42.0) << text;
    }
}

TEST(StrictNumbers, Ints)
{
    // 2147483647 is the largest int; one more is refused, not wrapped or clamped.
    const std::tuple<const char*, bool, int> cases[] = {
        { "10", true, 10 },  { " -7 ", true, -7 }, { "+3", true, 3 },   { "2147483647", true, 2147483647 },
        { "", false, 0 },    { "-", false, 0 },    { "1.0", false, 0 }, { "2147483648", false, 0 },
        { "nan", false, 0 }, { "12a", false, 0 },  { "+-1", false, 0 }, { "--1", false, 0 },
    };
    for (const auto& [text, ok, expected] : cases)
    {
        int value = 42;
        EXPECT_EQ(parseStrictInt(text, value), ok) << text;
        EXPECT_EQ(value, ok ? expected : 42) << text;
    }
}
