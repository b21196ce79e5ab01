#pragma once

#include <cmath>
#include <cstdint>

// Calls visit(j, sixteenth) for sample 0 and for every sample j of the stretch at which
// floor((position + j * beatsPerSample) * 4) differs from the sample before. The sources would
// otherwise test each sample; the jump is estimated and then corrected with the very same
// expression, so the samples visited are exactly those where a per-sample walk sees a change.
template <typename Visit>
void forEachSixteenthChange(double position, double beatsPerSample, int numSamples, Visit&& visit)
{
    auto sixteenthAt = [&](int64_t j) { return (int64_t) std::floor((position + (double) j * beatsPerSample) * 4.0); };

    int64_t j = 0;
    while (j < numSamples)
    {
        const int64_t current = sixteenthAt(j);
        visit((int) j, current);

        const double target = ((double) (current + 1) / 4.0 - position) / beatsPerSample;
        int64_t next = target < (double) numSamples ? (int64_t) std::ceil(target) : (int64_t) numSamples;
        if (next <= j)
            next = j + 1;
        while (next > j + 1 && sixteenthAt(next - 1) != current)
            --next;
        while (next < numSamples && sixteenthAt(next) == current)
            ++next;
        j = next;
    }
}
