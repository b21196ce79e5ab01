/*
 * Moves a value with the mouse and lets it coast after release. dragTo() logs timed samples,
 * startFling() turns the recent ones into a speed, and the timer applies that speed until it
 * decays. Set startY and startValue before a drag, since dragTo() measures from them.
 */
#include "editor/widgets/KineticScrollHelper.h"

#include <cmath>

KineticScrollHelper::~KineticScrollHelper() { stopTimer(); }

void KineticScrollHelper::addSample(int y)
{
    if (sampleCount == 4)
    {
        for (int i = 1; i < 4; ++i)
            samples[i - 1] = samples[i];
        --sampleCount;
    }

    samples[sampleCount++] = { y, clock() };
}

double KineticScrollHelper::dragTo(int y, double sensitivity)
{
    addSample(y);
    value = juce::jlimit(rangeMin, rangeMax, startValue + (startY - y) * sensitivity);
    return value;
}

void KineticScrollHelper::startFling(double sensitivity)
{
    if (sampleCount < 2)
        return;

    const Sample& newest = samples[sampleCount - 1];
    int oldest = -1;
    // Finds the oldest sample within 100 ms of the newest; if the mouse paused longer before the
    // last one, there is none and no fling.
    for (int i = sampleCount - 2; i >= 0 && newest.timeMs - samples[i].timeMs <= 100.0; --i)
        oldest = i;

    if (oldest < 0)
        return;

    const double dt = newest.timeMs - samples[oldest].timeMs;
    if (dt < 1.0)
        return;

    // Speed in value units per 16 ms tick: 20 px upwards in 40 ms at sensitivity 0.5 gives 4.
    const double v = (samples[oldest].y - newest.y) / dt * 16.0 * sensitivity;
    if (std::abs(v) < 0.1)
        return;

    velocity = juce::jlimit(-20.0, 20.0, v);
    isFlinging = true;
    lastReported = std::round(value);
    startTimer(16);
}

void KineticScrollHelper::stopFling()
{
    stopTimer();
    isFlinging = false;
    velocity = 0.0;
}

void KineticScrollHelper::timerCallback()
{
    value = juce::jlimit(rangeMin, rangeMax, value + velocity);
    velocity *= 0.93;

    const double rounded = std::round(value);
    if (rounded != lastReported)
    {
        lastReported = rounded;
        if (onValueChange)
            onValueChange(rounded);
    }

    if (std::abs(velocity) < 0.1)
    {
        // Reports the final value even if unchanged, while isFlinging is still true.
        if (onValueChange)
            onValueChange(rounded);
        stopFling();
    }
}
