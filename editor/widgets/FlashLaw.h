#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The brightness curve every flashing light follows. A flash lasts D = max(15000 / bpm, 100) ms
// (100 ms for bpm <= 0), one sixteenth note; a normal flash is full for 0.6 D and then loses 22 %
// per 16 ms until it is dark, a held flash stays full for D and then goes dark at once.
// A light derives from this class and repaints in flashChanged().
class FlashLaw : public juce::Timer
{
public:
    ~FlashLaw() override;

    static double flashDurationMs(double bpm);

    // Restarts from full brightness; a running timer keeps its phase.
    void startFlash(double bpm, bool held);

    // One 16 ms step: brightness for the time since the flash began, and the timer stops once dark.
    void timerCallback() override;

    // Milliseconds of a monotonic clock; tests replace it.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    float brightness = 0.0f;
    double startTimeMs = 0.0;
    bool isHeld = false;
    double holdMs = 60.0;
    double durationMs = 100.0;

protected:
    virtual void flashChanged() = 0;
};
