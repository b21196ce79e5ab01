#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A drum with two sticks; opens the kit-mapping browser.
class DrumIconButton : public juce::Component
{
public:
    ~DrumIconButton() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    std::function<void()> onClick;
    bool isActive = false;
};
