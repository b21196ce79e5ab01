#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A gear that toggles the settings; a download arrow while an update is waiting.
class SettingsButton : public juce::Component
{
public:
    ~SettingsButton() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // Receives the new open state.
    std::function<void(bool)> onClick;
    bool isOpen = false;
    bool updateAvailable = false;
};
