/*
 * Groups what the processor keeps for one voice: its engine, its velocity generator and its note
 * and channel settings, some of them atomic.
 */
#pragma once

#include "engine/TopographicEngine.h"
#include "engine/VelocityGenerator.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The processor's per-voice record.
struct VoiceState
{
    // Owned by this record alone; null until an engine is assigned.
    std::unique_ptr<TopographicEngine> engine;
    VelocityGenerator velocity;
    bool enabled = true;
    std::atomic<int32_t> channelIndex { 9 }; // MIDI channel - 1
    int32_t note = 36;
    std::atomic<bool> noteChanged { false };
    std::atomic<int32_t> previousNote { 36 };
};
