/*
 * Tests the preset bar on a real processor and preset manager: the name it shows, the mark for
 * unsaved changes and the stepping between presets. A parameter change on the test's own thread
 * marks the preset at once; one from another thread is only noted by the panel and takes effect on
 * its next timer tick. Tests therefore pump messages or call the timer callback before they look
 * for the result of such a change. After a direct load through the manager they call refresh() to
 * update the text.
 */
#include "editor/PresetPanel.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "tests/TestSupport.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace zeltvesk::test;

namespace
{
struct PresetPanelFixture : ::testing::Test
{
    PresetPanelFixture()
    {
        // The data root is replaced before the processor is built, so that its preset manager
        // starts from the new one.
        useFreshDataRoot();
        processor = std::make_unique<CorvaneZeltVeskProcessor>();
        panel = std::make_unique<PresetPanel>(presets(), processor->parameters);
        panel->setSize(288, 39);
    }

    PresetManager& presets() { return *processor->presetManager; }

    void setFromAnotherThread(const juce::String& id, float normalised)
    {
        auto* parameter = processor->parameters.getParameter(id);
        // The join means that the panel's listener has finished on the other thread before the
        // test goes on.
        std::thread([parameter, normalised] { parameter->setValueNotifyingHost(normalised); }).join();
    }

    void click(int x) { panel->mouseDown(mouseAt(*panel, { (float) x, 20.0f })); }

    std::unique_ptr<CorvaneZeltVeskProcessor> processor;
    // Declared last and so destroyed first, while the manager and the parameters it was given
    // still exist.
    std::unique_ptr<PresetPanel> panel;
};
}

TEST_F(PresetPanelFixture, ListensToEveryParameterButTheNotes)
{
    EXPECT_EQ(panel->listenedIds.size(), 54);
    for (const auto& id : panel->listenedIds)
        EXPECT_FALSE(id.endsWith("_note")) << id;
    EXPECT_TRUE(panel->listenedIds.contains("topographic_x"));
    EXPECT_TRUE(panel->listenedIds.contains("linear_grid"));
}

TEST_F(PresetPanelFixture, ShowsTheNameMarkedOnceAKnobTurnsButNotForANote)
{
    EXPECT_EQ(panel->displayText, "Untitled");
    processor->parameters.getParameter("bd_chaos")->setValueNotifyingHost(0.5f);
    EXPECT_EQ(panel->displayText, "Untitled"); // no name: no mark

    ASSERT_TRUE(presets().loadPresetByName("[Factory] Init", {}));
    panel->refresh();
    EXPECT_EQ(panel->displayText, "[Factory] Init");
    // Note parameters are not listened to, so moving one leaves the name unmarked; the knob after
    // it adds the star.
    processor->parameters.getParameter("sn_note")->setValueNotifyingHost(0.9f);
    EXPECT_EQ(panel->displayText, "[Factory] Init");
    processor->parameters.getParameter("bd_chaos")->setValueNotifyingHost(0.25f);
    EXPECT_EQ(panel->displayText, "[Factory] Init *");
    EXPECT_TRUE(presets().modified.load());
}

TEST_F(PresetPanelFixture, ChangeFromAnotherThreadMarksOnTheNextTickOnly)
{
    ASSERT_TRUE(presets().loadPresetByName("[Factory] Init", {}));
    panel->refresh();

    setFromAnotherThread("bd_swing", 0.7f);
    // The change is still waiting here: neither the flag nor the text may be touched from the
    // other thread.
    EXPECT_FALSE(presets().modified.load());
    EXPECT_EQ(panel->displayText, "[Factory] Init");
    pumpMessages(100);
    EXPECT_TRUE(presets().modified.load());
    EXPECT_EQ(panel->displayText, "[Factory] Init *");

    // Nothing is raised while a load runs.
    presets().modified.store(false);
    presets().loading.store(true);
    setFromAnotherThread("bd_swing", 0.2f);
    presets().loading.store(false);
    // The tick runs after loading has ended and still finds nothing, because the change was
    // dropped when it arrived and not put off.
    panel->timerCallback();
    EXPECT_FALSE(presets().modified.load());
}

TEST_F(PresetPanelFixture, ChangeFromAnotherThreadAfterThePanelIsGoneDoesNothing)
{
    ASSERT_TRUE(presets().loadPresetByName("[Factory] Init", {}));
    // Leaves a change waiting in the panel, which is then destroyed before a tick could handle it.
    setFromAnotherThread("bd_swing", 0.7f);
    panel.reset();
    pumpMessages(60);
    // This change comes after the panel has gone, so it must no longer be registered as a
    // listener.
    setFromAnotherThread("hh_swing", 0.7f);
    pumpMessages(60);
    EXPECT_FALSE(presets().modified.load());
}

TEST_F(PresetPanelFixture, ZonesSplitTheWidthAndClicksStepOrOpen)
{
    panel->setSize(50, 39);
    // The left arrow takes its 30 px first, the right arrow gets up to 30 of what remains, here
    // 20, and the name gets the rest, here none. At 288 the name has 30 to 258.
    EXPECT_EQ(panel->previousZone, juce::Rectangle<int>(0, 0, 30, 39));
    EXPECT_EQ(panel->nextZone, juce::Rectangle<int>(30, 0, 20, 39));
    EXPECT_EQ(panel->nameZone, juce::Rectangle<int>(30, 0, 0, 39));
    panel->setSize(288, 39);
    EXPECT_EQ(panel->nextZone, juce::Rectangle<int>(258, 0, 30, 39));

    int nameClicks = 0;
    panel->onNameClicked = [&nameClicks] { ++nameClicks; };
    click(144);
    EXPECT_EQ(nameClicks, 1);

    juce::String first;
    for (const auto& entry : presets().entries)
        if (entry.category == "[Factory] Simple")
        {
            first = entry.name;
            break;
        }
    ASSERT_TRUE(presets().loadPresetByName(first, "[Factory] Simple"));
    // Starts the step from a modified preset, so a mark left over from before would show up after
    // the load.
    presets().modified.store(true);

    // 270 lies in the right zone and steps forward within the category; 10 lies in the left zone
    // and steps back to where it began.
    click(270);
    EXPECT_NE(presets().currentName, first);
    EXPECT_EQ(presets().currentCategory, "[Factory] Simple");
    EXPECT_EQ(panel->displayText, presets().currentName); // the load's own changes leave no mark
    click(10);
    EXPECT_EQ(panel->displayText, first);
    EXPECT_FALSE(panel->isLoading);
    EXPECT_EQ(nameClicks, 1);
}

TEST_F(PresetPanelFixture, PaintsOutlineArrowsAndName)
{
    ThemedLookAndFeel lookAndFeel;
    panel->setLookAndFeel(&lookAndFeel);
    const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    const auto& dark = ColorScheme::getDarkScheme();
    EXPECT_EQ(pixelAt(image, 144, 0), dark.border.getARGB());
    EXPECT_EQ(pixelAt(image, 144, 38), dark.border.getARGB());
    // This point is right of the arrow zone and left of the text, so it shows bare background.
    EXPECT_EQ(pixelAt(image, 60, 19), dark.background.getARGB());
    EXPECT_EQ(panel->fontHeight, 14.0f);

    int textPixels = 0;
    // Glyph edges are blended and do not match exactly, so the test counts full-colour pixels
    // around the middle and asks for more than a few.
    for (int x = 100; x < 190; ++x)
        for (int y = 10; y < 30; ++y)
            textPixels += pixelAt(image, x, y) == dark.textPrimary.getARGB() ? 1 : 0;
    EXPECT_GT(textPixels, 10); // "Untitled" in the primary text colour
    // The look is a local and dies before the panel, so the panel must let go of it first.
    panel->setLookAndFeel(nullptr);
}
