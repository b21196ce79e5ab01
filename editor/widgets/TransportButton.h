#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Play/stop of the standalone clock. The shown state follows the poll, not the click.
class TransportButton : public juce::Component, public juce::Timer
{
public:
    ~TransportButton() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    // Receives the requested playing state.
    std::function<void(bool)> onClick;
    std::function<bool()> isPlaying;
    bool playing = false;
};
