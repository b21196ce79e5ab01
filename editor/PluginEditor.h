#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneZeltVeskProcessor;

// The editor window; until its controls exist it shows an empty, resizable panel.
class CorvaneZeltVeskEditor : public juce::AudioProcessorEditor
{
public:
    explicit CorvaneZeltVeskEditor(CorvaneZeltVeskProcessor& processor);
    ~CorvaneZeltVeskEditor() override;

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorvaneZeltVeskEditor)
};
