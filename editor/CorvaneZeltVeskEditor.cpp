/*
 * Builds, wires, themes and tears down the plugin window, whose parts all hang under one root
 * component. The constructor makes panel and overlays, then hands callbacks to the preset manager,
 * mapping manager, update check and shared settings; the destructor takes these back, because
 * those objects are not owned here. The settings, the browser and the tutorial box take turns on
 * screen: opening the settings or browser hides the others, and their close handlers bring the box
 * back when the current preset has one. The box position is copied from the preset first and read
 * from the editor's own fields when shown. Theme changes go into the look-and-feels before any
 * colour is looked up from them.
 */
#include "editor/CorvaneZeltVeskEditor.h"

#include "core/bindings/audio/AudioDeviceStatus.h"

#include "editor/LinearDrummingMatrix.h"
#include "editor/PresetPanel.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/DrumIconButton.h"
#include "editor/widgets/PatternLED.h"
#include "editor/widgets/ScrollableClockDisplay.h"
#include "editor/widgets/ScrollableMidiNoteDisplay.h"
#include "editor/widgets/ScrollableNumberDisplay.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/widgets/TransportButton.h"
#include "editor/widgets/VBRandomResetButton.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/DataFolders.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/AboutOverlay.h"
#include "overlays/MidiMappingMenuAdapter.h"
#include "overlays/PresetMenuAdapter.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TutorialOverlay.h"
#include "overlays/UnifiedBrowserOverlay.h"

#include <vector>

namespace
{
using EditorPointer = juce::Component::SafePointer<CorvaneZeltVeskEditor>;

// Both ends of each range count as usable: 667 by 296 and 2000 by 889 pass, while a stored 0 by 0
// fails and leads to the default 1050 by 467.
bool isStoredSizeUsable(int width, int height)
{
    return width >= CorvaneZeltVeskEditor::minimumWidth && width <= CorvaneZeltVeskEditor::maximumWidth
        && height >= CorvaneZeltVeskEditor::minimumHeight && height <= CorvaneZeltVeskEditor::maximumHeight;
}

// The colour is looked up at every paint and not kept, so after a theme change a repaint is
// enough.
void paintBackground(juce::Component& component, juce::Graphics& g)
{
    g.fillAll(component.findColour(ThemeColourIds::backgroundColourId));
}

// The values are matched to the fields of EditorServices by position, so a change of order there
// must be repeated here. The update check is passed as a function and asked for at each use, as it
// can be null. The lambda holds the processor by reference and must not outlive it.
EditorServices makeServices(CorvaneZeltVeskProcessor& p)
{
    return EditorServices { p.parameters,
                            p.getSharedSettings(),
                            *p.presetManager,
                            *p.midiMappingManager,
                            p,
                            [&p] { return p.getUpdateCheck(); },
                            p.processorSettings,
                            p.isStandalone(),
                            p.parametersChanged };
}
}

void SettingsMaskComponent::paint(juce::Graphics& g) { paintBackground(*this, g); }

void BrowserMask::paint(juce::Graphics& g) { paintBackground(*this, g); }

CorvaneZeltVeskEditor::CorvaneZeltVeskEditor(CorvaneZeltVeskProcessor& p)
    : AudioProcessorEditor(p),
      processor(p),
      services(makeServices(p))
{
    auto& settings = getSettings();
    const bool standalone = processor.isStandalone();

    // This only writes to the log; the editor still opens with whatever colours the scheme holds.
    if (ColorScheme::emergencyPaletteUsed.load())
        juce::Logger::writeToLog(
            "CorvaneZeltVesk: built-in theme XML could not be read from the binary. DARK/LIGHT are "
            "painting the compiled emergency palette and may not match content/themes/. This is a "
            "build defect.");

    veskLookAndFeel.setColourScheme(settings.colourScheme);
    // Components without a look-and-feel of their own inherit this one through their parents.
    setLookAndFeel(&veskLookAndFeel);

    // The default look-and-feel belongs to the whole process, so this typeface also reaches
    // components outside this editor that use it.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(Fonts::getRegularTypeface());

    // The root is child 0: the fonts take their scale from its width.
    root.setComponentID("zeltVeskGuiRoot");
    addAndMakeVisible(root);

    // Both values are read before setSize, because resized() writes the current size back into the
    // same settings.
    const int storedWidth = settings.editorWidth.load();
    const int storedHeight = settings.editorHeight.load();
    // setSize calls resized() at once, before any control or overlay exists, so everything
    // resized() touches must cope with null members at this point.
    if (isStoredSizeUsable(storedWidth, storedHeight))
        setSize(storedWidth, storedHeight);
    else
        setSize(defaultWidth, defaultHeight);
    // The host or window may resize the editor in both cases; the corner grip is added in the
    // standalone program only.
    setResizable(true, standalone);
    setResizeLimits(minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    // The ratio is 1050 / 467, about 2.248, and the size limits match it closely: 667 / 296 is
    // about 2.253 and 2000 / 889 about 2.250.
    getConstrainer()->setFixedAspectRatio((double) defaultWidth / (double) defaultHeight);

    setOpaque(true);
    // Inside a host the editor does not ask for the keyboard, which leaves keys such as the space
    // bar to the host.
    if (standalone)
    {
        setWantsKeyboardFocus(true);
        windowFocusForwarder = std::make_unique<WindowFocusForwarder>(*this);
    }

    // The callbacks below are stored in objects that may outlive the editor. A SafePointer turns
    // null when the editor is deleted, so each callback tests it before use.
    const EditorPointer self(this);

    if (processor.presetManager != nullptr)
    {
        presetPanel = std::make_unique<PresetPanel>(*processor.presetManager, processor.parameters);
        presetPanel->onNameClicked = [self] {
            if (self != nullptr)
                self->onPresetNameClicked();
        };
        root.addAndMakeVisible(*presetPanel);
    }

    // Has to run before the test of xyPad and the first refreshUpdateBadge below, as both skip
    // their work while the control is null.
    buildControls();

    settingsOverlay = std::make_unique<SettingsOverlay>(services);
    settingsOverlay->onClose = [self] {
        if (self != nullptr)
            self->onSettingsClosed();
    };
    settingsOverlay->onTutorialRequested = [self] {
        if (self != nullptr)
            self->onTutorialRequested();
    };
    settingsOverlay->onAboutRequested = [self] {
        if (self != nullptr && self->aboutOverlay != nullptr)
            self->aboutOverlay->setVisible(true);
    };
    // Keeps the window's position. The change of size runs resized(), which also stores the
    // default size.
    settingsOverlay->onWindowSizeReset = [self] {
        if (self != nullptr)
            self->setBounds(self->getX(), self->getY(), defaultWidth, defaultHeight);
    };
    if (xyPad != nullptr)
    {
        settingsOverlay->onAnimationChanged = [self](bool on) {
            if (self != nullptr && self->xyPad != nullptr)
                self->xyPad->animation.enabled = on;
        };
        xyPad->animation.enabled = settings.xyMapAnimation.load();
    }
    root.addChildComponent(*settingsOverlay);

    if (auto* updateCheck = processor.getUpdateCheck())
    {
        // Shows a result that is already known, since the callback below only reports later ones.
        // It is set before the timer starts, so no result can arrive unheard.
        refreshUpdateBadge(self);
        updateCheck->setOnResult([self](const auto&) {
            refreshUpdateBadge(self);
            if (self != nullptr && self->settingsOverlay != nullptr && self->settingsOverlay->isVisible())
                self->settingsOverlay->refreshUpdateNotice();
        });
        // The click may change what countsAsNews() answers, so the badge is worked out again.
        settingsOverlay->onUpdateNoticeClicked = [self] { refreshUpdateBadge(self); };
        updateCheck->startTimer(4000);
    }

    // Added after the overlay it belongs under; onSettingsToggled puts the two in the right order
    // with toFront at each opening.
    settingsMask = std::make_unique<SettingsMaskComponent>();
    root.addChildComponent(*settingsMask);

    // There is one slot for this callback, so the assignment replaces any earlier receiver, and
    // the destructor empties it.
    if (processor.presetManager != nullptr)
        processor.presetManager->onPresetChanged = [self] {
            if (self != nullptr)
                self->onPresetChanged();
        };

    // Events queued while no editor was open are stale: drop them before the feed is switched on.
    auto& feed = processor.getUiEventFeed();
    feed.drain([](const UiEvent&) {});
    feed.setEnabled(true);
    wake();

    browserBackdrop = std::make_unique<BrowserBackdrop>();
    root.addChildComponent(*browserBackdrop);
    browserMask = std::make_unique<BrowserMask>();
    root.addChildComponent(*browserMask);
    browser = std::make_unique<UnifiedBrowserOverlay>();
    browser->onClose = [self] {
        if (self != nullptr)
            self->onBrowserClosed();
    };
    root.addChildComponent(*browser);

    const auto config = DataFolders::getInstance().getConfigFolder();
    // Without a preset manager the adapter stays null, and a click on the preset name then does
    // nothing. The mapping adapter follows the same rule for the drum icon.
    if (processor.presetManager != nullptr)
        presetAdapter = std::make_unique<PresetMenuAdapter>(*processor.presetManager,
                                                            config.getChildFile("favorites_presets.json"));
    if (processor.midiMappingManager != nullptr)
    {
        mappingAdapter = std::make_unique<MidiMappingMenuAdapter>(*processor.midiMappingManager,
                                                                  config.getChildFile("favorites_midimappings.json"));
        processor.midiMappingManager->onMappingChanged = [self] {
            if (self != nullptr && self->browser != nullptr && self->browser->isVisible())
                self->browser->updateCurrentMarks();
        };
    }

    tutorialOverlay = std::make_unique<TutorialOverlay>();
    tutorialOverlay->onPrevious = [self] {
        if (self != nullptr && self->processor.presetManager != nullptr)
            self->processor.presetManager->loadPreviousPreset();
    };
    tutorialOverlay->onNext = [self] {
        if (self != nullptr && self->processor.presetManager != nullptr)
            self->processor.presetManager->loadNextPreset();
    };
    root.addChildComponent(*tutorialOverlay);

    aboutOverlay = std::make_unique<AboutOverlay>(settings.colourScheme);
    aboutOverlay->setBounds(root.getLocalBounds());
    // Hidden until asked for, so its text is laid out at the first showing only.
    root.addChildComponent(*aboutOverlay);
    // The editor keeps ownership; the settings overlay is only given the pointer.
    settingsOverlay->aboutOverlay = aboutOverlay.get();

    // A tutorial preset that is already current shows its own box, not the zero-width start box.
    copyTutorialBoxFromPreset();

    // The layout that ran inside setSize came before the controls were made, so the steps of
    // resized() are repeated now that they exist.
    root.setTransform({});
    root.setBounds(getLocalBounds());
    layoutControls(root.getLocalBounds());
    settings.editorWidth.exchange(getWidth());
    settings.editorHeight.exchange(getHeight());
    aboutOverlay->setBounds(root.getLocalBounds());

    // Comes last because it walks the component tree and can only reach what has been added by
    // then.
    applyTheme();
}

CorvaneZeltVeskEditor::WindowFocusForwarder::WindowFocusForwarder(CorvaneZeltVeskEditor& e)
    : editor(e)
{
    // The desktop keeps a bare pointer to this listener, so registration lasts exactly as long as
    // the object.
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

CorvaneZeltVeskEditor::WindowFocusForwarder::~WindowFocusForwarder()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void CorvaneZeltVeskEditor::WindowFocusForwarder::globalFocusChanged(juce::Component* focused)
{
    // Acts only when the focus sits on the top-level window itself. Focus in a child, such as a
    // text field, is left alone, and the change caused by the grab ends here because the editor is
    // then the focused component.
    if (focused != nullptr && focused != &editor && focused == editor.getTopLevelComponent() && editor.isShowing())
        editor.grabKeyboardFocus();
}

CorvaneZeltVeskEditor::~CorvaneZeltVeskEditor()
{
    // A host may close the window while an author or description is being edited.
    if (browser != nullptr)
        browser->commitInfoEdits();
    // Switched off so that events do not pile up with no editor to show them.
    processor.getUiEventFeed().setEnabled(false);
    stopTimer();
    windowFocusForwarder.reset();
    // The shared status object outlives the editor and holds a bare pointer to it until this call.
    core::bindings::audio::AudioDeviceStatus::shared().removeChangeListener(this);

    auto& settings = getSettings();
    // The settings are not owned by the editor, so the callbacks that installProcessorCallbacks
    // stored there are emptied.
    settings.onBeatMonitorChanged = nullptr;
    settings.onThemeChanged = nullptr;
    settings.onSettingsRefresh = nullptr;

    if (processor.presetManager != nullptr)
        processor.presetManager->onPresetChanged = nullptr;
    if (processor.midiMappingManager != nullptr)
        processor.midiMappingManager->onMappingChanged = nullptr;
    if (auto* updateCheck = processor.getUpdateCheck())
        updateCheck->setOnResult({});

    // An attachment refers to its slider and to the processor's parameters, so it has to go while
    // both still exist.
    for (auto& voice : voiceControls)
        voice.attachments.clear();
    for (auto& attachment : benderAttachments)
        attachment.reset();

    if (processor.midiMappingManager != nullptr)
        processor.midiMappingManager->removeInstrumentNameListener(this);
    for (auto& voice : voiceControls)
        if (voice.steps != nullptr)
            voice.steps->slider.removeListener(this);

    // The knobs may point to look-and-feel members of this editor, and JUCE expects no component
    // to use a look-and-feel when it is destroyed.
    for (auto& voice : voiceControls)
        for (auto& knob : voice.knobs)
            if (knob != nullptr)
                knob->setLookAndFeel(nullptr);
    for (auto& knob : benderKnobs)
        if (knob != nullptr)
            knob->setLookAndFeel(nullptr);
    // The members are destroyed before the Component base class, so without this the editor itself
    // would still point to a dead look-and-feel.
    setLookAndFeel(nullptr);
}

SharedSettings& CorvaneZeltVeskEditor::getSettings() const noexcept { return services.settings; }

void CorvaneZeltVeskEditor::parentHierarchyChanged()
{
    // This also runs while the window is being put together; focus can only be taken once the
    // editor is on screen.
    if (! processor.isStandalone() || ! isShowing())
        return;

    // So the space bar reaches the editor without a click first.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // With nothing focused, isParentOf(nullptr) is false and the editor takes the focus. If a
    // child already has it, nothing changes.
    if (focused != this && ! isParentOf(focused))
        grabKeyboardFocus();
}

void CorvaneZeltVeskEditor::paint(juce::Graphics& g) { paintBackground(*this, g); }

bool CorvaneZeltVeskEditor::keyPressed(const juce::KeyPress& key)
{
    // Returning false passes the key on to other handlers.
    if (! processor.isStandalone() || key.getKeyCode() != juce::KeyPress::spaceKey
        || processor.internalClock == nullptr)
        return false;

    // This is the new state, the opposite of the current one: a stopped clock gives true and is
    // started.
    const bool playing = ! processor.internalClock->isRunning();
    processor.internalClock->setRunning(playing);
    wake();
    // The button is updated here directly, and repainted only if it showed the other state.
    if (transportButton != nullptr && transportButton->playing != playing)
    {
        transportButton->playing = playing;
        transportButton->repaint();
    }
    return true;
}

void CorvaneZeltVeskEditor::resized()
{
    // The transform is cleared first so that the root's bounds map one to one onto the editor's
    // area.
    root.setTransform({});
    root.setBounds(getLocalBounds());
    layoutControls(root.getLocalBounds());
    // Stores the size for the next editor, whose constructor checks it with isStoredSizeUsable.
    getSettings().editorWidth.exchange(getWidth());
    getSettings().editorHeight.exchange(getHeight());
    if (aboutOverlay != nullptr)
        aboutOverlay->setBounds(root.getLocalBounds());
}

void CorvaneZeltVeskEditor::instrumentNamesChanged()
{
    // Labels may only be changed on the message thread, so the work is posted there. The editor
    // can be deleted before the message is handled, hence the weak pointer.
    juce::MessageManager::callAsync([self = EditorPointer(this)] {
        if (self != nullptr)
            self->refreshInstrumentNames();
    });
}

void CorvaneZeltVeskEditor::refreshInstrumentNames()
{
    if (processor.midiMappingManager == nullptr)
        return;
    // The three voices match the size of voiceControls, and both labels of a voice get the same
    // name.
    for (int v = 0; v < 3; ++v)
    {
        const auto name = processor.midiMappingManager->getInstrumentName(v);
        auto& voice = voiceControls[(size_t) v];
        for (auto* label : { voice.nameA.get(), voice.nameB.get() })
            if (label != nullptr)
                label->setText(name, juce::dontSendNotification);
    }
}

void CorvaneZeltVeskEditor::applyTheme()
{
    const auto& scheme = getSettings().colourScheme;
    veskLookAndFeel.setColourScheme(scheme);

    // Many components share one inherited look-and-feel, so those already updated are remembered
    // and each gets the scheme once per theme change.
    std::vector<VeskLookAndFeel*> updated;
    std::function<void(juce::Component&)> giveScheme = [&](juce::Component& component) {
        // Look-and-feels of other kinds fail the cast and are passed over, but their components'
        // children are still visited.
        if (auto* vesk = dynamic_cast<VeskLookAndFeel*>(&component.getLookAndFeel()))
            if (std::find(updated.begin(), updated.end(), vesk) == updated.end())
            {
                vesk->setColourScheme(scheme);
                updated.push_back(vesk);
            }
        for (auto* child : component.getChildren())
            giveScheme(*child);
    };
    giveScheme(*this);

    if (aboutOverlay != nullptr)
    {
        // The scheme must be set first, because the findColour calls below read from this
        // look-and-feel. The colours they return are copied into the children and would otherwise
        // stay at the old theme.
        aboutOverlay->lookAndFeel.setColourScheme(scheme);
        aboutOverlay->viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                                                aboutOverlay->findColour(ThemeColourIds::fillColourId));
        aboutOverlay->acknowledgements.setTextColour(aboutOverlay->findColour(ThemeColourIds::textPrimaryColourId));
        aboutOverlay->repaint();
    }

    applyPaletteColours();

    if (settingsOverlay != nullptr)
        settingsOverlay->applyThemeColours();
    if (browser != nullptr)
        browser->applyPalette(scheme);
    if (tutorialOverlay != nullptr)
        tutorialOverlay->applyPalette(scheme);

    applyMatrixColours();

    std::function<void(juce::Component&)> repaintAll = [&](juce::Component& component) {
        component.repaint();
        for (auto* child : component.getChildren())
            repaintAll(*child);
    };
    repaintAll(*this);
}

// Static with a weak pointer, so callbacks can call it without testing whether the editor still
// exists.
void CorvaneZeltVeskEditor::refreshUpdateBadge(EditorPointer editor)
{
    if (editor == nullptr || editor->settingsButton == nullptr)
        return;

    auto* updateCheck = editor->processor.getUpdateCheck();
    const bool badge = updateCheck != nullptr && updateCheck->countsAsNews();
    if (editor->settingsButton->updateAvailable != badge)
    {
        editor->settingsButton->updateAvailable = badge;
        editor->settingsButton->repaint();
    }
}

// Reads the position from the editor's fields, not from the preset, so copyTutorialBoxFromPreset
// must have run for the current preset.
void CorvaneZeltVeskEditor::updateTutorialOverlay()
{
    auto* presets = processor.presetManager.get();
    if (presets == nullptr || ! presets->hasTutorialBox || tutorialOverlay == nullptr)
        return;

    tutorialOverlay->showForPreset(*presets, { tutorialX, tutorialY, tutorialW, tutorialH });
}

bool CorvaneZeltVeskEditor::browserShows(const FileMenuDataSource* source) const
{
    // The two uses of the browser are told apart by their data source pointer; a null source never
    // counts as shown.
    return browser != nullptr && source != nullptr && browser->isVisible() && browser->dataSource == source;
}

void CorvaneZeltVeskEditor::openBrowser(FileMenuDataSource* source)
{
    if (settingsOverlay != nullptr && settingsOverlay->isVisible())
        settingsOverlay->close();
    // Comes after closing the settings, because onSettingsClosed can show the tutorial box again.
    if (tutorialOverlay != nullptr && tutorialOverlay->isVisible())
        tutorialOverlay->setVisible(false);
    // Each layer is raised in turn, so the mask ends up above the backdrop.
    browserBackdrop->setVisible(true);
    browserBackdrop->toFront(true);
    browserMask->setVisible(true);
    browserMask->toFront(true);
    browser->open(source);
}

void CorvaneZeltVeskEditor::onPresetNameClicked()
{
    if (presetAdapter != nullptr)
        toggleBrowser(presetAdapter.get(), false);
}

void CorvaneZeltVeskEditor::onDrumIconClicked()
{
    if (mappingAdapter != nullptr)
        toggleBrowser(mappingAdapter.get(), true);
}

// A click on the source already shown closes the browser, while a click on the other source
// switches its content without closing. With the kit browser open, a click on the preset name
// opens the presets and turns the drum icon from active to inactive.
void CorvaneZeltVeskEditor::toggleBrowser(FileMenuDataSource* source, bool kitMappings)
{
    if (browser == nullptr)
        return;
    if (browserShows(source))
    {
        browser->close();
        return;
    }
    openBrowser(source);
    // Switching from the kit browser runs no close, so the drum icon follows here as well.
    if (drumIconButton != nullptr && drumIconButton->isActive != kitMappings)
    {
        drumIconButton->isActive = kitMappings;
        drumIconButton->repaint();
    }
}

void CorvaneZeltVeskEditor::onSettingsToggled(bool open)
{
    if (settingsOverlay == nullptr)
        return;
    // Closing by the button ends in the same onClose callback that other ways of closing use, so
    // the mask and button are reset in one place.
    if (! open)
    {
        settingsOverlay->cancelRename();
        settingsOverlay->setVisible(false);
        if (settingsOverlay->onClose)
            settingsOverlay->onClose();
        return;
    }

    if (browser != nullptr && browser->isVisible())
        browser->close();
    // Follows the closing of the browser, since onBrowserClosed can bring the tutorial box back.
    if (tutorialOverlay != nullptr && tutorialOverlay->isVisible())
        tutorialOverlay->setVisible(false);
    settingsMask->setVisible(true);
    // The mask is raised first and without focus; the overlay is raised after it and so lies on
    // top.
    settingsMask->toFront(false);
    settingsOverlay->applyThemeColours();
    // The overlay is not kept up to date while hidden, so its values are read again at each
    // opening.
    settingsOverlay->refreshValues();
    settingsOverlay->setVisible(true);
    settingsOverlay->toFront(true);
    settingsOverlay->openTime = juce::Time::getMillisecondCounter();
    // Passing true includes events from nested children, so the detector hears clicks anywhere
    // under the parent.
    if (auto* parent = settingsOverlay->getParentComponent())
        parent->addMouseListener(&settingsOverlay->clickOutsideDetector, true);
}

void CorvaneZeltVeskEditor::onSettingsClosed()
{
    settingsMask->setVisible(false);
    // The settings can also close without a click on the button, for example when the browser
    // opens, so its state is corrected here.
    if (settingsButton != nullptr && settingsButton->isOpen)
    {
        settingsButton->isOpen = false;
        settingsButton->repaint();
    }
    // Opening the settings hid the tutorial box; a tutorial step may have sent the user there.
    updateTutorialOverlay();
}

void CorvaneZeltVeskEditor::onTutorialRequested()
{
    // The settings close before the welcome preset loads, so their mask is already gone when the
    // tutorial box appears.
    settingsOverlay->cancelRename();
    settingsOverlay->setVisible(false);
    if (settingsOverlay->onClose)
        settingsOverlay->onClose();

    if (auto* presets = processor.presetManager.get())
        TutorialOverlay::loadWelcomePreset(*presets);
    updateTutorialOverlay();
}

void CorvaneZeltVeskEditor::onBrowserClosed()
{
    browserBackdrop->setVisible(false);
    browserMask->setVisible(false);
    if (drumIconButton != nullptr && drumIconButton->isActive)
    {
        drumIconButton->isActive = false;
        drumIconButton->repaint();
    }

    // A pending box belongs to a preset loaded while the browser was open. The other branch
    // restores a box that openBrowser hid when the preset did not change.
    if (tutorialPending)
    {
        tutorialPending = false;
        updateTutorialOverlay();
    }
    else if (processor.presetManager != nullptr && processor.presetManager->hasTutorialBox)
    {
        updateTutorialOverlay();
    }
}

void CorvaneZeltVeskEditor::copyTutorialBoxFromPreset()
{
    auto* presets = processor.presetManager.get();
    // The old values stay for a preset without a box; they are not shown, since
    // updateTutorialOverlay makes the same test.
    if (presets == nullptr || ! presets->hasTutorialBox)
        return;
    tutorialX = presets->tutorialX;
    tutorialY = presets->tutorialY;
    tutorialW = presets->tutorialW;
    tutorialH = presets->tutorialH;
}

void CorvaneZeltVeskEditor::onPresetChanged()
{
    if (presetPanel != nullptr)
        presetPanel->refresh();
    if (settingsOverlay != nullptr)
        settingsOverlay->refreshBpmDisplay();
    if (browser != nullptr && browser->isVisible())
        browser->updateCurrentMarks();

    auto* presets = processor.presetManager.get();
    if (presets != nullptr && presets->hasTutorialBox && tutorialOverlay != nullptr)
    {
        copyTutorialBoxFromPreset();
        // The box would lie over the open browser, so showing it waits for onBrowserClosed.
        if (browser != nullptr && browser->isVisible())
            tutorialPending = true;
        else
            updateTutorialOverlay();
        return;
    }

    if (tutorialOverlay != nullptr)
        tutorialOverlay->setVisible(false);
    // Choosing a tutorial preset and then an ordinary one in the same open browser sets this and
    // clears it again, so closing the browser shows no box.
    tutorialPending = false;
}

// The standalone program's audio device came or went.
void CorvaneZeltVeskEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (audioDeviceNotice == nullptr)
        return;
    audioDeviceNotice->setVisible(! core::bindings::audio::AudioDeviceStatus::shared().isOpen());
    // The editor's size has not changed, so JUCE would not call this by itself; the layout has to
    // run again for the notice.
    resized();
}

void CorvaneZeltVeskEditor::installProcessorCallbacks()
{
    auto& settings = getSettings();
    const EditorPointer self(this);

    settings.onBeatMonitorChanged = [self](bool on) {
        if (self != nullptr)
            self->beatMonitor = on;
    };
    // The name passed in is ignored: applyTheme reads the scheme from the settings, which must
    // already hold the new one when this is called.
    settings.onThemeChanged = [self](const juce::String&) {
        if (self != nullptr)
            self->applyTheme();
    };
    // A host-state restore raises this: the switches it restored are read again here.
    settings.onSettingsRefresh = [self] {
        if (self == nullptr)
            return;
        auto& s = self->getSettings();
        // The switch is stored as a float: 0.5 and above means on, 0.49 means off.
        self->beatMonitor = s.beatMonitorValue.load() >= 0.5f;
        if (self->xyPad != nullptr)
            self->xyPad->animation.enabled = s.xyMapAnimation.load();
        // A hidden overlay can be skipped because onSettingsToggled refreshes it at the next
        // opening.
        if (self->settingsOverlay != nullptr && self->settingsOverlay->isVisible())
            self->settingsOverlay->refreshValues();
    };
}
