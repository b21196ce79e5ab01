#include "platform/standalone/StandaloneWindow.h"

#include <gtest/gtest.h>

namespace
{
bool showsMidiOutputSelector(juce::Component& root)
{
    if (auto* label = dynamic_cast<juce::Label*>(&root); label != nullptr && label->getText() == "MIDI Output:")
        return true;
    for (auto* child : root.getChildren())
        if (showsMidiOutputSelector(*child))
            return true;
    return false;
}

// The processor sends its own MIDI; a MIDI output offered by the wrapper would double every note.
TEST(StandaloneWindow, AudioSettingsOfferNoMidiOutputOfTheWrapper)
{
    juce::AudioDeviceManager devices;

    // The same look-up finds JUCE's selector when it is asked for.
    juce::AudioDeviceSelectorComponent withOutput(devices, 0, 0, 0, 2, true, true, true, false);
    ASSERT_TRUE(showsMidiOutputSelector(withOutput));

    const auto content = StandaloneWindow::createAudioSettingsContent(devices, nullptr);
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(showsMidiOutputSelector(*content));
}
}
