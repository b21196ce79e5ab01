#pragma once

#include "editor/widgets/ScrollableDisplay.h"

#include <functional>

// A MIDI note as number and name. In live mode every note step of a drag is committed and
// reported at once, at half the drag speed.
class ScrollableMidiNoteDisplay : public ScrollableParameterDisplay
{
public:
    ScrollableMidiNoteDisplay();
    ~ScrollableMidiNoteDisplay() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    bool liveMode = false;
    std::function<void(int)> onLiveNoteChange;
};
