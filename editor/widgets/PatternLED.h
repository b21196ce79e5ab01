#pragma once

#include "editor/widgets/FlashLaw.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The voice LED: flashes on every note of its voice; a press auditions and holds live editing,
// and the press's drag and release are reported for the display that edits live.
class PatternLED : public juce::Component, public FlashLaw
{
public:
    PatternLED();
    ~PatternLED() override;

    void trigger(double bpm);
    void setLedColour(juce::Colour colour);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    std::function<void()> onClick;
    std::function<void(const juce::MouseEvent&)> onPress, onDrag, onRelease;
    juce::Colour ledColour { 0xff008000 };

private:
    void flashChanged() override;
};
