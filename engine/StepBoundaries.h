#pragma once

#include <cstdint>

// One sample at which a stretch enters a new sixteenth, as forEachSixteenthChange visits it.
struct SixteenthChange
{
    int32_t sample;
    int64_t sixteenth;
};

// floor and ceil to an integer without the library calls; exact for finite values within
// the range of int64_t, which beat positions and sample counts stay well inside.
inline int64_t floorToInt64(double x)
{
    const auto t = (int64_t) x;
    return (double) t > x ? t - 1 : t;
}

inline int64_t ceilToInt64(double x)
{
    const auto t = (int64_t) x;
    return (double) t < x ? t + 1 : t;
}

// The sixteenth sample j of a stretch lies in; never decreases with j for a positive tempo.
inline int64_t sixteenthAt(double position, double beatsPerSample, int64_t j)
{
    return floorToInt64((position + (double) j * beatsPerSample) * 4.0);
}

// Calls visit(j, sixteenth) for sample 0 and for every sample j of the stretch at which
// floor((position + j * beatsPerSample) * 4) differs from the sample before. The sources would
// otherwise test each sample; the jump is estimated and then corrected with the very same
// expression, so the samples visited are exactly those where a per-sample walk sees a change.
template <typename Visit>
void forEachSixteenthChange(double position, double beatsPerSample, int numSamples, Visit&& visit)
{
    auto at = [&](int64_t j) { return sixteenthAt(position, beatsPerSample, j); };

    if (numSamples <= 0)
        return;
    int64_t j = 0;
    int64_t current = at(0);
    for (;;)
    {
        visit((int) j, current);

        const double target = ((double) (current + 1) / 4.0 - position) / beatsPerSample;
        int64_t next = target < (double) numSamples ? ceilToInt64(target) : (int64_t) numSamples;
        if (next <= j)
            next = j + 1;
        while (next > j + 1 && at(next - 1) != current)
            --next;
        // The sample that ends the search is the next one to visit, with its sixteenth at hand.
        int64_t following = current;
        while (next < numSamples && (following = at(next)) == current)
            ++next;
        if (next >= numSamples)
            return;
        j = next;
        current = following;
    }
}
