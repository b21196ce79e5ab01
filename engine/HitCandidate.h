#pragma once

#include <cstdint>

// One hit of a block on its way from the voice step through linear drumming to evaluation.
struct HitCandidate
{
    int32_t voice = 0;
    int32_t sampleOffset = 0; // within the block
    int32_t note = 0;
    uint8_t velocity = 0;   // the velocity the source gave the hit
    uint8_t suppressed = 0; // set by linear drumming
};
