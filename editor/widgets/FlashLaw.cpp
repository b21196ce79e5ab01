/*
 * Turns the time since startFlash() into a brightness and reports each step through
 * flashChanged(). Because it reads the clock and does not count ticks, late ticks don't stretch
 * the fade.
 */
#include "editor/widgets/FlashLaw.h"

#include <algorithm>
#include <cmath>

FlashLaw::~FlashLaw() { stopTimer(); }

double FlashLaw::flashDurationMs(double bpm)
{
    // 120 bpm gives 125 ms; above 150 bpm the 100 ms floor applies.
    const double sixteenth = bpm > 0.0 ? 15000.0 / bpm : 100.0;
    return std::max(sixteenth, 100.0);
}

void FlashLaw::startFlash(double bpm, bool held)
{
    isHeld = held;
    durationMs = flashDurationMs(bpm);
    holdMs = durationMs * 3.0 / 5.0;
    brightness = 1.0f;
    startTimeMs = clock();

    // Restarting a running timer would postpone its next tick, so rapid flashes could hold it off.
    if (! isTimerRunning())
        startTimer(16);

    flashChanged();
}

void FlashLaw::timerCallback()
{
    const double elapsed = clock() - startTimeMs;

    if (isHeld)
    {
        if (elapsed >= durationMs)
        {
            stopTimer();
            brightness = 0.0f;
        }
        else
        {
            brightness = 1.0f;
        }
    }
    else if (elapsed < holdMs)
    {
        brightness = 1.0f;
    }
    else
    {
        brightness = std::pow(0.78f, static_cast<float>((elapsed - holdMs) * 0.0625));

        // Powers of 0.78 never reach zero; this cut ends the fade after about 19 steps of 16 ms.
        if (brightness < 0.01f)
            brightness = 0.0f;

        if (brightness <= 0.0f)
            stopTimer();
    }

    flashChanged();
}
