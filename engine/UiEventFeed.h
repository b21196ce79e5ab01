#pragma once

#include "engine/UiEvent.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// The audio thread's events for the editor: a single-producer, single-consumer queue that only
// fills while an editor is there to drain it.
class UiEventFeed
{
public:
    static constexpr int eventQueueSize = 512;

    // Audio thread. Never blocks or allocates; a full queue drops the event and counts it.
    void post(const UiEvent& event) noexcept
    {
        if (! editorPresent.load())
            return;
        const auto scope = eventFifo.write(1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            droppedEvents.fetch_add(1);
            return;
        }
        eventSlots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = event;
    }

    // Message thread. Hands each waiting event in order to callback(const UiEvent&), read in
    // place; the read position moves once, after the last.
    template <typename Callback>
    int drain(Callback&& callback)
    {
        const auto& slots = eventSlots;
        const auto scope = eventFifo.read(eventFifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            callback(slots[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            callback(slots[(size_t) (scope.startIndex2 + i)]);
        return scope.blockSize1 + scope.blockSize2;
    }

    void setEnabled(bool shouldBeEnabled) noexcept { editorPresent.store(shouldBeEnabled); }
    bool isEnabled() const noexcept { return editorPresent.load(); }
    int32_t getDroppedCount() const noexcept { return droppedEvents.load(); }

private:
    juce::AbstractFifo eventFifo { eventQueueSize };
    std::array<UiEvent, eventQueueSize> eventSlots {};
    std::atomic<bool> editorPresent { false };
    std::atomic<int32_t> droppedEvents { 0 };
};
