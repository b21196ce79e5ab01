#pragma once

#include "library/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// The bar with the current preset's name, " *" once a parameter changed since the load, and
// arrows to step to the previous or next preset.
class PresetPanel : public juce::Component, public juce::AudioProcessorValueTreeState::Listener, public juce::Timer
{
public:
    PresetPanel(PresetManager& presetManager, juce::AudioProcessorValueTreeState& parameterTree);
    ~PresetPanel() override;

    void refresh();
    // A resting window looks at pendingModified a few times a second instead of every frame.
    void setResting(bool resting);

    // Any thread. Off the message thread it only raises pendingModified, which the timer applies.
    void parameterChanged(const juce::String& parameterId, float newValue) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    std::function<void()> onNameClicked;
    PresetManager* presetManager;
    juce::AudioProcessorValueTreeState* parameterTree;
    bool isLoading = false;
    juce::StringArray listenedIds;
    juce::String displayText;
    juce::Rectangle<int> previousZone, nextZone, nameZone;
    float fontHeight = 14.0f;
    std::atomic<bool> pendingModified { false };

private:
    void markModified();
    void step(bool (PresetManager::*load)());

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetPanel)
};
