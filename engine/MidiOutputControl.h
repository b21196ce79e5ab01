#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

// The standalone program's MIDI output as the editor and the overlays see it.
struct MidiOutputControl
{
    virtual ~MidiOutputControl() = default;

    virtual int getMidiOutputMode() const noexcept = 0;
    virtual bool isMidiOutputDeviceUnavailable() const noexcept = 0;
    virtual juce::String getMidiOutputDisplayName() const = 0;
    virtual juce::String getMidiOutputDeviceName() const = 0;
    virtual juce::String getMidiOutputDeviceIdentifier() const = 0;
    virtual void setMidiOutputDevice(const juce::MidiDeviceInfo& info) = 0;
    virtual void setMidiOutputChannel(int channel) = 0;

    // Raised after the chosen device, its availability or the output mode changed.
    std::function<void()> onMidiOutputChanged;
};
