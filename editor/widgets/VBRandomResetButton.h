#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The velocity bender's button: a dice while it randomizes, a bar while it resets; its rim
// lights for 100 ms on each press.
class VBRandomResetButton : public juce::Component, public juce::Timer
{
public:
    ~VBRandomResetButton() override;

    // "RANDOM" shows the dice, any other text the reset bar.
    void setMode(const juce::String& mode);

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    std::function<void()> onClick;
    bool isFlashing = false;
    bool randomMode = true;
};
