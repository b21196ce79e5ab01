#pragma once

#include "editor/XYPadAnimation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The square that sets the topographic map position; a drag moves the two bound parameters and
// the handle follows their values.
class XYPadComponent : public juce::Component
{
public:
    XYPadComponent(juce::RangedAudioParameter& xParameter, juce::RangedAudioParameter& yParameter,
                   juce::AudioProcessorValueTreeState& parameterTree);
    ~XYPadComponent() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    void setPositionFromMouse(juce::Point<float> position);

    XYPadAnimation animation;
    std::unique_ptr<juce::ParameterAttachment> xAttachment, yAttachment;
    float xValue = 128.0f, yValue = 128.0f;
    float handleRadius = 8.0f;
    double lastRippleMs = 0.0;

    // Milliseconds of a monotonic clock; tests replace it.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XYPadComponent)
};
