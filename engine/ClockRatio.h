#pragma once

#include "engine/ClockPosition.h"

// The 23-step clock-ratio scale: ten divisions (/10 .. /1.5), unity (index 11) and eleven
// multiplications (x1.5 .. x10).
namespace ClockRatio
{
constexpr int count = 23;
constexpr int unityIndex = 11;

int clampIndex(int index);
float getFactor(int index);
bool isDivision(int index);

// The name preset files store; differs from the display label only at index 11 ("x1" vs "-").
const char* getName(int index);
const char* getDisplayName(int index);

// Exact, case-sensitive match against the stored names; -1 for null or no match.
int fromName(const char* name);

// Scales tempo and position by the ratio; the tempo is kept within 10..999.
ClockPosition applyToTempo(const ClockPosition& position, int index);
}
