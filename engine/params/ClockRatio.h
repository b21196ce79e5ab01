#pragma once

#include "engine/params/ClockPosition.h"

#include <algorithm>

// The 23-step clock-ratio scale: ten divisions (/10 .. /1.5), unity (index 11) and eleven
// multiplications (x1.5 .. x10).
namespace ClockRatio
{
constexpr int count = 23;
constexpr int unityIndex = 11;

namespace detail
{
struct Entry
{
    float factor;
    const char* name;
    const char* label;
};

inline constexpr Entry table[count] {
    { 10.0f, "/10", "/10" },  { 9.0f, "/9", "/9" }, { 8.0f, "/8", "/8" },     { 7.0f, "/7", "/7" },
    { 6.0f, "/6", "/6" },     { 5.0f, "/5", "/5" }, { 4.0f, "/4", "/4" },     { 3.0f, "/3", "/3" },
    { 2.5f, "/2.5", "/2.5" }, { 2.0f, "/2", "/2" }, { 1.5f, "/1.5", "/1.5" }, { 1.0f, "x1", "-" },
    { 1.5f, "x1.5", "x1.5" }, { 2.0f, "x2", "x2" }, { 2.5f, "x2.5", "x2.5" }, { 3.0f, "x3", "x3" },
    { 4.0f, "x4", "x4" },     { 5.0f, "x5", "x5" }, { 6.0f, "x6", "x6" },     { 7.0f, "x7", "x7" },
    { 8.0f, "x8", "x8" },     { 9.0f, "x9", "x9" }, { 10.0f, "x10", "x10" },
};

constexpr bool inRange(int index) { return index >= 0 && index < count; }
}

// Inline: every voice reads them every block.
constexpr int clampIndex(int index) { return std::clamp(index, 0, count - 1); }
constexpr float getFactor(int index) { return detail::inRange(index) ? detail::table[index].factor : 1.0f; }
constexpr bool isDivision(int index) { return index < unityIndex; }

// The name preset files store; differs from the display label only at index 11 ("x1" vs "-").
const char* getName(int index);
const char* getDisplayName(int index);

// Exact, case-sensitive match against the stored names; -1 for null or no match.
int fromName(const char* name);

// A tempo or position scaled by the ratio.
inline double scale(double value, int index)
{
    const double factor = getFactor(index);
    return isDivision(index) ? value / factor : value * factor;
}

// Scales tempo and position by the ratio; the tempo is kept within 10..999.
inline ClockPosition applyToTempo(const ClockPosition& position, int index)
{
    ClockPosition result = position;
    result.bpm = std::clamp(scale(result.bpm, index), 10.0, 999.0);
    result.ppq = scale(result.ppq, index);
    return result;
}
}
