/*
 * Replaces the options menu and the audio settings dialog of JUCE's standalone window. A click on
 * the options button opens an asynchronous menu, whose result comes back to
 * handleOptionsMenuResult() and leads to the settings dialog or to one of the base window's state
 * operations. Menu and dialog both return at once and finish later on the message loop, so nothing
 * here may rely on locals of the opening call.
 */
#include "platform/standalone/StandaloneWindow.h"

namespace
{
// Ids start at 1 because JUCE reports 0 for a menu dismissed without a choice.
enum OptionsMenuItem
{
    audioSettingsItem = 1,
    saveStateItem,
    loadStateItem,
    resetStateItem
};
}

// The final false leaves the settings with the caller, who must keep them alive as long as this
// window.
StandaloneWindow::StandaloneWindow(const juce::String& title, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow(
        title, juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
        settings, false)
{
    // A default MIDI output kept in an older audio setup would make the wrapper's player send too.
    getDeviceManager().setDefaultMidiOutputDevice({});
}

std::unique_ptr<juce::Component> StandaloneWindow::createAudioSettingsContent(juce::AudioDeviceManager& deviceManager,
                                                                              juce::AudioProcessor* processor)
{
    // Stereo is the fallback without a processor or output bus. Otherwise the first output bus
    // decides: a mono default layout gives 1, a disabled one 0.
    int maxOutputs = 2;
    if (auto* bus = processor != nullptr ? processor->getBus(false, 0) : nullptr)
        maxOutputs = juce::jmax(0, bus->getDefaultLayout().size());

    // The zeros allow no audio inputs and make outputs optional. The flags then show MIDI inputs,
    // hide the MIDI output selector, list channels as stereo pairs and keep the advanced options
    // visible.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(deviceManager, 0, 0, 0, maxOutputs, true,
                                                                         false, true, false);
    // The dialog takes its size from its content, so the size must be set before launch.
    selector->setSize(500, 450);
    return selector;
}

void StandaloneWindow::showAudioSettingsDialog()
{
    juce::DialogWindow::LaunchOptions options;
    // release() hands the component over to the options, and launchAsync() passes it on to the
    // dialog, which deletes it. The background colour below is read from this content, so it has
    // to be set first.
    options.content.setOwned(createAudioSettingsContent(getDeviceManager(), getAudioProcessor()).release());
    options.dialogTitle = "Audio Settings";
    options.dialogBackgroundColour =
        options.content->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

void StandaloneWindow::buttonClicked(juce::Button*)
{
    juce::PopupMenu menu;
    menu.addItem(audioSettingsItem, "Audio Settings...");
    menu.addSeparator();
    menu.addItem(saveStateItem, "Save current state...");
    menu.addItem(loadStateItem, "Load a saved state...");
    menu.addSeparator();
    menu.addItem(resetStateItem, "Reset to default state");

    // Becomes null if the window is deleted while the menu is open, so a late result is dropped.
    juce::Component::SafePointer<StandaloneWindow> safeThis(this);
    menu.showMenuAsync(juce::PopupMenu::Options(), [safeThis](int result) {
        if (safeThis != nullptr)
            safeThis->handleOptionsMenuResult(result);
    });
}

void StandaloneWindow::handleOptionsMenuResult(int result)
{
    switch (result)
    {
        case audioSettingsItem:
            showAudioSettingsDialog();
            break;
        case saveStateItem:
            pluginHolder->askUserToSaveState();
            break;
        case loadStateItem:
            pluginHolder->askUserToLoadState();
            break;
        case resetStateItem:
            resetToDefaultState();
            break;
        // Reached with 0 when the menu is dismissed.
        default:
            break;
    }
}
