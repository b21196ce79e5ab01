#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The MIDI outputs of the system: listing, opening and the program's own virtual port.
// The process default sends through JUCE's MidiOutput; tests install fake devices instead.
class MidiOutputBackend
{
public:
    // One opened output with its own send thread.
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual void startBackgroundThread() = 0;
        virtual void stopBackgroundThread() = 0;
        // Audio thread: queues the block's messages; each goes out at
        // millisecondCounterToStartAt + sample position * 1000 / samplesPerSecond.
        virtual void sendBlockOfMessages(const juce::MidiBuffer& buffer, double millisecondCounterToStartAt,
                                         double samplesPerSecond) = 0;
    };

    virtual ~MidiOutputBackend() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices() = 0;
    virtual std::unique_ptr<Output> openDevice(const juce::String& identifier) = 0;
    // A virtual port others can connect to; null where the system cannot create one.
    virtual std::unique_ptr<Output> createNewDevice(const juce::String& name) = 0;

    // The backend new processors use: JUCE's, unless a test installed another.
    static MidiOutputBackend& getDefault();
    // nullptr restores JUCE's backend. The installed backend must outlive every user.
    static void setDefaultForTesting(MidiOutputBackend* backend);
};
