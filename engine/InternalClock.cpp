#include "engine/InternalClock.h"

#include <algorithm>
#include <cmath>

void InternalClock::setRunning(bool shouldRun) { running.store(shouldRun); }

bool InternalClock::isRunning() const { return running.load(); }

void InternalClock::setBpm(double newBpm)
{
    // A NaN would pass the clamp and turn the position into NaN for good.
    if (! std::isnan(newBpm))
        bpm.store(std::clamp(newBpm, minBpm, maxBpm));
}

void InternalClock::setSampleRate(double newSampleRate) { sampleRate = newSampleRate; }

void InternalClock::advance(int numSamples)
{
    if (! running.load())
    {
        previousRunning = false;
        return;
    }

    // A start always begins at beat 0; a stop freezes the position until then.
    if (! previousRunning)
        ppq = 0.0;
    previousRunning = true;

    ppq += numSamples / ((60.0 / bpm.load()) * sampleRate);
}

InternalClock::Position InternalClock::getPosition() const { return { ppq, bpm.load(), previousRunning }; }
