#pragma once

#include <cstdint>

// The transport position a voice clock works from.
struct ClockPosition
{
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
    int32_t blockLength = 0;
};
