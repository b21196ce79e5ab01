#pragma once

#include <atomic>
#include <cstdint>

// The processor's per-voice record.
struct VoiceState
{
    bool enabled = true;
    std::atomic<int32_t> channelIndex { 9 }; // MIDI channel - 1
    int32_t note = 36;
    std::atomic<bool> noteChanged { false };
    std::atomic<int32_t> previousNote { 36 };
};
