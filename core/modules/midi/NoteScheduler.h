#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core::modules::midi
{
enum class NoteReason : int32_t
{
    immediate = 0,
    onTime = 1,
    offOnTime = 2,
    late = 3,
    retriggerSameTag = 4,
    retriggerOtherTag = 5,
    removed = 6
};

enum class ScheduleResult : int32_t
{
    started = 0,
    queued = 1,
    merged = 2,
    full = 3,
    invalid = 4
};

struct NoteRequest
{
    uint8_t group = 0;
    int32_t voice = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    int32_t sampleOffset = 0;
    int64_t delay = 0;
    int64_t duration = 0;
    int32_t tag = 0;
    int32_t tag2 = 0;
    int64_t channel = 0;
};

struct ScheduledNote
{
    uint8_t group = 0;
    int32_t voice = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    int32_t tag = 0;
    int32_t tag2 = 0;
    int64_t channel = 0;
    int64_t onTime = 0;
    int64_t offTime = 0;
    int32_t state = 0; // 0 pending, 1 sounding, 2 finished
};

struct NoteMessage
{
    int32_t kind = 0; // 0 note-on, 1 note-off
    int32_t reason = 0;
    uint8_t group = 0;
    int32_t voice = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    int32_t sampleOffset = 0;
    int32_t tag = 0;
    int32_t tag2 = 0;
    int64_t channel = 0;
};

// Turns note requests into timed note-on/note-off messages, resolving retriggers of a sounding
// pitch. Not thread-safe: every call comes from the audio thread.
class NoteScheduler
{
public:
    class NoteSink
    {
    public:
        virtual ~NoteSink() = default;
        virtual void noteOn(const NoteMessage& message) = 0;
        // 1 keeps the note as finished; anything else lets the scheduler remove it.
        virtual int noteOff(const NoteMessage& message) = 0;
    };

    struct PolicySlot
    {
        int32_t stackNotes = 0;
        int32_t mergeOtherTag = 0;
        int32_t mergeSameTag = 0;
    };

    struct Config
    {
        PolicySlot slots[8] {};
        int64_t staleLimit = 0x100000;
    };

    struct Filter
    {
        int32_t group = -1;
        int64_t voice = -1;
        int32_t note = -1;
        int32_t tag = INT_MIN;
        int32_t tag2 = INT_MIN;
    };

    explicit NoteScheduler(int capacity);

    void configure(const Config& config);
    ScheduleResult schedule(const NoteRequest& request, NoteSink& sink);
    void process(int numSamples, NoteSink& sink);
    int removeMatching(const Filter& filter, int sampleOffset, NoteSink& sink);

    ScheduleResult startNote(const NoteRequest& request, int64_t onTime, int sampleOffset, NoteReason reason,
                             NoteSink& sink);
    bool endNote(size_t index, int sampleOffset, NoteReason reason, NoteSink& sink);

    const std::vector<ScheduledNote>& getNotes() const noexcept { return notes; }
    int64_t getClock() const noexcept { return clock; }

private:
    // Ends the sounding notes of the request's pitch (of its tag only, when asked); returns
    // whether a sounding note of the pitch with another tag was passed over.
    bool endSoundingPitch(const NoteRequest& request, bool sameTagOnly, int sampleOffset, NoteReason reason,
                          NoteSink& sink);
    // Ends the notes due in the block when nothing is pending, no policy stacks and nothing is stale.
    bool processOffsOnly(int64_t blockEnd, NoteSink& sink);
    const PolicySlot& slotFor(uint8_t group) const noexcept { return slots[group > 7 ? 7 : group]; }
    static bool isActive(int32_t value) noexcept { return value == 1; }
    static bool samePitch(const ScheduledNote& n, uint8_t group, int32_t voice, uint8_t note) noexcept
    {
        return n.group == group && n.voice == voice && n.note == note;
    }

    std::vector<ScheduledNote> notes;
    std::vector<uint32_t> due;
    PolicySlot slots[8] {};
    bool anyStacking = false;
    bool anyMerging = false;
    // No stacking since the list was last empty: each pitch then sounds at most once.
    bool singleSounding = true;
    int32_t pendingCount = 0;
    int64_t staleLimit = 0x100000;
    int32_t capacity = 1;
    int64_t clock = 0;
};
}
