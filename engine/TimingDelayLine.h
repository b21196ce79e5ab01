#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// Delays a voice's notes by the late half of the shift and by humanize. Events are held on the
// line's own sample clock, which advances by every block and is never reset.
class TimingDelayLine
{
public:
    struct PendingEvent
    {
        juce::MidiMessage message;
        int64_t due = 0; // absolute sample on the line's clock
        int32_t channel = 0;
    };

    // A held note-on of the processor's own path: plain data, kept in order of due time (ties
    // in the order they came), so the earliest is always at the head.
    struct PendingHit
    {
        int64_t due = 0;
        uint32_t sequence = 0;
        uint8_t note = 0;
        uint8_t velocity = 0;
    };

    static constexpr int maxEvents = 10000;
    // A voice hits at most once per sixteenth of its clock and holds a hit for under two beats
    // of it, so a few dozen are ever held; beyond this the oldest is dropped.
    static constexpr int maxHits = 256;
    // The late shift starts at 63.05 inclusive; |s - 63| >= 0.05 in floats would miss 63.05f
    // itself, which rounds just below 63.05.
    static constexpr float lateShiftStart = 63.05f;
    static constexpr int64_t staleAge = 441000;

    // Late shift in ticks of 1/1920 beat: entry i = 15 × (i + 1).
    static constexpr std::array<int, 63> lateShiftTicks = [] {
        std::array<int, 63> table {};
        for (int i = 0; i < 63; ++i)
            table[(size_t) i] = 15 * (i + 1);
        return table;
    }();

    explicit TimingDelayLine(double sampleRate, uint32_t seed = std::random_device {}(),
                             size_t reservedEvents = (size_t) maxEvents + 1);

    // Whether a voice's hits go through its delay line: any shift outside the dead band
    // around 63 (early shifts pass with zero delay) or any humanize.
    static bool isDelayed(float shift, float humanize) noexcept
    {
        return shift >= lateShiftStart || 63.0f - shift >= 0.05f || humanize >= 0.05f;
    }

    void setSampleRate(double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setBpm(double newBpm) noexcept { bpm = newBpm; }
    void setShift(float value) noexcept;    // clamped to 0..126
    void setHumanize(float value) noexcept; // clamped to 0..127

    void addNote(const juce::MidiMessage& noteOn, int sampleOffset, int channel, juce::MidiBuffer* midi);
    void flushStale(juce::MidiBuffer* midi);
    void drain(int numSamples, juce::MidiBuffer& delayed);

    // The note-on path without MIDI objects: addHit delays like addNote; drainHits hands
    // visit(offset, note, velocity) every hit due in the block in time order and advances the
    // clock like drain (it leaves the held MIDI events alone).
    void addHit(uint8_t note, uint8_t velocity, int sampleOffset);
    template <typename Visit>
    void drainHits(int numSamples, Visit&& visit)
    {
        const int64_t blockEnd = clock + numSamples;
        while (hitCount > 0 && hits[(size_t) hitHead].due < blockEnd)
        {
            const auto& hit = hits[(size_t) hitHead];
            if (hit.due >= clock)
                visit((int) (hit.due - clock), hit.note, hit.velocity);
            hitHead = (hitHead + 1) & (maxHits - 1);
            --hitCount;
        }
        clock = blockEnd;
    }
    int64_t getEarliestHitDue() const noexcept { return hitCount > 0 ? hits[(size_t) hitHead].due : INT64_MAX; }
    int getHitCount() const noexcept { return hitCount; }

    // All notes off: hands out every held note-off at offset 0, then drops all held events.
    void allNotesOff(juce::MidiBuffer& midi);

    int64_t getClock() const noexcept { return clock; }
    const std::vector<PendingEvent>& getEvents() const noexcept { return events; }

private:
    int64_t nextDelay();

    std::vector<PendingEvent> events;
    std::array<PendingHit, maxHits> hits {};
    int hitHead = 0;
    int hitCount = 0;
    uint32_t hitSequence = 0;
    double sampleRate;
    double bpm = 120.0;
    float shift = 63.0f;
    float humanize = 0.0f;
    double lateSamplesPerBeat = std::numeric_limits<double>::quiet_NaN();
    float lateShift = 0.0f;
    int64_t lateSamples = 0;
    int64_t clock = 0;
    std::mt19937 generator;
    std::normal_distribution<float> gaussian { 0.0f, 1.0f };
};
