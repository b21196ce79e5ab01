#include "engine/StandaloneMidiOutput.h"

#include <thread>

StandaloneMidiOutput::StandaloneMidiOutput(bool isStandaloneProgram, std::atomic<bool>& allNotesOffRequestToRaise,
                                           std::function<void()>& outputChanged, MidiOutputBackend& backendToUse)
    : backend(backendToUse),
      standalone(isStandaloneProgram),
      allNotesOffRequest(allNotesOffRequestToRaise),
      onMidiOutputChanged(outputChanged),
      deviceName(std::make_shared<const juce::String>()),
      deviceIdentifier(std::make_shared<const juce::String>())
{
    if (! standalone)
        return;

    virtualPort = backend.createNewDevice(virtualPortName);
    if (virtualPort != nullptr)
        virtualPort->startBackgroundThread();
    outputMode.store(virtualPort != nullptr ? 0 : -1);
    store(deviceName, getMidiOutputDisplayName());
}

StandaloneMidiOutput::~StandaloneMidiOutput()
{
    activeDevice = nullptr;
    stopAndFree(currentDevice);
    stopAndFree(retiredDevice);
    stopAndFree(virtualPort);
}

juce::String StandaloneMidiOutput::getMidiOutputDisplayName() const
{
    if (! standalone)
        return "Plugin MIDI Output";
    if (virtualPort != nullptr)
        return juce::String(virtualPortName) + " (Virtual)";
    return "(No built-in port - pick a device)";
}

juce::MidiDeviceInfo StandaloneMidiOutput::findMidiOutputDevice(const juce::MidiDeviceInfo& wanted)
{
    return findMidiOutputDevice(MidiOutputBackend::getDefault().getAvailableDevices(), wanted);
}

juce::MidiDeviceInfo StandaloneMidiOutput::findMidiOutputDevice(const juce::Array<juce::MidiDeviceInfo>& available,
                                                                const juce::MidiDeviceInfo& wanted)
{
    if (wanted.identifier.isNotEmpty())
        for (const auto& device : available)
            if (device.name != virtualPortName && device.identifier == wanted.identifier)
                return device;

    for (const auto& device : available)
        if (device.name != virtualPortName && device.name == wanted.name)
            return device;

    return {};
}

void StandaloneMidiOutput::setMidiOutputDevice(const juce::MidiDeviceInfo& info)
{
    // The next block ends every sounding note, still on the output that was active.
    allNotesOffRequest.store(true);
    releaseRetiredMidiOutput();

    if (currentDevice != nullptr)
    {
        if (withdrawSwap())
        {
            stopAndFree(currentDevice); // never reached the audio thread
        }
        else
        {
            // The audio thread may be sending to it: it is freed after a later hand-over.
            stopAndFree(retiredDevice);
            retiredDevice = std::move(currentDevice);
            retiredAck = swapAck.load();
        }
    }
    handOverSwap();

    if (info.identifier.isEmpty())
    {
        outputMode.store(standalone && virtualPort != nullptr ? 0 : -1);
        store(deviceName, getMidiOutputDisplayName());
        store(deviceIdentifier, {});
        deviceAvailable = false;
        deviceUnavailable = false;
        if (onMidiOutputChanged)
            onMidiOutputChanged();
        return;
    }

    const auto found = findMidiOutputDevice(backend.getAvailableDevices(), info);
    deviceAvailable = found.identifier.isNotEmpty();
    // A missing device stays chosen, so the watcher can open it when it comes back.
    const auto& chosen = deviceAvailable ? found : info;
    store(deviceName, chosen.name);
    store(deviceIdentifier, chosen.identifier);
    deviceUnavailable = true;

    if (deviceAvailable && standalone)
    {
        if (auto opened = backend.openDevice(found.identifier))
        {
            opened->startBackgroundThread();
            withdrawSwap();
            currentDevice = std::move(opened);
            handOverSwap();
            deviceUnavailable = false;
        }
    }

    outputMode.store(1);
    if (onMidiOutputChanged)
        onMidiOutputChanged();
}

void StandaloneMidiOutput::releaseRetiredMidiOutput()
{
    if (retiredDevice != nullptr && swapAck.load() != retiredAck)
        stopAndFree(retiredDevice);
}

void StandaloneMidiOutput::watcherTimerCallback()
{
    releaseRetiredMidiOutput();
    if (outputMode.load() < 1)
        return;

    const juce::MidiDeviceInfo wanted { getDeviceName(), getDeviceIdentifier() };
    const bool available = findMidiOutputDevice(backend.getAvailableDevices(), wanted).identifier.isNotEmpty();
    if (available != deviceAvailable)
        setMidiOutputDevice(wanted);
}

void StandaloneMidiOutput::sendBlock(const juce::MidiBuffer& midi, double sampleRate) noexcept
{
    if (! midi.isEmpty())
    {
        auto* device = outputMode.load() == 0 && virtualPort != nullptr ? virtualPort.get() : activeDevice;
        if (device != nullptr)
            device->sendBlockOfMessages(midi, juce::Time::getMillisecondCounterHiRes(),
                                        sampleRate > 0.0 ? sampleRate : 44100.0);
    }

    // From the next block on; this block still went to the previous device.
    if (swapPending.exchange(false))
    {
        activeDevice = currentDevice.get();
        swapAck.fetch_add(1);
    }
}

juce::String StandaloneMidiOutput::getDeviceName() const { return *std::atomic_load(&deviceName); }

juce::String StandaloneMidiOutput::getDeviceIdentifier() const { return *std::atomic_load(&deviceIdentifier); }

// Takes back a hand-over the audio thread has not taken yet and waits out one it is taking, so
// that afterwards currentDevice is either unseen by the audio thread (true) or its active device.
bool StandaloneMidiOutput::withdrawSwap()
{
    const bool wasPending = swapPending.exchange(false);
    if (wasPending)
        --swapsHandedOver;
    waitForSwapInProgress();
    return wasPending;
}

// The audio thread takes a hand-over in three steps (flag, pointer, acknowledgement); between
// the first and the last it may hold either pointer, so the message thread lets it finish.
void StandaloneMidiOutput::waitForSwapInProgress()
{
    while ((uint32_t) swapAck.load() != swapsHandedOver)
        std::this_thread::yield();
}

void StandaloneMidiOutput::handOverSwap()
{
    if (! swapPending.exchange(true))
        ++swapsHandedOver;
}

void StandaloneMidiOutput::stopAndFree(std::unique_ptr<Output>& device)
{
    if (device == nullptr)
        return;
    device->stopBackgroundThread();
    device.reset();
}

void StandaloneMidiOutput::store(std::shared_ptr<const juce::String>& field, const juce::String& value)
{
    std::atomic_store(&field, std::make_shared<const juce::String>(value));
}
