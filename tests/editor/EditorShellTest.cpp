/*
 * Opens the editor on a processor and checks what it does with the stored size, keys, themes,
 * presets and overlays. A test makes both through the inherited fixture, often sets things off by
 * calling a button's or manager's callback, and reads the result from fields, bounds or pixels.
 * The processor, its settings and its preset manager outlive the editor, so some tests close the
 * editor first and then look at what it left behind. Work that travels by message shows only after
 * pumpMessages has run. Bounds and pixel numbers assume the default size of 1050 x 467.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/PresetPanel.h"
#include "editor/widgets/DrumIconButton.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/widgets/TransportButton.h"
#include "engine/params/ParameterIds.h"
#include "overlays/MidiMappingMenuAdapter.h"
#include "overlays/PresetMenuAdapter.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TutorialOverlay.h"
#include "overlays/UnifiedBrowserOverlay.h"

#include <utility>
#include <vector>

namespace zeltvesk::test
{
namespace
{
class EditorShellTest : public EditorFixture
{
};

// The stored pair is taken or refused as a whole: 2001 x 889 is one pixel too wide, so its valid
// height is dropped too and the editor opens at 1050 x 467. The limits themselves still count as
// inside. 900 x 300 has a ratio of 3 and is kept, so restoring a size does not force the aspect
// ratio.
TEST_F(EditorShellTest, StoredSizeIsTakenOnlyInsideTheLimits)
{
    struct Case
    {
        int storedWidth, storedHeight, width, height;
    };
    for (const auto& c : { Case { 2000, 889, 2000, 889 }, Case { 900, 300, 900, 300 }, Case { 667, 296, 667, 296 },
                           Case { 2001, 889, 1050, 467 }, Case { 666, 467, 1050, 467 }, Case { 0, 0, 1050, 467 } })
    {
        makeProcessor(false);
        settings().editorWidth = c.storedWidth;
        settings().editorHeight = c.storedHeight;
        auto& e = open();
        EXPECT_EQ(e.getWidth(), c.width) << c.storedWidth << "x" << c.storedHeight;
        EXPECT_EQ(e.getHeight(), c.height) << c.storedWidth << "x" << c.storedHeight;
        // The size in use is written back, so a refused pair does not stay in the settings.
        EXPECT_EQ(settings().editorWidth.load(), c.width);
        EXPECT_EQ(settings().editorHeight.load(), c.height);
        // The editor goes first because it refers to the processor.
        editor.reset();
        processor.reset();
    }
}

TEST_F(EditorShellTest, LimitsRatioAndEveryResizeIsStored)
{
    auto& e = open();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 667);
    EXPECT_EQ(constrainer->getMinimumHeight(), 296);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2000);
    EXPECT_EQ(constrainer->getMaximumHeight(), 889);
    // This is 1050 / 467, the ratio of the default size.
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 2.2483940042826553);
    EXPECT_TRUE(e.isResizable());

    // setSize does not pass through the constrainer, so this size is taken as it is although its
    // ratio, about 2.247, is slightly under the fixed one.
    e.setSize(1200, 534);
    EXPECT_EQ(settings().editorWidth.load(), 1200);
    EXPECT_EQ(settings().editorHeight.load(), 534);
    EXPECT_EQ(e.root.getBounds(), juce::Rectangle<int>(0, 0, 1200, 534));
}

TEST_F(EditorShellTest, PlugInHasNoTransportNoCornerAndTakesNoKeys)
{
    auto& e = open(false);
    EXPECT_EQ(e.transportButton, nullptr);
    ASSERT_EQ(e.getNumChildComponents(), 1);
    EXPECT_EQ(e.getChildComponent(0)->getComponentID(), "zeltVeskGuiRoot");
    // Returning false leaves the space bar to whatever holds the editor, and the clock must not
    // have been started on the way.
    EXPECT_FALSE(e.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_FALSE(processor->internalClock->isRunning());
}

TEST_F(EditorShellTest, StandaloneSpaceBarStartsAndStopsTheClock)
{
    auto& e = open(true);
    ASSERT_NE(e.transportButton, nullptr);
    ASSERT_EQ(e.getNumChildComponents(), 2); // the root, then the corner resizer
    EXPECT_EQ(e.getChildComponent(0)->getComponentID(), "zeltVeskGuiRoot");
    EXPECT_NE(dynamic_cast<juce::ResizableCornerComponent*>(e.getChildComponent(1)), nullptr);
    EXPECT_TRUE(e.getWantsKeyboardFocus());

    EXPECT_TRUE(e.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(processor->internalClock->isRunning());
    EXPECT_TRUE(e.transportButton->playing);
    // A refused key must also leave the clock alone: had it toggled the clock, the next space bar
    // would start it again and the checks below would fail.
    EXPECT_FALSE(e.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(e.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_FALSE(processor->internalClock->isRunning());
    EXPECT_FALSE(e.transportButton->playing);
}

TEST_F(EditorShellTest, TransportPixelsFollowTheClock)
{
    auto& e = open(true);
    EXPECT_TRUE(near(pixel(993, 32), 0xffb0b0b0));
    e.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_TRUE(near(pixel(992, 32), 0xff9b74f6));
}

TEST_F(EditorShellTest, EventFeedIsOnOnlyWhileTheEditorLives)
{
    makeProcessor(false);
    auto& feed = processor->getUiEventFeed();
    EXPECT_FALSE(feed.isEnabled());
    open();
    EXPECT_TRUE(feed.isEnabled());
    editor.reset();
    EXPECT_FALSE(feed.isEnabled());
}

TEST_F(EditorShellTest, CallbacksLeftBehindDoNothingOnceTheEditorIsGone)
{
    open(true);
    // The copies stand for a caller that still holds a callback when the editor closes. The editor
    // empties the slots on closing, but that does not reach the copies, so each one has to cope by
    // itself with the editor being gone.
    auto beat = settings().onBeatMonitorChanged;
    auto theme = settings().onThemeChanged;
    auto refresh = settings().onSettingsRefresh;
    auto presetChanged = processor->presetManager->onPresetChanged;
    auto mappingChanged = processor->midiMappingManager->onMappingChanged;
    ASSERT_TRUE(beat && theme && refresh && presetChanged && mappingChanged);

    editor.reset();
    EXPECT_FALSE(settings().onBeatMonitorChanged);
    EXPECT_FALSE(settings().onThemeChanged);
    EXPECT_FALSE(settings().onSettingsRefresh);
    EXPECT_FALSE(processor->presetManager->onPresetChanged);
    EXPECT_FALSE(processor->midiMappingManager->onMappingChanged);

    // There is no value to compare here: the test passes if none of these calls touches the
    // deleted editor.
    beat(false);
    theme("Light");
    refresh();
    presetChanged();
    mappingChanged();
}

TEST_F(EditorShellTest, RestoreWhoseMessagesArriveAfterTheEditorClosedCrashesNothing)
{
    open(false);
    // This reference is used across both editors, so the processor has to stay the same one
    // throughout.
    auto& presets = *processor->presetManager;
    ASSERT_GE(presets.entries.size(), 2u);
    const auto saved = presets.entries[0];
    const auto other = presets.entries[1];
    ASSERT_NE(saved.name, other.name);
    ASSERT_TRUE(presets.loadPresetByName(saved.name, saved.category));
    // The saved state differs from the plain preset in two ways, a density of 77 and the modified
    // mark, so that a restore can be told from a mere reload of the preset.
    setParameter(ParameterIds::densityIds[0], 77.0f);
    presets.modified.store(true);
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    // The order matters: the editor closes between the restore and the message pump, so whatever
    // the restore queued arrives with no editor open.
    processor->setStateInformation(state.getData(), (int) state.getSize());
    editor.reset();
    pumpMessages(100);

    // The next editor shows what the restore brought back, once its messages arrived.
    open(false);
    ASSERT_TRUE(presets.loadPresetByName(other.name, other.category));
    pumpMessages(20);
    // The panel has to show the other name first, or the check after the restore could pass on
    // text that never changed.
    ASSERT_EQ(editor->presetPanel->displayText, other.name);
    processor->setStateInformation(state.getData(), (int) state.getSize());
    pumpMessages(100);
    EXPECT_EQ(editor->presetPanel->displayText, saved.name + " *");
    EXPECT_EQ(parameterValue(ParameterIds::densityIds[0]), 77.0f);
    EXPECT_FALSE(presets.loading.load());
}

TEST_F(EditorShellTest, SettingsRefreshReadsTheSwitchesAgain)
{
    auto& e = open(false);
    EXPECT_TRUE(e.beatMonitor);
    // The editor keeps a bool of its own, read from this float where 0.0 means off.
    settings().beatMonitorValue = 0.0f;
    settings().onSettingsRefresh();
    EXPECT_FALSE(e.beatMonitor);
}

TEST_F(EditorShellTest, ThemeCallbackRecolorsEveryLookAndFeel)
{
    auto& e = open(false);
    EXPECT_TRUE(near(pixel(5, 5), 0xff101010, 0));

    settings().applyTheme("Light");
    pumpMessages(20);
    EXPECT_TRUE(near(pixel(5, 5), 0xfff0f0f0, 0));

    std::vector<VeskLookAndFeel*> seen;
    // The lambda calls itself, hence the std::function. getLookAndFeel also returns one inherited
    // from a parent, so the same object may be collected many times, which does no harm; the walk
    // is there to find components that have a look-and-feel of their own.
    std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
        if (auto* vesk = dynamic_cast<VeskLookAndFeel*>(&c.getLookAndFeel()))
            seen.push_back(vesk);
        for (auto* child : c.getChildren())
            collect(*child);
    };
    collect(e);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    for (auto* vesk : seen)
        EXPECT_TRUE(vesk->palette == ColorScheme::getLightScheme());
}

TEST_F(EditorShellTest, TutorialBoxIsPlacedInTheRootAndPreviousFollowsTheCategory)
{
    auto& e = open(false);
    auto& presets = *processor->presetManager;
    ASSERT_TRUE(presets.loadPresetFile(juce::File(presets.entries[0].path)));
    // The box is filled in by hand and the callback called directly, so the test does not depend
    // on a preset file that carries a box.
    presets.hasTutorialBox = true;
    presets.tutorialX = 0.5f;
    presets.tutorialY = 0.2f;
    presets.tutorialW = 0.3f;
    presets.tutorialH = 0.4f;
    presets.onPresetChanged();

    ASSERT_TRUE(e.tutorialOverlay->isVisible());
    // Fractions of the 1050 x 467 root, cut to whole pixels: 0.5 * 1050 = 525, 0.2 * 467 = 93.4,
    // 0.3 * 1050 = 315 and 0.4 * 467 = 186.8, which becomes 186 and not 187.
    EXPECT_EQ(e.tutorialOverlay->getBounds(), juce::Rectangle<int>(525, 93, 315, 186));
    EXPECT_FALSE(e.tutorialOverlay->previousEnabled);
    EXPECT_TRUE(e.tutorialOverlay->nextEnabled);

    // Previous needs an earlier preset of the same category, not just a later place in the list.
    ASSERT_TRUE(TutorialOverlay::loadWelcomePreset(presets));
    const int welcome = presets.getCurrentPresetIndex();
    // An index above 0 means that other entries come before the welcome preset, so the false
    // expected for it has to come from the category.
    ASSERT_GT(welcome, 0);
    for (const auto& [index, expected] : { std::pair { welcome, false }, std::pair { welcome + 1, true } })
    {
        ASSERT_TRUE(presets.loadPresetFile(juce::File(presets.entries[(size_t) index].path)));
        presets.hasTutorialBox = true;
        presets.onPresetChanged();
        EXPECT_EQ(e.tutorialOverlay->previousEnabled, expected) << presets.currentName;
    }

    presets.clearCurrentPreset();
    presets.hasTutorialBox = true;
    presets.onPresetChanged();
    EXPECT_FALSE(e.tutorialOverlay->previousEnabled);

    presets.hasTutorialBox = false;
    presets.onPresetChanged();
    EXPECT_FALSE(e.tutorialOverlay->isVisible());
}

TEST_F(EditorShellTest, TutorialPresetCurrentAtOpeningShowsItsOwnBox)
{
    makeProcessor(false);
    auto& presets = *processor->presetManager;
    presets.hasTutorialBox = true;
    presets.tutorialX = 0.5f;
    presets.tutorialY = 0.2f;
    presets.tutorialW = 0.3f;
    presets.tutorialH = 0.4f;
    // The box is set before the editor opens and the test reports no preset change afterwards; the
    // direct update must give the same bounds as the callback path.
    auto& e = open();
    e.updateTutorialOverlay();
    EXPECT_EQ(e.tutorialOverlay->getBounds(), juce::Rectangle<int>(525, 93, 315, 186));
}

// One browser component serves both presets and mappings, told apart by its dataSource. Clicking
// the preset name while presets are showing closes it; clicking the button of the other source
// swaps the source and leaves it open. The steps build on each other, each starting from the
// overlays the last one left, so they cannot be reordered.
TEST_F(EditorShellTest, OverlayActionsKeepTheBrowsersAndSettingsExclusive)
{
    auto& e = open(false);
    auto* browser = e.browser.get();
    auto clickPresetName = [&] { e.presetPanel->onNameClicked(); };
    auto clickDrum = [&] { e.drumIconButton->onClick(); };

    clickPresetName();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->dataSource, e.presetAdapter.get());
    EXPECT_TRUE(e.browserMask->isVisible());
    EXPECT_TRUE(e.browserBackdrop->isVisible());
    clickPresetName();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(e.browserMask->isVisible());

    clickPresetName();
    clickDrum();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->dataSource, e.mappingAdapter.get());
    EXPECT_TRUE(e.drumIconButton->isActive);
    clickPresetName();
    EXPECT_EQ(browser->dataSource, e.presetAdapter.get());
    EXPECT_FALSE(e.drumIconButton->isActive);

    // A tutorial preset loaded while the browser is open waits for the browser to close.
    auto& presets = *processor->presetManager;
    presets.hasTutorialBox = true;
    presets.onPresetChanged();
    EXPECT_FALSE(e.tutorialOverlay->isVisible());
    EXPECT_TRUE(e.tutorialPending);
    browser->close();
    EXPECT_TRUE(e.tutorialOverlay->isVisible());
    EXPECT_FALSE(e.tutorialPending);

    // Opening the settings closes the browser and hides the tutorial.
    clickDrum();
    // The click above opened the mapping browser, and that alone hides the tutorial, before the
    // settings come into play.
    EXPECT_FALSE(e.tutorialOverlay->isVisible());
    e.settingsButton->isOpen = true; // what the button's own press does before it calls back
    e.settingsButton->onClick(true);
    EXPECT_TRUE(e.settingsButton->isOpen);
    EXPECT_TRUE(e.settingsOverlay->isVisible());
    EXPECT_TRUE(e.settingsMask->isVisible());
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(e.drumIconButton->isActive);

    // Closing starts at the overlay and not at the button, so the button's isOpen has to be reset
    // along with the mask.
    e.settingsOverlay->close();
    EXPECT_FALSE(e.settingsOverlay->isVisible());
    EXPECT_FALSE(e.settingsMask->isVisible());
    EXPECT_FALSE(e.settingsButton->isOpen);
}
}
}
