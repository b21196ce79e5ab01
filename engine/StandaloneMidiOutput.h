#pragma once

#include "engine/MidiOutputBackend.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// Where the standalone program's MIDI goes: its own virtual port or a device the user chose.
// The message thread opens, hands over and frees the devices; the audio thread only sends to
// the one it was handed and acknowledges each hand-over, so no device is freed under it.
// In the plug-in it has no port and opens no device: the host takes the MIDI.
class StandaloneMidiOutput
{
public:
    static constexpr const char* virtualPortName = "Zelt Vesk";

    // allNotesOffRequest and onMidiOutputChanged are the processor's; both must outlive this.
    StandaloneMidiOutput(bool isStandaloneProgram, std::atomic<bool>& allNotesOffRequest,
                         std::function<void()>& onMidiOutputChanged,
                         MidiOutputBackend& backend = MidiOutputBackend::getDefault());
    ~StandaloneMidiOutput();

    juce::String getMidiOutputDisplayName() const;

    // Never matches the program's own port: an identifier match first, then a name match.
    static juce::MidiDeviceInfo findMidiOutputDevice(const juce::MidiDeviceInfo& wanted);
    static juce::MidiDeviceInfo findMidiOutputDevice(const juce::Array<juce::MidiDeviceInfo>& available,
                                                     const juce::MidiDeviceInfo& wanted);

    // Message thread. An empty identifier selects no device (the virtual port where there is one).
    void setMidiOutputDevice(const juce::MidiDeviceInfo& info);
    // Message thread: frees the retired device once the audio thread has taken a later hand-over.
    void releaseRetiredMidiOutput();
    // Message thread, once a second: reopens a chosen device that came back, drops one that left.
    void watcherTimerCallback();

    // Audio thread, at the end of every block: sends the block, then takes a pending hand-over.
    void sendBlock(const juce::MidiBuffer& midi, double sampleRate) noexcept;

    int getOutputMode() const noexcept { return outputMode.load(); }
    juce::String getDeviceName() const;
    juce::String getDeviceIdentifier() const;
    bool isDeviceAvailable() const noexcept { return deviceAvailable; }
    bool isDeviceUnavailable() const noexcept { return deviceUnavailable; }
    bool hasVirtualPort() const noexcept { return virtualPort != nullptr; }

private:
    using Output = MidiOutputBackend::Output;

    bool withdrawSwap();
    void waitForSwapInProgress();
    void handOverSwap();
    static void stopAndFree(std::unique_ptr<Output>& device);
    static void store(std::shared_ptr<const juce::String>& field, const juce::String& value);

    MidiOutputBackend& backend;
    const bool standalone;
    std::atomic<bool>& allNotesOffRequest;
    std::function<void()>& onMidiOutputChanged;

    std::unique_ptr<Output> virtualPort;
    Output* activeDevice = nullptr;
    std::atomic<bool> swapPending { false };
    std::atomic<int32_t> swapAck { 0 };
    std::unique_ptr<Output> currentDevice;
    std::unique_ptr<Output> retiredDevice;
    int32_t retiredAck = 0;
    std::atomic<int32_t> outputMode { -1 };
    std::shared_ptr<const juce::String> deviceName;
    std::shared_ptr<const juce::String> deviceIdentifier;
    bool deviceAvailable = false;
    bool deviceUnavailable = false;

    // Hand-overs given to the audio thread and not taken back; swapAck reaches it once every
    // one of them has been taken. Message thread only.
    uint32_t swapsHandedOver = 0;

    JUCE_DECLARE_NON_COPYABLE(StandaloneMidiOutput)
};
