#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Drag and fling arithmetic of the scrollable displays: the value follows the mouse, and a quick
// release keeps it moving on a 16 ms timer while the speed decays.
class KineticScrollHelper : public juce::Timer
{
public:
    struct Sample
    {
        int y = 0;
        double timeMs = 0.0;
    };

    ~KineticScrollHelper() override;

    // Keeps the newest four.
    void addSample(int y);

    // Unrounded value for the mouse at y; moving up raises it.
    double dragTo(int y, double sensitivity);

    // Flings from the drag speed of the last 100 ms, when it is fast enough.
    void startFling(double sensitivity);

    void stopFling();

    void timerCallback() override;

    // Receives rounded values during a fling.
    std::function<void(double)> onValueChange;

    // Milliseconds of a monotonic clock; tests replace it.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    Sample samples[4];
    int sampleCount = 0;
    double rangeMin = 0.0;
    double rangeMax = 127.0;
    double value = 0.0;
    double velocity = 0.0;
    double lastReported = 0.0;
    int startY = 0;
    double startValue = 0.0;
    bool isFlinging = false;
};
