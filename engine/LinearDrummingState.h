#pragma once

#include "engine/HitCandidate.h"
#include "engine/UiEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Linear drumming: of hits within 64 samples of each other only the highest-priority voices
// sound, and a sounding hit chokes the voices of lower priority for one grid length. Windows are
// kept in absolute samples of the processor's clock, so they reach across blocks.
class LinearDrummingState
{
public:
    struct ChokeWindow
    {
        int64_t start = -1;
        int64_t end = -1; // exclusive
        bool active = false;
        int32_t chokingVoice = -1;
    };

    // Receives the per-hit results; handed in only while an editor is present.
    class EventSink
    {
    public:
        virtual ~EventSink() = default;
        virtual void post(const UiEvent& event) = 0;
    };

    static constexpr int gridMin = 5; // "MIN": a fixed window
    static constexpr int64_t minWindowLength = 65;
    static constexpr int groupSpan = 64; // hits this close are resolved together
    static constexpr int listCapacity = 768;
    static constexpr std::array<double, 5> gridBeats { 0.0625, 0.125, 0.25, 0.5, 1.0 };

    LinearDrummingState();

    // Index 0..5 ("64n" .. "MIN"); anything else gives "16n".
    void setGridIndex(int index) noexcept;
    // Priority 0..2 (0 = highest); below 0 gives 0, 3 or more gives 2.
    void setPriority(int voice, int priority) noexcept;
    void setSampleRate(double newSampleRate) noexcept { sampleRate = newSampleRate; }

    // Reserves the index lists (768 each), so resolving never allocates in the normal course.
    void reserveLists();
    void resetWindows() noexcept;

    // Marks the suppressed hits of the block starting at absolute sample `clock`, opens and
    // extends windows, and posts one linearDrumming event per reported hit when sink is given.
    void resolve(std::vector<HitCandidate>& hits, int64_t clock, double bpm, EventSink* sink);

    int getGridIndex() const noexcept { return gridIndex; }
    int getPriority(int voice) const noexcept { return priorities[(size_t) voice]; }
    const ChokeWindow& getWindow(int voice) const noexcept { return windows[(size_t) voice]; }

private:
    static bool isVoice(int voice) noexcept { return voice >= 0 && voice <= 2; }
    bool isChoked(const HitCandidate& hit, int64_t clock) const noexcept;
    int64_t windowLength(double bpm) const noexcept;
    void openWindows(int voice, int64_t start, int64_t end) noexcept;
    void postEvents(const std::vector<HitCandidate>& hits, double bpm, EventSink& sink) const;

    int32_t gridIndex = 2;
    std::array<int32_t, 3> priorities { 0, 0, 0 };
    std::array<ChokeWindow, 3> windows {};
    double sampleRate = 44100.0;
    std::vector<int> group;
    std::vector<int> best;
    std::vector<int> order;
};
