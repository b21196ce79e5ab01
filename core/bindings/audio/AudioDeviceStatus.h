#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace core::bindings::audio
{
// Whether an audio device runs the processing blocks. Only the standalone program knows and sets
// it; in a host the blocks are the host's, so it stays open. One per process: the program has one
// device manager.
class AudioDeviceStatus : public juce::ChangeBroadcaster
{
public:
    static AudioDeviceStatus& shared();

    bool isOpen() const noexcept { return open.load(); }
    // Message thread; listeners hear of a change before it returns.
    void setOpen(bool isNowOpen);

private:
    std::atomic<bool> open { true };
};
}
