#pragma once

#include "engine/MidiOutputBackend.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace zeltvesk::test
{
// What one opened fake device went through. Records outlive their devices, so a test can ask
// after the device was freed whether it was ever used afterwards.
struct FakeDeviceRecord
{
    juce::String name;
    juce::String identifier;
    std::atomic<bool> running { false };
    std::atomic<bool> freed { false };
    std::atomic<bool> freedWhileRunning { false };
    std::atomic<int> sendsInProgress { 0 };
    std::atomic<int> usedAfterFree { 0 };
    std::atomic<int> freedWhileSending { 0 };
    std::atomic<int> blocks { 0 };

    std::vector<int> statusBytes() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return statuses;
    }

    void addStatus(int status)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (statuses.size() < 4096)
            statuses.push_back(status);
    }

private:
    mutable std::mutex mutex;
    std::vector<int> statuses;
};

class FakeMidiOutput final : public MidiOutputBackend::Output
{
public:
    explicit FakeMidiOutput(FakeDeviceRecord& r)
        : record(r)
    {
    }

    ~FakeMidiOutput() override
    {
        if (record.sendsInProgress.load() > 0)
            ++record.freedWhileSending;
        if (record.running.load())
            record.freedWhileRunning = true;
        record.freed = true;
    }

    void startBackgroundThread() override { record.running = true; }
    void stopBackgroundThread() override { record.running = false; }

    void sendBlockOfMessages(const juce::MidiBuffer& buffer, double, double) override
    {
        ++record.sendsInProgress;
        if (record.freed.load())
            ++record.usedAfterFree;
        ++record.blocks;
        for (const auto metadata : buffer)
            record.addStatus(metadata.data[0]);
        --record.sendsInProgress;
    }

    // The memory of a freed fake is not handed out again before the process ends, so a call
    // through a dangling pointer is counted above (or stops the test) instead of landing in
    // another object.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) noexcept { Graveyard::instance().keep(memory); }

private:
    // Freed fakes' memory, released at exit when no thread can call them any more.
    class Graveyard
    {
    public:
        static Graveyard& instance()
        {
            static Graveyard graveyard;
            return graveyard;
        }

        void keep(void* memory)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            kept.push_back(memory);
        }

        ~Graveyard()
        {
            for (auto* memory : kept)
                ::operator delete(memory);
        }

    private:
        std::mutex mutex;
        std::vector<void*> kept;
    };

    FakeDeviceRecord& record;
};

// Devices the test plugs in and out; every open makes a new record.
class FakeMidiBackend final : public MidiOutputBackend
{
public:
    bool virtualPortsSupported = true;
    juce::StringArray failingIdentifiers;

    void plugIn(const juce::String& name, const juce::String& identifier) { listed.add({ name, identifier }); }

    void unplug(const juce::String& identifier)
    {
        listed.removeIf([&](const juce::MidiDeviceInfo& d) { return d.identifier == identifier; });
    }

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return listed; }

    std::unique_ptr<Output> openDevice(const juce::String& identifier) override
    {
        for (const auto& device : listed)
            if (device.identifier == identifier && ! failingIdentifiers.contains(identifier))
                return open(device.name, identifier);
        return nullptr;
    }

    std::unique_ptr<Output> createNewDevice(const juce::String& name) override
    {
        if (! virtualPortsSupported)
            return nullptr;
        return open(name, "virtual");
    }

    // The latest device opened under this identifier, or null.
    FakeDeviceRecord* latest(const juce::String& identifier) const
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if ((*it)->identifier == identifier)
                return it->get();
        return nullptr;
    }

    const std::vector<std::unique_ptr<FakeDeviceRecord>>& opened() const { return records; }

private:
    std::unique_ptr<Output> open(const juce::String& name, const juce::String& identifier)
    {
        records.push_back(std::make_unique<FakeDeviceRecord>());
        records.back()->name = name;
        records.back()->identifier = identifier;
        return std::make_unique<FakeMidiOutput>(*records.back());
    }

    juce::Array<juce::MidiDeviceInfo> listed;
    std::vector<std::unique_ptr<FakeDeviceRecord>> records;
};
}
