/*
 * Turns shift and humanize into a delay in samples and holds each note until the block in which it
 * falls due. nextDelay serves two separate stores: addNote puts MIDI messages in an unsorted
 * vector that drain empties, and addHit puts plain hits in a ring sorted by due time. Both count
 * on one clock, so a block's notes must be added before it is drained, and draining both stores in
 * one block would advance the clock twice.
 */
#include "engine/TimingDelayLine.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isNoteOffEvent(const juce::MidiMessage& message) { return message.isNoteOff(true); }
}

TimingDelayLine::TimingDelayLine(double rate, uint32_t seed, size_t reservedEvents)
    : sampleRate(rate),
      generator(seed)
{
    events.reserve(reservedEvents);
}

void TimingDelayLine::setShift(float value) noexcept { shift = std::clamp(value, 0.0f, 126.0f); }

void TimingDelayLine::setHumanize(float value) noexcept { humanize = std::clamp(value, 0.0f, 127.0f); }

int64_t TimingDelayLine::nextDelay()
{
    const double samplesPerBeat = sampleRate * 60.0 / bpm;

    // The late part follows only the tempo and the shift, which hold for many notes in a row.
    if (samplesPerBeat != lateSamplesPerBeat || shift != lateShift)
    {
        // lateSamplesPerBeat starts as NaN, which compares unequal to any number, so the first
        // call fills the cached values.
        lateSamplesPerBeat = samplesPerBeat;
        lateShift = shift;
        const float s = std::clamp(shift, 0.0f, 126.0f);
        lateSamples = 0;
        if (s >= lateShiftStart)
        {
            // A shift of 66 gives entry 2, 45 ticks; at 44100 Hz and 120 bpm a beat is 22050
            // samples, so the delay is 516. The last entry is used as it is, because there is no
            // next one to interpolate towards.
            const int i = std::clamp(static_cast<int>(s - 64.0f), 0, 62);
            const float f = s - std::floor(s);
            const double ticks = (f < 0.001f || i >= 62)
                ? lateShiftTicks[(size_t) i]
                : lateShiftTicks[(size_t) i] + (lateShiftTicks[(size_t) i + 1] - lateShiftTicks[(size_t) i]) * f;
            lateSamples = static_cast<int64_t>(samplesPerBeat * ticks / 1920.0);
        }
    }

    int64_t human = 0;
    if (humanize >= 0.05f)
    {
        // The standard deviation is at most an eighth of a beat, about 2756 samples at 44100 Hz
        // and 120 bpm; single draws can exceed it.
        const double range = humanize / 127.0 * (samplesPerBeat * 0.125);
        human = static_cast<int64_t>(gaussian(generator) * range);
    }

    // Humanize never moves a note earlier than its unshifted time.
    return std::max<int64_t>(lateSamples + human, 0);
}

void TimingDelayLine::addNote(const juce::MidiMessage& noteOn, int sampleOffset, int channel, juce::MidiBuffer* midi)
{
    const int64_t delay = nextDelay();
    events.push_back({ noteOn, clock + sampleOffset + delay, channel });
    flushStale(midi);
}

void TimingDelayLine::addHit(uint8_t note, uint8_t velocity, int sampleOffset)
{
    static_assert((maxHits & (maxHits - 1)) == 0, "the ring index wraps by mask");
    constexpr int mask = maxHits - 1;
    const PendingHit hit { clock + sampleOffset + nextDelay(), hitSequence++, note, velocity };

    // A full ring gives up the hit that came first, which need not be the head, since the head is
    // the one due first. The unsigned difference exceeds 2^31 when the left sequence is older,
    // even across a wrap of the counter: 5 - 9 becomes 2^32 - 4.
    if (hitCount == maxHits)
    {
        int oldest = 0;
        for (int k = 1; k < hitCount; ++k)
            if (hits[(size_t) ((hitHead + k) & mask)].sequence - hits[(size_t) ((hitHead + oldest) & mask)].sequence
                > (1u << 31))
                oldest = k;
        for (int k = oldest; k > 0; --k)
            hits[(size_t) ((hitHead + k) & mask)] = hits[(size_t) ((hitHead + k - 1) & mask)];
        hitHead = (hitHead + 1) & mask;
        --hitCount;
    }

    // Insertion from the tail: a new hit is usually the latest one due.
    int k = hitCount;
    while (k > 0 && hits[(size_t) ((hitHead + k - 1) & mask)].due > hit.due)
    {
        hits[(size_t) ((hitHead + k) & mask)] = hits[(size_t) ((hitHead + k - 1) & mask)];
        --k;
    }
    hits[(size_t) ((hitHead + k) & mask)] = hit;
    ++hitCount;
}

void TimingDelayLine::flushStale(juce::MidiBuffer* midi)
{
    const int64_t limit = clock - staleAge;

    size_t kept = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (events[i].due < limit)
        {
            if (midi != nullptr && isNoteOffEvent(events[i].message))
                midi->addEvent(events[i].message, 0);
            continue;
        }
        if (kept != i)
            events[kept] = std::move(events[i]);
        ++kept;
    }
    events.erase(events.begin() + (std::ptrdiff_t) kept, events.end());

    // The excess goes from the front, which is the order of arrival, not of due time.
    if (events.size() > (size_t) maxEvents)
    {
        const auto excess = (std::ptrdiff_t)(events.size() - (size_t) maxEvents);
        if (midi != nullptr)
            for (auto it = events.begin(); it != events.begin() + excess; ++it)
                if (isNoteOffEvent(it->message))
                    midi->addEvent(it->message, 0);
        events.erase(events.begin(), events.begin() + excess);
    }
}

void TimingDelayLine::drain(int numSamples, juce::MidiBuffer& delayed)
{
    const int64_t blockEnd = clock + numSamples;

    size_t kept = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const int64_t due = events[i].due;
        // drainHits advances the clock without looking at these events, so some may already be
        // overdue; they are dropped, not sent late.
        if (due < clock)
            continue;
        if (due < blockEnd)
        {
            delayed.addEvent(events[i].message, (int) std::clamp<int64_t>(due - clock, 0, numSamples - 1));
            continue;
        }
        if (kept != i)
            events[kept] = std::move(events[i]);
        ++kept;
    }
    events.erase(events.begin() + (std::ptrdiff_t) kept, events.end());

    clock = blockEnd;
}

void TimingDelayLine::allNotesOff(juce::MidiBuffer& midi)
{
    for (const auto& event : events)
        if (isNoteOffEvent(event.message))
            midi.addEvent(event.message, 0);
    events.clear();
    // hitHead can stay where it is, because an empty ring may start at any slot.
    hitCount = 0;
}
