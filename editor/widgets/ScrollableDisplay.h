#pragma once

#include "editor/widgets/KineticScrollHelper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A large number changed by dragging, flinging, the wheel and double-click. The value lives in a
// hidden slider that the owner binds to a parameter; the display only draws it.
class ScrollableDisplay : public juce::Component
{
public:
    ~ScrollableDisplay() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::Slider slider;
    KineticScrollHelper kinetic;
    juce::Colour textColour { 0 };
    juce::Font font { 28.0f };
    double defaultValue;
    double dragValue = 0.0;
    bool isDragging = false;

protected:
    explicit ScrollableDisplay(double defaultValueToUse);

    virtual void commit(double newValue);

    // The shown value, truncated: the dragged one while dragging.
    int shownValue() const;

    // Highlighted while the value is in motion, legibly on the background in every theme.
    juce::Colour motionTextColour() const;
};

// A display whose commits are host gestures of the parameter behind its slider.
class ScrollableParameterDisplay : public ScrollableDisplay
{
public:
    juce::RangedAudioParameter* parameter = nullptr;

protected:
    using ScrollableDisplay::ScrollableDisplay;

    void commit(double newValue) override;
};
