#pragma once

#include "platform/clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zeltvesk::clap
{
// The processor's parameters as the host sees them: host id = the 32-bit hash of the parameter
// id, real ranges and defaults as plain values. Host changes are applied here; the processor's
// own changes and gestures go back to the host through a lock-free queue that the audio thread
// (or flush) drains.
class ClapParameters : private juce::AudioProcessorParameter::Listener
{
public:
    ClapParameters() = default;
    ~ClapParameters() override;

    // Reads the processor's parameters; fails (with a reason) when two ids share a host id or an
    // id hashes to CLAP_INVALID_ID, since the host could then not tell them apart.
    bool build(juce::AudioProcessor& processor, juce::String& error);

    uint32_t count() const noexcept { return static_cast<uint32_t>(records.size()); }
    bool getInfo(uint32_t index, clap_param_info_t* info) const;
    bool getValue(clap_id id, double* value) const;
    bool valueToText(clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue(clap_id id, const char* text, double* value) const;

    // Applies the host's parameter values among the events (audio thread, or main thread in flush),
    // except for a parameter the editor holds in a gesture the host has not yet seen end: the host
    // sent those values before it knew of the editor's newer ones (hosts replay held or automated
    // values), and applying them would throw the control back while the host records the edit.
    void applyHostEvents(const clap_input_events_t* events);
    // Hands every queued change and gesture to the host, in the order they were made.
    void sendQueuedEvents(const clap_output_events_t* out);

    // Runs a host-called state load: the host knows the values it loads, so they are not echoed
    // back (an echo would mark the host's freshly opened session as modified).
    void loadHostState(const std::function<void()>& load);

    // Called after a change was queued, off the audio thread, so the host can ask for a flush.
    std::function<void()> onChangeQueued;

    // The thread that runs process(); changes made there need no flush request.
    void setAudioThread(std::thread::id id) noexcept { audioThread.store(id); }

private:
    struct Record
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::RangedAudioParameter* ranged = nullptr;
        juce::AudioParameterChoice* choice = nullptr;
        clap_id id = CLAP_INVALID_ID;
        uint32_t flags = 0;
        double minValue = 0.0;
        double maxValue = 1.0;
        double defaultValue = 0.0;
        juce::String module;
    };

    struct OutgoingEvent
    {
        uint16_t type = 0;
        clap_id id = CLAP_INVALID_ID;
        double value = 0.0;
        void* cookie = nullptr;
        size_t index = 0;
    };

    const Record* find(clap_id id) const;
    double toPlain(const Record& record, float normalised) const;
    float toNormalised(const Record& record, double plain) const;
    bool queue(const OutgoingEvent& event);

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    std::vector<Record> records;
    std::unordered_map<clap_id, size_t> indexById;
    // Per record: editor gestures begun and not yet handed to the host as ended.
    std::unique_ptr<std::atomic<int>[]> openGestures;

    static constexpr int queueSize = 1024;
    juce::AbstractFifo fifo { queueSize };
    std::array<OutgoingEvent, queueSize> slots {};
    juce::SpinLock producerLock;

    std::atomic<std::thread::id> applyingHostChange {};
    std::atomic<std::thread::id> audioThread {};
    std::atomic<std::thread::id> loadingHostState {};
};
}
