#include "engine/MidiOutputBackend.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Sends through a JUCE MidiOutput from a thread of its own. JUCE's sendBlockOfMessages allocates
// and takes a lock for every message, so the audio thread only copies into a preallocated ring
// here and this thread sends each message when its time has come.
class JuceOutput final : public MidiOutputBackend::Output, private juce::Thread
{
public:
    explicit JuceOutput(std::unique_ptr<juce::MidiOutput> deviceToUse)
        : juce::Thread("Zelt Vesk MIDI send"),
          device(std::move(deviceToUse)),
          slots((size_t) capacity)
    {
    }

    ~JuceOutput() override { stopBackgroundThread(); }

    void startBackgroundThread() override { startThread(juce::Thread::Priority::high); }

    void stopBackgroundThread() override
    {
        stopThread(1000);
        // What the audio thread queued still goes out, so a retired device gets its note-offs.
        sendDue(std::numeric_limits<double>::max());
    }

    void sendBlockOfMessages(const juce::MidiBuffer& buffer, double millisecondCounterToStartAt,
                             double samplesPerSecond) override
    {
        const double msPerSample = 1000.0 / samplesPerSecond;
        for (const auto metadata : buffer)
        {
            // The processor writes only note messages; nothing longer needs the ring's room.
            if (metadata.numBytes < 1 || metadata.numBytes > TimedMessage::maxBytes)
                continue;
            int start1, size1, start2, size2;
            fifo.prepareToWrite(1, start1, size1, start2, size2);
            if (size1 == 0)
                return; // ring full: the rest of this block is dropped rather than waited for
            auto& slot = slots[(size_t) start1];
            slot.time = millisecondCounterToStartAt + msPerSample * metadata.samplePosition;
            slot.size = metadata.numBytes;
            std::memcpy(slot.bytes, metadata.data, (size_t) metadata.numBytes);
            fifo.finishedWrite(1);
        }
    }

private:
    struct TimedMessage
    {
        static constexpr int maxBytes = 3;
        double time = 0.0;
        juce::uint8 bytes[maxBytes] {};
        int size = 0;
    };

    static constexpr int capacity = 4096;

    void run() override
    {
        while (! threadShouldExit())
        {
            sendDue(juce::Time::getMillisecondCounterHiRes());
            wait(1);
        }
    }

    // Sends, in queue order, every message whose time is not after `now`.
    void sendDue(double now)
    {
        for (;;)
        {
            int start1, size1, start2, size2;
            fifo.prepareToRead(1, start1, size1, start2, size2);
            if (size1 == 0)
                return;
            const auto& slot = slots[(size_t) start1];
            if (slot.time > now)
                return;
            device->sendMessageNow(juce::MidiMessage(slot.bytes, slot.size));
            fifo.finishedRead(1);
        }
    }

    std::unique_ptr<juce::MidiOutput> device;
    juce::AbstractFifo fifo { capacity };
    std::vector<TimedMessage> slots;
};

class JuceBackend final : public MidiOutputBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return juce::MidiOutput::getAvailableDevices(); }

    std::unique_ptr<Output> openDevice(const juce::String& identifier) override
    {
        return wrap(juce::MidiOutput::openDevice(identifier));
    }

    std::unique_ptr<Output> createNewDevice(const juce::String& name) override
    {
        return wrap(juce::MidiOutput::createNewDevice(name));
    }

private:
    static std::unique_ptr<Output> wrap(std::unique_ptr<juce::MidiOutput> device)
    {
        if (device == nullptr)
            return nullptr;
        return std::make_unique<JuceOutput>(std::move(device));
    }
};

std::atomic<MidiOutputBackend*> installedBackend { nullptr };
}

MidiOutputBackend& MidiOutputBackend::getDefault()
{
    if (auto* backend = installedBackend.load())
        return *backend;
    static JuceBackend juceBackend;
    return juceBackend;
}

void MidiOutputBackend::setDefaultForTesting(MidiOutputBackend* backend) { installedBackend.store(backend); }
