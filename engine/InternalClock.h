#pragma once

#include <atomic>

// The processor's own transport. The running flag and the tempo are set from the message thread;
// advance and getPosition run on the audio thread, once per block, in that order.
class InternalClock
{
public:
    struct Position
    {
        double ppq = 0.0;
        double bpm = 120.0;
        bool playing = false;
    };

    static constexpr double minBpm = 40.0;
    static constexpr double maxBpm = 240.0;

    void setRunning(bool shouldRun);
    bool isRunning() const;
    void setBpm(double newBpm);
    void setSampleRate(double newSampleRate);

    void advance(int numSamples);
    Position getPosition() const;

private:
    static_assert(std::atomic<double>::is_always_lock_free);

    std::atomic<bool> running { false };
    std::atomic<double> bpm { 120.0 };
    double ppq = 0.0;
    double sampleRate = 44100.0;
    bool previousRunning = false;
};
