/*
 * Turns one block's hit list into sounding and suppressed hits. resolve first drops expired choke
 * windows, then visits the hits in time order through an index list, so the caller's vector keeps
 * its order. Each hit still standing leads a group of near neighbours; the group's losers are
 * suppressed, and a surviving leader opens windows that can choke later hits in this block or the
 * next ones. Events are posted last, once the outcome of the whole block is known.
 */
#include "engine/LinearDrummingState.h"

#include <algorithm>

LinearDrummingState::LinearDrummingState() { reserveLists(); }

void LinearDrummingState::setGridIndex(int index) noexcept { gridIndex = (index >= 0 && index <= gridMin) ? index : 2; }

void LinearDrummingState::setPriority(int voice, int priority) noexcept
{
    if (isVoice(voice))
        priorities[(size_t) voice] = std::clamp(priority, 0, 2);
}

void LinearDrummingState::reserveLists()
{
    group.reserve(listCapacity);
    best.reserve(listCapacity);
    order.reserve(listCapacity);
}

// Windows hold absolute samples, so one left over from a later clock position would stay active
// and keep shorter new windows from being opened.
void LinearDrummingState::resetWindows() noexcept { windows.fill({}); }

bool LinearDrummingState::isChoked(const HitCandidate& hit, int64_t clock) const noexcept
{
    if (! isVoice(hit.voice))
        return false;
    const auto& window = windows[(size_t) hit.voice];
    const int64_t at = clock + hit.sampleOffset;
    return window.active && window.start <= at && at < window.end;
}

// The fixed length must return first, because gridBeats has no entry for index 5. For the others,
// index 2 at 120 BPM and 44100 Hz gives 0.5 * 0.25 * 44100 = 5512.5, cut to 5512 samples.
int64_t LinearDrummingState::windowLength(double bpm) const noexcept
{
    if (gridIndex == gridMin)
        return minWindowLength;
    const double b = bpm > 0.0 ? bpm : 120.0;
    return static_cast<int64_t>((60.0 / b) * gridBeats[(size_t) gridIndex] * sampleRate);
}

void LinearDrummingState::openWindows(int voice, int64_t start, int64_t end) noexcept
{
    for (int w = 0; w < 3; ++w)
    {
        // A larger number means lower priority. Equal priorities are skipped too, so a voice never
        // chokes itself or its peers.
        if (priorities[(size_t) w] <= priorities[(size_t) voice])
            continue;

        auto& window = windows[(size_t) w];
        // An overlapping window keeps its start and changes its choking voice only when the new
        // end is later.
        if (window.active && window.end > start)
        {
            if (end > window.end)
            {
                window.end = end;
                window.chokingVoice = voice;
            }
        }
        else
        {
            window = { start, end, true, voice };
        }
    }
}

void LinearDrummingState::resolve(std::vector<HitCandidate>& hits, int64_t clock, double bpm, EventSink* sink)
{
    for (auto& window : windows)
        if (window.active && window.end <= clock)
            window.active = false;

    // Stable insertion sort by offset: equal offsets keep the hit-list order.
    order.clear();
    for (int index = 0; index < (int) hits.size(); ++index)
    {
        order.push_back(index);
        auto pos = order.size() - 1;
        // The strict comparison is what keeps equal offsets in place: offsets 10, 5, 10 give the
        // order 1, 0, 2.
        while (pos > 0 && hits[(size_t) order[pos - 1]].sampleOffset > hits[(size_t) index].sampleOffset)
        {
            order[pos] = order[pos - 1];
            --pos;
        }
        order[pos] = index;
    }

    for (size_t k = 0; k < order.size(); ++k)
    {
        auto& leader = hits[(size_t) order[k]];
        if (leader.suppressed)
            continue;
        if (isChoked(leader, clock))
        {
            leader.suppressed = 1;
            continue;
        }

        group.clear();
        group.push_back(order[k]);
        for (size_t m = k + 1; m < order.size(); ++m)
        {
            auto& other = hits[(size_t) order[m]];
            // The span is measured from the leader, not from the previous member: with offsets 0,
            // 60 and 120, the third stays out of the first one's group. Breaking here relies on
            // the sorted order.
            if (other.sampleOffset - leader.sampleOffset > groupSpan)
                break;
            if (other.suppressed)
                continue;
            if (isChoked(other, clock))
            {
                other.suppressed = 1;
                continue;
            }
            group.push_back(order[m]);
        }

        if (group.size() > 1)
        {
            // One above the lowest priority, so the first valid voice replaces it.
            int bestPriority = 3;
            best.clear();
            for (const int j : group)
            {
                const int voice = hits[(size_t) j].voice;
                if (! isVoice(voice))
                    continue;
                const int priority = priorities[(size_t) voice];
                if (priority < bestPriority)
                {
                    bestPriority = priority;
                    best.clear();
                    best.push_back(j);
                }
                else if (priority == bestPriority)
                {
                    best.push_back(j);
                }
            }
            // Ties all survive: priorities 1, 0, 0 suppress just the first hit. Hits with a voice
            // outside 0..2 neither compete nor get suppressed.
            for (const int j : group)
                if (isVoice(hits[(size_t) j].voice) && std::find(best.begin(), best.end(), j) == best.end())
                    hits[(size_t) j].suppressed = 1;
        }

        // A leader that lost opens nothing; the hit that beat it comes up later in the order and
        // leads its own group.
        if (leader.suppressed || ! isVoice(leader.voice))
            continue;

        const int64_t start = clock + leader.sampleOffset;
        openWindows(leader.voice, start, start + windowLength(bpm));
    }

    if (sink != nullptr)
        postEvents(hits, bpm, *sink);
}

void LinearDrummingState::postEvents(const std::vector<HitCandidate>& hits, double bpm, EventSink& sink) const
{
    for (const auto& hit : hits)
    {
        if (! isVoice(hit.voice))
            continue;

        UiEvent event {};
        event.kind = UiEvent::linearDrumming;
        event.voice = hit.voice;
        event.bpm = bpm;
        if (! hit.suppressed)
        {
            event.result = 1;
            event.chokingVoice = -1;
        }
        else
        {
            // The choking voice is known only from the window, so a suppressed hit whose voice has
            // no active window is not reported.
            const auto& window = windows[(size_t) hit.voice];
            if (! window.active)
                continue;
            event.result = 0;
            event.chokingVoice = window.chokingVoice;
        }
        sink.post(event);
    }
}
