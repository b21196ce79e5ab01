#pragma once

#include <cstdint>

// One hit of a topographic engine: the sample within the evaluated stretch at which its step
// begins, and the instrument (0..2).
struct TopographicHit
{
    int32_t sampleIndex = 0;
    uint8_t instrument = 0;
};
