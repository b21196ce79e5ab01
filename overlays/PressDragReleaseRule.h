#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A list row is chosen by press and release; a drag of more than 6 px in between scrolls the
// list instead, and its release chooses nothing.
class PressDragReleaseRule
{
public:
    static constexpr int maxClickDistance = 6;

    void pressed() noexcept { dragged = false; }

    void dragging(const juce::MouseEvent& event) noexcept
    {
        if (! dragged && event.getDistanceFromDragStart() > maxClickDistance)
            dragged = true;
    }

    bool releaseChooses() const noexcept { return ! dragged; }

private:
    bool dragged = false;
};
