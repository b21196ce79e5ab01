/*
 * Carries out what the rows of the settings panel do and keeps the shown values in step. mouseDown
 * picks the action by the component that was pressed, while chooseTheme, setChoiceParameter and
 * choosePort take an id or index and hand it to the theme, a parameter or the MIDI output.
 * Settings that should outlast the session pass through writeSetting. A rename runs from
 * startRename, which builds a field, an OK button and a window-wide backdrop, to cancelRename,
 * which takes them down again; commitRename stores the text first and then ends the same way. The
 * positions in outputDevices are the ids choosePort receives, so that list and the rows of portBox
 * have to be rebuilt together, as refreshOutputPorts does.
 */
#include "overlays/SettingsOverlay.h"

#include "core/bindings/update/WebPageLauncher.h"
#include "engine/MidiOutputBackend.h"
#include "library/Fonts.h"
#include "overlays/LinkAddresses.h"

// Closes the panel on a press that lands neither in it nor in the About overlay. Presses within
// 100 ms of openTime are dropped: with openTime 5000, one at 5040 is ignored and one at 5100
// counts.
void SettingsOverlay::ClickOutsideDetector::mouseDown(const juce::MouseEvent& event)
{
    if (! overlay.isVisible())
        return;
    // Unsigned difference: right across the counter's wrap.
    if (overlay.millisecondCounter() - overlay.openTime < 100)
        return;
    // The pressed component may be nested deep inside the panel, so its parents are walked up to
    // the root before the press is taken as outside.
    for (auto* c = event.eventComponent; c != nullptr; c = c->getParentComponent())
        if (c == &overlay || (overlay.aboutOverlay != nullptr && c == overlay.aboutOverlay))
            return;
    overlay.close();
}

// Returning false over the field and its button makes JUCE look for a component further down at
// that point, so they get the press; elsewhere the backdrop takes it.
bool SettingsOverlay::RenameBackdrop::hitTest(int x, int y)
{
    // The targets are children of the panel while the backdrop is a child of the top-level
    // component, so their bounds are converted into the backdrop's coordinates before the
    // comparison.
    for (auto* target : { static_cast<juce::Component*>(overlay.renameEditor.get()),
                          static_cast<juce::Component*>(overlay.renameOkButton.get()) })
        if (target != nullptr && target->isVisible()
            && getLocalArea(target->getParentComponent(), target->getBounds()).contains(x, y))
            return false;
    return true;
}

// eventComponent is the component that was pressed, which lets one handler serve many rows by
// comparing addresses. A press from an unlisted component falls through to the last loop and has
// no effect.
void SettingsOverlay::mouseDown(const juce::MouseEvent& event)
{
    auto* source = event.eventComponent;
    if (source == &beatMonitorValue)
        toggleBeatMonitor();
    else if (source == &animationValue)
        toggleAnimation();
    else if (source == &windowSizeDefault)
    {
        if (onWindowSizeReset)
            onWindowSizeReset();
    }
    else if (source == &manualLabel)
        LinkAddresses::open(LinkAddresses::get().manual);
    else if (source == &fullVersionLabel)
        LinkAddresses::open(LinkAddresses::get().fullEdition);
    else if (source == &updateNotice)
        activateUpdateNotice();
    else if (source == &tutorialLabel)
    {
        if (onTutorialRequested)
            onTutorialRequested();
    }
    else if (source == &aboutLabel)
    {
        if (onAboutRequested)
            onAboutRequested();
    }
    else
    {
        // The position in renameLabels is also the instrument index that startRename uses to read
        // and later store the name.
        for (int i = 0; i < 3; ++i)
            if (source == &renameLabels[(size_t) i])
                startRename(i);
    }
}

// Stores a setting in the user's file when running standalone. Otherwise, or when there is no
// settings file, the change lives in memory alone.
void SettingsOverlay::writeSetting(const juce::String& key, const juce::var& value)
{
    if (! services.standalone)
        return;
    if (auto* file = services.processorSettings.getUserSettings())
    {
        file->setValue(key, value);
        // Saved at once, so the value does not depend on a later save.
        file->saveIfNeeded();
    }
}

void SettingsOverlay::toggleBeatMonitor()
{
    // The flag is kept as a float: a stored 0.0 is below 0.5 and turns on, writing 1.0; a stored
    // 1.0 turns off, writing 0.0.
    const bool on = services.settings.beatMonitorValue.load() < 0.5f;
    services.settings.beatMonitorValue = on ? 1.0f : 0.0f;
    writeSetting("beat_monitor", on);
    // The callback and the new state are copied into the message, so it runs after this press has
    // been handled and does not need the panel to exist by then.
    if (services.settings.onBeatMonitorChanged)
        juce::MessageManager::callAsync([callback = services.settings.onBeatMonitorChanged, on] { callback(on); });
    beatMonitorValue.setText(on ? "ON" : "OFF", juce::dontSendNotification);
}

void SettingsOverlay::toggleAnimation()
{
    const bool on = ! services.settings.xyMapAnimation.load();
    services.settings.xyMapAnimation = on;
    writeSetting("xy_map_animation", on);
    animationValue.setText(on ? "ON" : "OFF", juce::dontSendNotification);
    // Called directly, after the setting and the label hold the new state, so the receiver can
    // already read it from the settings.
    if (onAnimationChanged)
        onAnimationChanged(on);
}

// The id is an index into themeList, so the ids of the theme rows have to follow that order. An id
// outside the list or an entry without a name changes nothing.
void SettingsOverlay::chooseTheme(int id)
{
    const auto& themes = services.settings.themeList;
    if (id < 0 || id >= (int) themes.size())
        return;
    // A copy, so the name stays valid even if applying the theme touches the list.
    const auto name = themes[(size_t) id].name;
    if (name.isEmpty())
        return;
    writeSetting("theme_name", name);
    services.settings.applyTheme(name);
}

void SettingsOverlay::setChoiceParameter(const char* id, int index)
{
    auto* parameter = services.parameters.getParameter(id);
    if (parameter == nullptr)
        return;
    // The parameter expects a value from 0 to 1. For five choices, a range of 0 to 4 in steps of
    // 1, index 2 becomes 0.5, and index 9 is first limited to 4 and becomes 1.0.
    const auto range = parameter->getNormalisableRange();
    // The gesture calls bracket the change so that a host can record it as one user action.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(range.convertTo0to1(range.snapToLegalValue((float) index)));
    parameter->endChangeGesture();
}

void SettingsOverlay::choosePort(int id)
{
    // This also turns away the extra row refreshOutputPorts adds for an unavailable device: its id
    // equals outputDevices.size(), so picking it again leaves the output as it is.
    if (id < 0 || id >= outputDevices.size())
        return;
    // Row 0 stands for no chosen device and is passed on as an empty MidiDeviceInfo.
    services.midiOutput.setMidiOutputDevice(id == 0 ? juce::MidiDeviceInfo() : outputDevices[id]);
    refreshOutputPorts();
}

void SettingsOverlay::refreshOutputPorts()
{
    auto& output = services.midiOutput;
    juce::Array<juce::MidiDeviceInfo> entries;
    // Entry 0 is added unconditionally, so entries[0] below exists even when no device is found.
    entries.add(
        { output.getMidiOutputMode() < 0 ? juce::String(noMidiOutputText) : output.getMidiOutputDisplayName(), {} });
    for (const auto& device : MidiOutputBackend::getDefault().getAvailableDevices())
        if (device.name != "Zelt Vesk")
            entries.add(device);
    outputDevices = entries;

    const bool deviceChosen = output.getMidiOutputMode() > 0;
    const auto currentName = deviceChosen ? output.getMidiOutputDeviceName() : entries[0].name;
    const auto currentIdentifier = deviceChosen ? output.getMidiOutputDeviceIdentifier() : juce::String();

    std::vector<SettingsDropdown::Item> items;
    for (int i = 0; i < entries.size(); ++i)
        items.push_back({ i, entries[i].name });

    int selected = 0;
    // The chosen device is not in the list, so it gets a row of its own behind the real ones. With
    // three entries its id is 3, which outputDevices does not cover.
    if (output.isMidiOutputDeviceUnavailable())
    {
        selected = entries.size();
        items.push_back({ selected, currentName });
    }
    else
    {
        // Devices may share a name; the identifier tells the chosen one.
        int byIdentifier = -1, byName = -1;
        // The first identifier match wins over a name match. With two devices called "Synth" in
        // rows 1 and 2 and the first one chosen, byIdentifier is 1 and byName ends at 2, so row 1
        // is selected. With no match at all, jmax turns -1 into row 0.
        for (int i = 0; i < entries.size(); ++i)
        {
            if (currentIdentifier.isNotEmpty() && entries[i].identifier == currentIdentifier && byIdentifier < 0)
                byIdentifier = i;
            if (entries[i].name == currentName)
                byName = i;
        }
        selected = byIdentifier >= 0 ? byIdentifier : juce::jmax(byName, 0);
    }
    // The rows go in before the selection, since the selected id refers to the new rows.
    portBox.setItems(std::move(items));
    portBox.setSelectedId(selected);

    const auto& scheme = services.settings.colourScheme;
    portBox.textColour = output.isMidiOutputDeviceUnavailable() ? scheme.textInactive : scheme.accent;
    portBox.repaint();
}

void SettingsOverlay::refreshUpdateNotice()
{
    // A missing getter or a null check leads to a default result, so the code below needs no
    // further null test.
    auto* check = services.getUpdateCheck ? services.getUpdateCheck() : nullptr;
    const auto result = check != nullptr ? check->getResult() : core::bindings::update::UpdateCheckResult();
    if (result.available)
    {
        // The build's download site when it names one; else the address a click opens, the one
        // the answer gave, and nothing when that cannot be opened.
        const auto& download = LinkAddresses::get().download;
        const bool hasLink = core::bindings::update::WebPageLauncher::isAcceptableAddress(result.url);
        const auto shown = download.isNotEmpty() ? download : hasLink ? result.url : juce::String();
        updateNotice.mainText =
            "NEW VERSION " + result.version + " IS OUT\n" + (shown.isNotEmpty() ? "DOWNLOAD IT FREE AT\n" : "");
        updateNotice.linkText = shown;
        updateNotice.setMouseCursor(hasLink ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        updateNotice.repaint();
    }
    // The visibility is set before resized() so that the layout runs with the notice's new state.
    updateNotice.setVisible(result.available);
    resized();
}

void SettingsOverlay::activateUpdateNotice()
{
    // The notice is acknowledged before the callback runs, and either step works without the
    // other.
    if (auto* check = services.getUpdateCheck ? services.getUpdateCheck() : nullptr)
        check->acknowledgeNotice();
    if (onUpdateNoticeClicked)
        onUpdateNoticeClicked();
}

void SettingsOverlay::startRename(int index)
{
    // Ends a rename that is still open, which also takes its backdrop off the top-level component.
    // It resets renameIndex to -1, so it has to come before the new index is stored.
    cancelRename();
    renameIndex = index;
    auto startText = services.midiMappingManager.getInstrumentName(index);
    // One trailing apostrophe is left out of the text to edit: "KICK'" starts as "KICK".
    if (startText.endsWithChar('\''))
        startText = startText.dropLastCharacters(1);

    renameBackdrop = std::make_unique<RenameBackdrop>(*this);
    renameBackdrop->onClick = [this] { cancelRename(); };

    const auto font = Fonts::makeFont(Fonts::getScheme().fontTitle, this);
    const auto& scheme = services.settings.colourScheme;
    renameEditor = std::make_unique<juce::TextEditor>();
    auto& editor = *renameEditor;
    editor.setInputRestrictions(6);
    editor.setFont(font);
    editor.setText(startText, true);
    editor.applyFontToAllText(font);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::textColourId, scheme.textPrimary);
    editor.applyColourToAllText(scheme.textPrimary);
    editor.setJustification(juce::Justification::centred);
    // The field's own callback: it may still arrive after the rename ended, while the field waits
    // for its deletion.
    editor.onTextChange = [&field = editor] {
        const auto text = field.getText();
        if (text != text.toUpperCase())
        {
            // setText moves the caret, so its position is put back and typing in the middle of a
            // name goes on there. The false argument keeps setText from calling onTextChange
            // again.
            const int caret = field.getCaretPosition();
            field.setText(text.toUpperCase(), false);
            field.setCaretPosition(caret);
        }
    };
    editor.onReturnKey = [this] { commitRename(); };
    editor.onEscapeKey = [this] { cancelRename(); };

    renameOkButton = std::make_unique<juce::TextButton>();
    renameOkButton->setColour(juce::TextButton::buttonColourId, scheme.fill);
    renameOkButton->setColour(juce::TextButton::buttonOnColourId, scheme.fill);
    renameOkButton->setColour(juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    renameOkButton->setColour(juce::TextButton::textColourOnId, juce::Colours::transparentBlack);
    renameOkButton->setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    renameOkButton->onClick = [this] { commitRename(); };

    // The field and button share the middle third of the header. At a width of 900, c is 300: the
    // field runs from 308 to 549 and the button from 553 to 592.
    const int hh = getHeaderHeight();
    const int c = getWidth() / 3;
    editor.setBounds(c + 8, (hh - 39) / 2, c - 59, 39);
    renameOkButton->setBounds(2 * c - 47, (hh - 39) / 2, 39, 39);
    addAndMakeVisible(editor);
    addAndMakeVisible(*renameOkButton);

    auto* top = getTopLevelComponent();
    // The backdrop is added to the top-level component so that it covers the whole window, not
    // just the panel; its hitTest keeps the field and button reachable.
    renameBackdrop->setBounds(0, 0, top->getWidth(), top->getHeight());
    top->addAndMakeVisible(*renameBackdrop);

    // Focus can be taken only by a component that is showing, so this follows addAndMakeVisible.
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

// Stores the trimmed text and ends the rename. Blank text leaves the old name in place.
void SettingsOverlay::commitRename()
{
    if (renameIndex >= 0 && renameEditor != nullptr)
    {
        const auto text = renameEditor->getText().trim();
        if (text.isNotEmpty())
            services.midiMappingManager.setInstrumentName(renameIndex, text);
    }
    cancelRename();
}

// Also called when no rename is open; the null checks then skip the teardown.
void SettingsOverlay::cancelRename()
{
    if (renameBackdrop != nullptr)
        if (auto* parent = renameBackdrop->getParentComponent())
            parent->removeChildComponent(renameBackdrop.get());
    renameBackdrop.reset();

    // This may run inside the field's own Return or Escape callback: hide it now, delete it later.
    if (renameEditor != nullptr)
    {
        // release() empties renameEditor at once, so the panel no longer sees a field. The message
        // holds the last reference, and the shared pointer is needed because a std::function must
        // be copyable.
        std::shared_ptr<juce::TextEditor> field(renameEditor.release());
        field->setVisible(false);
        removeChildComponent(field.get());
        juce::MessageManager::callAsync([field] {});
    }
    if (renameOkButton != nullptr)
    {
        // The button is kept alive the same way, since commitRename runs inside its onClick.
        std::shared_ptr<juce::TextButton> button(renameOkButton.release());
        button->setVisible(false);
        removeChildComponent(button.get());
        juce::MessageManager::callAsync([button] {});
    }
    renameIndex = -1;
    repaint();
}
