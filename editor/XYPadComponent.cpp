/*
 * Binds two parameters to a handle on a pad. The mouse position goes to the attachments, whose
 * callbacks store xValue and yValue and repaint, so the handle follows the parameters and host
 * automation takes the same path. A drag is one gesture, opened in mouseDown() and closed in
 * mouseUp(). Ripples go to the child animation, which lies between the pad's background and its
 * handle.
 */
#include "editor/XYPadComponent.h"

#include "library/ThemeColourIds.h"

#include <cmath>

XYPadComponent::XYPadComponent(juce::RangedAudioParameter& xParameter, juce::RangedAudioParameter& yParameter,
                               juce::AudioProcessorValueTreeState& parameterTree)
    : animation(parameterTree)
{
    xAttachment = std::make_unique<juce::ParameterAttachment>(xParameter, [this](float value) {
        xValue = value;
        repaint();
    });
    yAttachment = std::make_unique<juce::ParameterAttachment>(yParameter, [this](float value) {
        yValue = value;
        repaint();
    });
    // Fetches the current parameter values, replacing the 128 defaults.
    xAttachment->sendInitialUpdate();
    yAttachment->sendInitialUpdate();

    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    addAndMakeVisible(animation);
}

XYPadComponent::~XYPadComponent() = default;

// Maps the mouse onto the travel of the handle's centre, which stays one radius from every edge.
// With width 216 and radius 8 the travel is 200, so x = 108 gives 0.5 and then 128. Positions
// outside are clamped, and y is flipped so the top means 255.
void XYPadComponent::setPositionFromMouse(juce::Point<float> position)
{
    const float r = handleRadius;
    const float spanX = (float) getWidth() - 2.0f * r;
    const float spanY = (float) getHeight() - 2.0f * r;
    // A pad no larger than the handle leaves no travel to divide by, so the values stay as they
    // are.
    if (spanX <= 0.0f || spanY <= 0.0f)
        return;

    const float nx = juce::jlimit(0.0f, 1.0f, (position.x - r) / spanX);
    const float ny = juce::jlimit(0.0f, 1.0f, 1.0f - (position.y - r) / spanY);
    // Halves go up, as the map's 0..255 grid expects (127.5 -> 128).
    xAttachment->setValueAsPartOfGesture((float) std::lround(nx * 255.0f));
    yAttachment->setValueAsPartOfGesture((float) std::lround(ny * 255.0f));
}

void XYPadComponent::mouseDown(const juce::MouseEvent& event)
{
    // The gestures must open before the position is set, since setPositionFromMouse() sends its
    // values as part of them.
    xAttachment->beginGesture();
    yAttachment->beginGesture();
    setPositionFromMouse(event.position);
    lastRippleMs = clock();
    animation.spawnRipples(event.position.x, event.position.y);
}

void XYPadComponent::mouseDrag(const juce::MouseEvent& event)
{
    setPositionFromMouse(event.position);
    const double now = clock();
    // At most one burst per 100 ms while dragging, counted from the press, as each burst takes
    // three of the 48 ripple slots.
    if (now - lastRippleMs >= 100.0)
    {
        animation.spawnRipples(event.position.x, event.position.y);
        lastRippleMs = now;
    }
}

void XYPadComponent::mouseUp(const juce::MouseEvent& event)
{
    xAttachment->endGesture();
    yAttachment->endGesture();
    animation.spawnRipples(event.position.x, event.position.y);
}

void XYPadComponent::paint(juce::Graphics& g)
{
    g.setColour(findColour(ThemeColourIds::backgroundColourId));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);
    g.setColour(findColour(ThemeColourIds::borderColourId));
    g.drawRoundedRectangle(0.5f, 0.5f, (float) juce::jmax(getWidth() - 1, 0), (float) juce::jmax(getHeight() - 1, 0),
                           6.0f, 1.0f);
}

// Runs after the child has painted, so the handle stays above dots and ripples. The position
// inverts setPositionFromMouse(): yValue 255 puts the centre one radius below the top.
void XYPadComponent::paintOverChildren(juce::Graphics& g)
{
    const float r = handleRadius;
    const float cx = r + ((float) getWidth() - 2.0f * r) * xValue / 255.0f;
    const float cy = r + ((float) getHeight() - 2.0f * r) * (1.0f - yValue / 255.0f);

    const auto background = findColour(ThemeColourIds::backgroundColourId);
    // A halo in the background colour, 80 % opaque at its centre, sets the handle off from the
    // ripples beneath.
    const float shade = 2.5f * r;
    g.setGradientFill(juce::ColourGradient(background.withAlpha((juce::uint8) 204), cx, cy,
                                           background.withAlpha((juce::uint8) 0), cx + shade, cy, true));
    g.fillEllipse(cx - shade, cy - shade, 2.0f * shade, 2.0f * shade);

    g.setColour(findColour(ThemeColourIds::accentColourId));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
}

void XYPadComponent::resized() { animation.setBounds(0, 0, getWidth(), getHeight()); }
