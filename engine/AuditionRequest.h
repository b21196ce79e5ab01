#pragma once

#include <cstdint>

// A preview note queued by the editor and played at the start of the next block.
struct AuditionRequest
{
    int32_t voice = 0;
    uint8_t velocity = 100;
    int32_t note = -1; // -1: the voice's own note
};
