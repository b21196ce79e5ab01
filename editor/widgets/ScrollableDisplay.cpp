/*
 * Turns mouse gestures into values of a hidden slider. A drag only moves a local copy and
 * repaints; the release commits it and may start a fling, whose timer commits further values the
 * same way. The wheel and a double-click stop a fling first and commit at once. The parameter
 * variant wraps each commit in a host gesture, so a plain drag reaches the host as one change.
 */
#include "editor/widgets/ScrollableDisplay.h"

#include "library/ThemeColourIds.h"

#include <cmath>

ScrollableDisplay::ScrollableDisplay(double defaultValueToUse)
    : defaultValue(defaultValueToUse)
{
    slider.setSliderStyle(juce::Slider::LinearBar);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider.setInterceptsMouseClicks(false, false);
    slider.onValueChange = [this] { repaint(); };

    kinetic.onValueChange = [this](double value) {
        commit(value);
        repaint();
    };

    setInterceptsMouseClicks(true, true);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

// The helper's callback captures this object and commits through it, so the timer is stopped
// before any member is destroyed.
ScrollableDisplay::~ScrollableDisplay() { kinetic.stopTimer(); }

// The synchronous notification runs the slider's listeners before setValue returns. The parameter
// override depends on that to keep the change between the start and the end of its gesture.
void ScrollableDisplay::commit(double newValue) { slider.setValue(newValue, juce::sendNotificationSync); }

void ScrollableDisplay::mouseDown(const juce::MouseEvent& event)
{
    kinetic.stopTimer();
    kinetic.isFlinging = false;

    // The drag starts from the slider's present value, even one caught in mid-fling, and with an
    // empty sample history, so earlier movement cannot add to the speed of the next fling.
    dragValue = slider.getValue();
    kinetic.value = dragValue;
    kinetic.startValue = dragValue;
    kinetic.startY = event.y;
    kinetic.sampleCount = 0;
    kinetic.addSample(event.y);
}

void ScrollableDisplay::mouseDrag(const juce::MouseEvent& event)
{
    if (! isDragging)
    {
        isDragging = true;
        repaint();
    }

    dragValue = std::round(kinetic.dragTo(event.y, 0.05));
    repaint();
}

void ScrollableDisplay::mouseUp(const juce::MouseEvent&)
{
    if (isDragging)
    {
        isDragging = false;
        repaint();
    }

    // A click without movement commits the unchanged value, because mouseDown has loaded it into
    // dragValue. The commit precedes the fling, so the fling's values come after the released one.
    commit(dragValue);
    kinetic.startFling(0.05);
}

void ScrollableDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    kinetic.stopFling();
    commit(defaultValue);
}

void ScrollableDisplay::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A wheel step ends a fling at once; a still-running timer would report its old value over it.
    kinetic.stopFling();

    // An event moves the value by one step however large deltaY is, and the slider's range limits
    // the result.
    if (wheel.deltaY > 0.0f)
        commit(slider.getValue() + 1.0);
    else if (wheel.deltaY < 0.0f)
        commit(slider.getValue() - 1.0);
}

int ScrollableDisplay::shownValue() const { return static_cast<int>(isDragging ? dragValue : slider.getValue()); }

juce::Colour ScrollableDisplay::motionTextColour() const
{
    // The primary text colour: the fill shades sit too close to the background to read a value by.
    return isDragging || kinetic.isFlinging ? findColour(ThemeColourIds::textPrimaryColourId) : textColour;
}

void ScrollableParameterDisplay::commit(double newValue)
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();

    ScrollableDisplay::commit(newValue);

    if (parameter != nullptr)
        parameter->endChangeGesture();
}
