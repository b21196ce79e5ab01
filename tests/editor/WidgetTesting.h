#pragma once

#include "editor/look/VeskLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace zeltvesk::test
{
// A mouse event of the component at `to`, pressed at `from`, as its own handlers receive it.
inline juce::MouseEvent dragEvent(juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                                  int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             to,
             {},
             1.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             now,
             from,
             now,
             clicks,
             false };
}

// A mouse event at (x, y) of the component, pressed there.
inline juce::MouseEvent mouseAt(juce::Component& component, int x, int y, int clicks = 1)
{
    const juce::Point<float> position { static_cast<float>(x), static_cast<float>(y) };
    return dragEvent(component, position, position, clicks);
}

// The Dark theme, as the editor hands it to its widgets.
struct DarkLook
{
    DarkLook() { lookAndFeel.setColourScheme(ColorScheme::getDarkScheme()); }
    VeskLookAndFeel lookAndFeel;
};

// The software renderer antialiases edges, so probes sit inside shapes and allow a little slack.
inline ::testing::AssertionResult pixelNear(const juce::Image& image, int x, int y, juce::uint32 expected,
                                            int tolerance = 3)
{
    const auto actual = image.getPixelAt(x, y);
    const juce::Colour want(expected);
    const auto near = [tolerance](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= tolerance; };

    if (near(actual.getAlpha(), want.getAlpha()) && near(actual.getRed(), want.getRed())
        && near(actual.getGreen(), want.getGreen()) && near(actual.getBlue(), want.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString(true)
                                         << ", expected " << want.toDisplayString(true);
}

inline int countPixels(const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}

// Paints the component alone with the look set on it.
inline juce::Image snapshot(juce::Component& component, juce::LookAndFeel& lookAndFeel, int width, int height)
{
    component.setLookAndFeel(&lookAndFeel);
    component.setSize(width, height);
    auto image = component.createComponentSnapshot(component.getLocalBounds());
    component.setLookAndFeel(nullptr);
    return image;
}
}
