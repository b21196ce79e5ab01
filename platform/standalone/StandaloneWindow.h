#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <optional>

// JUCE's standalone window with the processor, minus any MIDI output of the wrapper's own: the
// processor sends its MIDI itself (virtual port or chosen device), so a second output from the
// wrapper would play every note twice. Its settings dialog offers audio devices only.
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    StandaloneWindow(const juce::String& title, juce::PropertySet* settings);

    void showAudioSettingsDialog();
    // The dialog's content: audio devices (and MIDI inputs), no MIDI output selector.
    static std::unique_ptr<juce::Component> createAudioSettingsContent(juce::AudioDeviceManager& deviceManager,
                                                                       juce::AudioProcessor* processor);

    // The window's size limits: the editor's plus the frame around it.
    juce::Rectangle<int> getFrameBorder() const;
    struct SizeLimits
    {
        juce::Point<int> minimum, maximum;
    };
    // Nothing while the window holds no editor with a constrainer.
    std::optional<SizeLimits> getSizeLimits() const;

    void resized() override;
    void visibilityChanged() override;

private:
    void buttonClicked(juce::Button*) override;
    // Icon and WM_NORMAL_HINTS (minimum, maximum, aspect of the editor's area): JUCE publishes no
    // icon, and each of its resizes rewrites the hints with the size alone.
    void publishDesktopHints();
    void correctSizeOutsideLimits();
    void handleOptionsMenuResult(int result);

    JUCE_DECLARE_NON_COPYABLE(StandaloneWindow)
};
