/*
 * Maps a ratio index to a factor and two texts through one table, and scales clock positions with
 * it. Factors are stored as plain magnitudes; whether one divides or multiplies follows from the
 * index alone. Lookups outside the table fall back to a factor of 1 or the text "?" rather than
 * reading out of bounds.
 */
#include "engine/ClockRatio.h"

#include <algorithm>
#include <cstring>

namespace ClockRatio
{
namespace
{
struct Entry
{
    float factor;
    const char* name;
    const char* label;
};

// The row order is the index, and unity has to stay at row 11 because isDivision tests the
// position and not the factor: 1.5 divides at row 10 and multiplies at row 12.
constexpr Entry table[count] {
    { 10.0f, "/10", "/10" }, { 9.0f, "/9", "/9" },     { 8.0f, "/8", "/8" },       { 7.0f, "/7", "/7" },
    { 6.0f, "/6", "/6" },    { 5.0f, "/5", "/5" },     { 4.0f, "/4", "/4" },       { 3.0f, "/3", "/3" },
    { 2.5f, "/2.5", "/2.5" }, { 2.0f, "/2", "/2" },    { 1.5f, "/1.5", "/1.5" },   { 1.0f, "x1", "-" },
    { 1.5f, "x1.5", "x1.5" }, { 2.0f, "x2", "x2" },    { 2.5f, "x2.5", "x2.5" },   { 3.0f, "x3", "x3" },
    { 4.0f, "x4", "x4" },    { 5.0f, "x5", "x5" },     { 6.0f, "x6", "x6" },       { 7.0f, "x7", "x7" },
    { 8.0f, "x8", "x8" },    { 9.0f, "x9", "x9" },     { 10.0f, "x10", "x10" },
};

bool inRange(int index) { return index >= 0 && index < count; }
}

int clampIndex(int index) { return std::clamp(index, 0, count - 1); }

float getFactor(int index) { return inRange(index) ? table[index].factor : 1.0f; }

// A negative index counts as a division too, but its factor falls back to 1, so the position is
// not scaled.
bool isDivision(int index) { return index < unityIndex; }

const char* getName(int index) { return inRange(index) ? table[index].name : "?"; }

const char* getDisplayName(int index) { return inRange(index) ? table[index].label : "?"; }

int fromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(name, table[i].name) == 0)
            return i;
    return -1;
}

ClockPosition applyToTempo(const ClockPosition& position, int index)
{
    ClockPosition result = position;
    const double factor = getFactor(index);
    if (isDivision(index))
    {
        result.bpm /= factor;
        result.ppq /= factor;
    }
    else
    {
        result.bpm *= factor;
        result.ppq *= factor;
    }
    // Only the tempo is limited; the position keeps the exact ratio. Index 9 turns 120 bpm at beat
    // 8 into 60 bpm at beat 4, while index 22 gives 1200 bpm, cut to 999, at beat 80.
    result.bpm = std::clamp(result.bpm, 10.0, 999.0);
    return result;
}
}
