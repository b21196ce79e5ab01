/*
 * Adapts JUCE's standalone window: it clears the default MIDI output, supplies its own options
 * menu and audio dialog, and gives the X window manager an icon and size hints. The size limits
 * come from the active editor's constrainer plus the frame around the editor, and both the
 * published hints and the later size correction rely on them. A resize defers that work to the
 * message loop, and each deferred callback holds a SafePointer because the window may be deleted
 * before it runs.
 */
#include "platform/standalone/StandaloneWindow.h"

#include "IconResourceData.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
enum OptionsMenuItem
{
    // Starts at 1 because a popup menu reports 0 when it is dismissed without a choice.
    audioSettingsItem = 1,
    saveStateItem,
    loadStateItem,
    resetStateItem
};
}

// The final false leaves the settings with the caller, who must keep them alive as long as the
// window.
StandaloneWindow::StandaloneWindow(const juce::String& title, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow(
        title, juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
        settings, false)
{
    // A default MIDI output kept in an older audio setup would make the wrapper's player send too.
    getDeviceManager().setDefaultMidiOutputDevice({});
}

// Not an area on screen: the position is the editor's offset in the window, and the size is what
// the frame adds on both sides together. A window of 820 x 660 with an 800 x 600 editor at (10,
// 50) gives { 10, 50, 20, 60 }. Without an editor it is all zero.
juce::Rectangle<int> StandaloneWindow::getFrameBorder() const
{
    auto* processor = getAudioProcessor();
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
    if (editor == nullptr)
        return {};
    // Converted to the window's coordinates, so a transformed editor is measured at the size it
    // takes up in the window.
    const auto area = getLocalArea(editor, editor->getLocalBounds());
    return { area.getX(), area.getY(), getWidth() - area.getWidth(), getHeight() - area.getHeight() };
}

std::optional<StandaloneWindow::SizeLimits> StandaloneWindow::getSizeLimits() const
{
    auto* processor = getAudioProcessor();
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
    auto* constrainer = editor != nullptr ? editor->getConstrainer() : nullptr;
    if (constrainer == nullptr)
        return std::nullopt;
    const auto frame = getFrameBorder();
    const juce::Point<int> border { frame.getWidth(), frame.getHeight() };
    // The constrainer limits the editor alone. With a minimum of 400 x 300 and a frame of 20 x 60,
    // the window's minimum is 420 x 360.
    return SizeLimits { juce::Point<int>(constrainer->getMinimumWidth(), constrainer->getMinimumHeight()) + border,
                        juce::Point<int>(constrainer->getMaximumWidth(), constrainer->getMaximumHeight()) + border };
}

void StandaloneWindow::resized()
{
    // First, so the editor has its new place before the frame around it is measured.
    juce::StandaloneFilterWindow::resized();
    // After the peer's own hints for this size, which carry no limits and follow the resize a
    // little later too.
    juce::Component::SafePointer<StandaloneWindow> safeThis(this);
    // The first pass runs once this call has returned, the second overwrites hints that were
    // rewritten in the meantime.
    for (const int delay : { 0, 250 })
        juce::Timer::callAfterDelay(delay, [safeThis] {
            if (safeThis != nullptr)
                safeThis->publishDesktopHints();
        });
    correctSizeOutsideLimits();
}

void StandaloneWindow::visibilityChanged()
{
    juce::StandaloneFilterWindow::visibilityChanged();
    // Visibility can change while the window has no native peer, and then there is nothing to put
    // an icon on.
    if (auto* peer = getPeer(); peer != nullptr && isVisible())
    {
        auto icon = juce::Drawable::createFromImageData(IconResourceData::icon_svg, IconResourceData::icon_svgSize);
        // The last argument clears the image, so what the drawing leaves uncovered stays
        // transparent.
        juce::Image image(juce::Image::ARGB, 128, 128, true);
        juce::Graphics g(image);
        icon->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        peer->setIcon(image);
        publishDesktopHints();
    }
}

void StandaloneWindow::publishDesktopHints()
{
    auto* peer = getPeer();
    const auto limits = getSizeLimits();
    if (peer == nullptr || ! limits)
        return;
    const auto [minimum, maximum] = *limits;

    // A connection of our own: the hints are a property of the window on the server.
    static Display* display = XOpenDisplay(nullptr);
    // The static is set once: if the first attempt to connect fails, this process publishes no
    // hints at all.
    if (display == nullptr)
        return;

    const auto frame = getFrameBorder();
    // JUCE's sizes are logical and X expects physical pixels: at a scale of 1.5, a minimum width
    // of 420 is published as 630.
    const double scale = peer->getPlatformScaleFactor();
    const auto physical = [scale](int v) { return juce::roundToInt(v * scale); };
    XSizeHints hints {};
    // The flags name the fields that count; a field set below without its flag would be ignored.
    hints.flags = USPosition | USSize | PMinSize | PMaxSize | PBaseSize | PAspect;
    hints.x = physical(getX());
    hints.y = physical(getY());
    hints.width = physical(getWidth());
    hints.height = physical(getHeight());
    hints.min_width = physical(minimum.x);
    hints.min_height = physical(minimum.y);
    hints.max_width = physical(maximum.x);
    hints.max_height = physical(maximum.y);
    // The aspect applies to the size less the base size: the editor's area, without the frame.
    hints.base_width = physical(frame.getWidth());
    hints.base_height = physical(frame.getHeight());
    // Equal minimum and maximum aspects fix the ratio. The limits include the frame, so it is
    // taken off again: a maximum of 1620 x 1260 with a frame of 20 x 60 gives 1600 to 1200, which
    // is 4:3.
    hints.min_aspect.x = hints.max_aspect.x = physical(maximum.x - frame.getWidth());
    hints.min_aspect.y = hints.max_aspect.y = physical(maximum.y - frame.getHeight());
    XSetWMNormalHints(display, (::Window)(juce::pointer_sized_uint) peer->getNativeHandle(), &hints);
    // Xlib only queues the request, and without a flush it could sit in this connection's buffer.
    XFlush(display);
}

void StandaloneWindow::correctSizeOutsideLimits()
{
    const auto limits = getSizeLimits();
    if (! limits)
        return;
    const auto [minimum, maximum] = *limits;
    // One side out of range is enough: a window 300 wide with a minimum of 420 is outside whatever
    // its height.
    const bool outside =
        getWidth() < minimum.x || getHeight() < minimum.y || getWidth() > maximum.x || getHeight() > maximum.y;
    if (! outside)
        return;
    // After this resize has run: a size set from outside is brought back within the limits.
    juce::Component::SafePointer<StandaloneWindow> safeThis(this);
    // Changing the bounds here directly would re-enter resized() while it is still running.
    juce::MessageManager::callAsync([safeThis] {
        if (safeThis != nullptr)
            safeThis->setBoundsConstrained(safeThis->getBounds());
    });
}

std::unique_ptr<juce::Component> StandaloneWindow::createAudioSettingsContent(juce::AudioDeviceManager& deviceManager,
                                                                              juce::AudioProcessor* processor)
{
    // Stereo is the fallback when there is no processor or it has no output bus.
    int maxOutputs = 2;
    if (auto* bus = processor != nullptr ? processor->getBus(false, 0) : nullptr)
        maxOutputs = juce::jmax(0, bus->getDefaultLayout().size());

    // In order: no audio inputs (0 to 0), up to maxOutputs outputs, MIDI inputs shown, MIDI output
    // hidden, channels listed as stereo pairs, advanced options not tucked behind a button.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(deviceManager, 0, 0, 0, maxOutputs, true,
                                                                         false, true, false);
    selector->setSize(500, 450);
    return selector;
}

void StandaloneWindow::showAudioSettingsDialog()
{
    juce::DialogWindow::LaunchOptions options;
    // The dialog takes ownership and deletes the content, hence the release().
    options.content.setOwned(createAudioSettingsContent(getDeviceManager(), getAudioProcessor()).release());
    options.dialogTitle = "Audio Settings";
    options.dialogBackgroundColour =
        options.content->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // Returns at once, while the dialog stays open on the message loop.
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

    juce::Component::SafePointer<StandaloneWindow> safeThis(this);
    // The menu outlives this call, so the choice arrives later, perhaps after the window is gone.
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
        // Reached with 0 when the menu was dismissed.
        default:
            break;
    }
}
