/*
 * Gives panel tests the theme colours, a parameter tree on a stub processor, and helpers for mouse
 * events and pixels, so that parameters can be set and read in plain units without the full
 * processor.
 */
#pragma once

#include "engine/params/ParameterLayout.h"
#include "library/ColorScheme.h"
#include "library/ThemeColourIds.h"
#include "tests/StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zeltvesk::test
{
// A look-and-feel that answers the theme colour ids with a scheme's colours.
struct ThemedLookAndFeel : juce::LookAndFeel_V4
{
    explicit ThemedLookAndFeel(const ColorScheme& scheme = ColorScheme::getDarkScheme())
    {
        for (int slot = 0; slot < ColorScheme::numColours; ++slot)
            setColour(ThemeColourIds::backgroundColourId + slot, scheme.getColour(slot));
    }
};

// The real parameter layout on a processor that does nothing else.
struct ParameterHost
{
    StubProcessor processor;
    // Declared after processor, which it refers to, so it is built after it and destroyed before
    // it.
    juce::AudioProcessorValueTreeState tree { processor, nullptr, "PARAMETERS", createParameterLayout() };

    // The id must be one from the layout, since the pointer found is followed at once.
    juce::RangedAudioParameter& parameter(const juce::String& id) { return *tree.getParameter(id); }
    float value(const juce::String& id) { return tree.getRawParameterValue(id)->load(); }
    void set(const juce::String& id, float plainValue)
    {
        auto& p = parameter(id);
        // Hosts work in 0 to 1, so the parameter's own range converts the plain value first.
        p.setValueNotifyingHost(p.convertTo0to1(plainValue));
    }
};

inline juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position, int clicks = 1)
{
    // Both times and both positions are equal, which describes a press that has not moved.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, position, now, clicks, false);
}

inline juce::uint32 pixelAt(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }
}
