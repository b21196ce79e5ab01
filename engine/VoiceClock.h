#pragma once

#include "engine/params/ClockPosition.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The result of VoiceClock::computeStep: the voice's scaled transport and where its pattern
// sources start within the block.
struct VoiceStep
{
    double scaledPpq = 0.0;
    double scaledBpm = 0.0;
    bool playing = false;
    int32_t skipSamples = 0;
    double startPosition = 0.0; // scaled beats, at the first sample after the skipped ones
};

// A voice's own clock: clock ratio, swing and the early half of the shift. It keeps no running
// state, so each block's result depends only on these fields and the block's position.
class VoiceClock
{
public:
    // Early shift in ticks of 1/1920 beat: 945, 930, ..., 15 for shift 0..62.
    static constexpr int ticksPerBeat = 1920;
    static constexpr std::array<int, 63> shiftTicks = [] {
        std::array<int, 63> t {};
        for (int i = 0; i < 63; ++i)
            t[(std::size_t) i] = 15 * (63 - i);
        return t;
    }();

    static constexpr double stepLength = 0.25; // a sixteenth note

    int32_t ratioIndex = 11;
    float swing = 0.0f;  // -99..99, percent of half a step
    float shift = 63.0f; // 0..126; only values below 62.95 act here, the rest is the delay line's

    void setRatio(int index);
    void setSwing(float value);
    float getMultiplier() const;
    double applySwing(double position, float multiplier) const;
    VoiceStep computeStep(const ClockPosition& position, double sampleRate, int numSamples) const;
    // The early shift in beats computeStep adds; 0 when the shift is not early.
    double earlyShiftBeats() const;
    void reset() {}
};
