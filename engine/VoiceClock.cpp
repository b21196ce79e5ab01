/*
 * Works out where a voice's pattern starts in a block by scaling the transport position, adding
 * swing, then the early shift. computeStep keeps that order, so swing is decided by the unshifted
 * step, and it skips samples while the result lies before beat 0.
 */
#include "engine/VoiceClock.h"

#include "engine/params/ClockRatio.h"

#include <algorithm>
#include <cmath>

void VoiceClock::setRatio(int index) { ratioIndex = ClockRatio::clampIndex(index); }

void VoiceClock::setSwing(float value) { swing = std::clamp(value, -99.0f, 99.0f); }

float VoiceClock::getMultiplier() const
{
    const float factor = ClockRatio::getFactor(ratioIndex);
    return ClockRatio::isDivision(ratioIndex) ? 1.0f / factor : factor;
}

double VoiceClock::applySwing(double position, float multiplier) const
{
    if (std::abs(swing) < 0.01f || position < 0.0)
        return position;

    const double d = (multiplier > 0.0f ? (double) multiplier : 1.0) * stepLength;
    // The 0.001 lets a position rounded just below a boundary count as the next step. With swing
    // 50 and multiplier 1, position 0.5 is step 2 and becomes 0.5625, while 0.75 is step 3 and
    // stays.
    const auto n = (int64_t) std::floor(position / d + 0.001);
    const bool even = n % 2 == 0;
    const bool moved = swing > 0.0f ? even : ! even;
    return moved ? position + (std::abs(swing) / 100.0) * (d * 0.5) : position;
}

double VoiceClock::earlyShiftBeats() const
{
    if (! (shift < 62.95f))
        return 0.0;
    const double s = std::clamp((double) shift, 0.0, 62.0);
    const int i = (int) s;
    const double f = s - i;
    // Index 62 has no next entry to blend with. Shift 10.5 lies between 795 and 780 ticks, giving
    // 787.5.
    const double ticks = (f < 0.001 || i == 62)
        ? shiftTicks[(std::size_t) i]
        : shiftTicks[(std::size_t) i] + (shiftTicks[(std::size_t) i + 1] - shiftTicks[(std::size_t) i]) * f;
    return ticks / ticksPerBeat;
}

VoiceStep VoiceClock::computeStep(const ClockPosition& position, double sampleRate, int numSamples) const
{
    const ClockPosition scaled = ClockRatio::applyToTempo(position, ratioIndex);

    VoiceStep result;
    result.scaledPpq = scaled.ppq;
    result.scaledBpm = scaled.bpm;
    result.playing = scaled.playing;

    // The multiplier costs a division; without swing it is not needed.
    double p = std::abs(swing) < 0.01f ? scaled.ppq : applySwing(scaled.ppq, getMultiplier());

    if (shift < 62.95f)
        p += earlyShiftBeats();

    if (p < 0.0 && result.scaledBpm > 0.0 && sampleRate > 0.0)
    {
        const double beatsPerSample = result.scaledBpm / (sampleRate * 60.0);
        const double needed = std::ceil(-p / beatsPerSample);
        // The cap leaves p negative when beat 0 lies beyond this block.
        result.skipSamples = (int32_t) std::min((double) numSamples, needed);
        p += result.skipSamples * beatsPerSample;
    }

    result.startPosition = p;
    return result;
}
