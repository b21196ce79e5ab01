#include "core/modules/midi/NoteScheduler.h"

#include <algorithm>

namespace core::modules::midi
{
namespace
{
constexpr int32_t statePending = 0;
constexpr int32_t stateSounding = 1;
constexpr int32_t stateFinished = 2;

// The message fields a request and a held note have in common.
template <typename Source>
NoteMessage makeMessage(const Source& source, int32_t kind, NoteReason reason, uint8_t velocity, int sampleOffset)
{
    NoteMessage m;
    m.kind = kind;
    m.reason = (int32_t) reason;
    m.group = source.group;
    m.voice = source.voice;
    m.note = source.note;
    m.velocity = velocity;
    m.sampleOffset = sampleOffset;
    m.tag = source.tag;
    m.tag2 = source.tag2;
    m.channel = source.channel;
    return m;
}

ScheduledNote makeNote(const NoteRequest& r, int64_t onTime, int32_t state)
{
    ScheduledNote n;
    n.group = r.group;
    n.voice = r.voice;
    n.note = r.note;
    n.velocity = r.velocity;
    n.tag = r.tag;
    n.tag2 = r.tag2;
    n.channel = r.channel;
    n.onTime = onTime;
    n.offTime = onTime + std::max<int64_t>(r.duration, 0);
    n.state = state;
    return n;
}
}

NoteScheduler::NoteScheduler(int cap)
    : capacity(std::max(cap, 1))
{
    notes.reserve((size_t) capacity);
    due.reserve((size_t) capacity);
}

void NoteScheduler::configure(const Config& config)
{
    std::copy(std::begin(config.slots), std::end(config.slots), std::begin(slots));
    staleLimit = config.staleLimit;
    anyStacking = std::any_of(std::begin(slots), std::end(slots), [](const auto& s) { return isActive(s.stackNotes); });
    anyMerging = std::any_of(std::begin(slots), std::end(slots),
                             [](const auto& s) { return isActive(s.mergeSameTag) || isActive(s.mergeOtherTag); });
    if (anyStacking)
        singleSounding = false;
}

ScheduleResult NoteScheduler::schedule(const NoteRequest& request, NoteSink& sink)
{
    if (request.velocity == 0 || request.note > 127 || request.group >= 8)
        return ScheduleResult::invalid;

    if (request.delay < 1)
        return startNote(request, clock + request.sampleOffset, request.sampleOffset, NoteReason::immediate, sink);

    if ((int32_t) notes.size() >= capacity)
        return ScheduleResult::full;

    notes.push_back(makeNote(request, clock + request.sampleOffset + request.delay, statePending));
    ++pendingCount;
    return ScheduleResult::queued;
}

ScheduleResult NoteScheduler::startNote(const NoteRequest& request, int64_t onTime, int sampleOffset, NoteReason reason,
                                        NoteSink& sink)
{
    if (notes.empty() && ! anyStacking)
        singleSounding = true;

    // Without any policy at most one sounding note of the pitch can be ended, by either reason.
    if (singleSounding && ! anyMerging)
    {
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& n = notes[i];
            // The note differs first for nearly every held entry.
            if (n.note != request.note || ! samePitch(n, request.group, request.voice, request.note)
                || n.state != stateSounding)
                continue;
            const auto why = n.tag == request.tag ? NoteReason::retriggerSameTag : NoteReason::retriggerOtherTag;
            if (endNote(i, sampleOffset, why, sink))
                notes.erase(notes.begin() + (std::ptrdiff_t) i);
            break;
        }
        if ((int32_t) notes.size() >= capacity)
            return ScheduleResult::full;
        sink.noteOn(makeMessage(request, 0, reason, request.velocity, sampleOffset));
        notes.push_back(makeNote(request, onTime, stateSounding));
        return ScheduleResult::started;
    }

    const auto& slot = slotFor(request.group);

    // Without a merge policy the search below can change nothing.
    const bool merging = isActive(slot.mergeSameTag) || isActive(slot.mergeOtherTag);
    for (auto& n : notes)
    {
        if (! merging)
            break;
        if (n.state != stateSounding || ! samePitch(n, request.group, request.voice, request.note)
            || n.onTime != onTime)
            continue;

        const bool sameTag = n.tag == request.tag;
        if (! sameTag && isActive(slot.stackNotes))
            continue;

        if (isActive(sameTag ? slot.mergeSameTag : slot.mergeOtherTag))
        {
            n.offTime = std::max(n.offTime, onTime + std::max<int64_t>(request.duration, 0));
            return ScheduleResult::merged;
        }
    }

    const bool otherTagSounding = endSoundingPitch(request, true, sampleOffset, NoteReason::retriggerSameTag, sink);
    if (otherTagSounding && ! isActive(slot.stackNotes))
        endSoundingPitch(request, false, sampleOffset, NoteReason::retriggerOtherTag, sink);

    if ((int32_t) notes.size() >= capacity)
        return ScheduleResult::full;

    sink.noteOn(makeMessage(request, 0, reason, request.velocity, sampleOffset));

    notes.push_back(makeNote(request, onTime, stateSounding));
    return ScheduleResult::started;
}

bool NoteScheduler::endSoundingPitch(const NoteRequest& request, bool sameTagOnly, int sampleOffset, NoteReason reason,
                                     NoteSink& sink)
{
    bool otherTagSounding = false;
    for (size_t i = 0; i < notes.size();)
    {
        const auto& n = notes[i];
        if (n.state != stateSounding || ! samePitch(n, request.group, request.voice, request.note))
        {
            ++i;
            continue;
        }
        if (sameTagOnly && n.tag != request.tag)
        {
            otherTagSounding = true;
            ++i;
            continue;
        }
        if (endNote(i, sampleOffset, reason, sink))
            notes.erase(notes.begin() + (std::ptrdiff_t) i);
        else
            ++i;
    }
    return otherTagSounding;
}

bool NoteScheduler::endNote(size_t index, int sampleOffset, NoteReason reason, NoteSink& sink)
{
    auto& n = notes[index];

    if (n.state == stateSounding && isActive(slotFor(n.group).stackNotes))
    {
        for (size_t j = 0; j < notes.size(); ++j)
            if (j != index && notes[j].state == stateSounding && samePitch(notes[j], n.group, n.voice, n.note))
                return true;
    }

    const auto m = makeMessage(n, 1, reason, 0, sampleOffset);

    if (sink.noteOff(m) == 1)
    {
        auto& kept = notes[index];
        kept.state = stateFinished;
        kept.offTime = clock + sampleOffset;
        return false;
    }
    return true;
}

void NoteScheduler::process(int numSamples, NoteSink& sink)
{
    const int64_t blockEnd = clock + std::max(numSamples, 0);
    if (notes.empty())
    {
        clock = blockEnd;
        return;
    }

    if (pendingCount == 0 && ! anyStacking && processOffsOnly(blockEnd, sink))
    {
        clock = blockEnd;
        return;
    }

    for (size_t i = 0; i < notes.size();)
    {
        if (notes[i].state == stateFinished && blockEnd - notes[i].offTime > staleLimit)
        {
            endNote(i, 0, NoteReason::late, sink);
            notes.erase(notes.begin() + (std::ptrdiff_t) i);
        }
        else
            ++i;
    }

    for (;;)
    {
        size_t best = notes.size();
        int64_t bestTime = 0;
        bool bestIsOff = false;

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& n = notes[i];
            bool isOff;
            int64_t t;
            if (n.state == statePending)
            {
                isOff = false;
                t = n.onTime;
            }
            else if (n.state == stateSounding)
            {
                isOff = true;
                t = n.offTime;
            }
            else
                continue;

            if (t >= blockEnd)
                continue;

            if (best == notes.size() || t < bestTime || (t == bestTime && isOff && ! bestIsOff))
            {
                best = i;
                bestTime = t;
                bestIsOff = isOff;
            }
        }

        if (best == notes.size())
            break;

        const bool late = bestTime < clock;
        const int offset = late ? 0 : (int) (bestTime - clock);

        if (bestIsOff)
        {
            if (endNote(best, offset, late ? NoteReason::late : NoteReason::offOnTime, sink))
                notes.erase(notes.begin() + (std::ptrdiff_t) best);
        }
        else
        {
            const ScheduledNote n = notes[best];
            notes.erase(notes.begin() + (std::ptrdiff_t) best);
            --pendingCount;
            NoteRequest r;
            r.group = n.group;
            r.voice = n.voice;
            r.note = n.note;
            r.velocity = n.velocity;
            r.sampleOffset = offset;
            r.delay = 0;
            r.duration = n.offTime - n.onTime;
            r.tag = n.tag;
            r.tag2 = n.tag2;
            r.channel = n.channel;
            startNote(r, n.onTime, offset, late ? NoteReason::late : NoteReason::onTime, sink);
        }
    }

    clock = blockEnd;
}

bool NoteScheduler::processOffsOnly(int64_t blockEnd, NoteSink& sink)
{
    due.clear();
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (n.state == stateFinished && blockEnd - n.offTime > staleLimit)
            return false;
        if (n.state == stateSounding && n.offTime < blockEnd)
            due.push_back((uint32_t) i);
    }
    if (due.empty())
        return true;

    // Earliest first, the lower index first among equals: the order the general scan picks.
    // An insertion sort: stable, and std::stable_sort may allocate.
    for (size_t k = 1; k < due.size(); ++k)
    {
        const auto index = due[k];
        size_t j = k;
        for (; j > 0 && notes[due[j - 1]].offTime > notes[index].offTime; --j)
            due[j] = due[j - 1];
        due[j] = index;
    }
    bool anyErased = false;
    for (const auto i : due)
    {
        const bool late = notes[i].offTime < clock;
        const int offset = late ? 0 : (int) (notes[i].offTime - clock);
        if (endNote(i, offset, late ? NoteReason::late : NoteReason::offOnTime, sink))
        {
            notes[i].state = -1;
            anyErased = true;
        }
    }
    if (anyErased)
        notes.erase(std::remove_if(notes.begin(), notes.end(), [](const auto& n) { return n.state == -1; }),
                    notes.end());
    return true;
}

int NoteScheduler::removeMatching(const Filter& filter, int sampleOffset, NoteSink& sink)
{
    int count = 0;
    for (size_t i = 0; i < notes.size();)
    {
        const auto& n = notes[i];
        const bool matches = (filter.group < 0 || filter.group == n.group)
            && (filter.voice < 0 || filter.voice == n.voice) && (filter.note < 0 || filter.note == n.note)
            && (filter.tag == INT_MIN || filter.tag == n.tag) && (filter.tag2 == INT_MIN || filter.tag2 == n.tag2);
        if (! matches)
        {
            ++i;
            continue;
        }

        if (n.state != statePending)
            endNote(i, sampleOffset, NoteReason::removed, sink);
        else
            --pendingCount;
        notes.erase(notes.begin() + (std::ptrdiff_t) i);
        ++count;
    }
    return count;
}
}
