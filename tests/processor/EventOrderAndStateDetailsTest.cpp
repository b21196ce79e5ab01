#include "engine/HostState.h"
#include "engine/params/ParameterIds.h"
#include "tests/TestSupport.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <vector>

using zeltvesk::test::ProcessorHarness;

namespace
{
std::vector<int> drainKinds(CorvaneZeltVeskProcessor& p)
{
    std::vector<int> kinds;
    p.getUiEventFeed().drain([&](const UiEvent& e) { kinds.push_back(e.kind); });
    return kinds;
}

void restore(CorvaneZeltVeskProcessor& p, const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xmlText), blob);
    p.setStateInformation(blob.getData(), (int) blob.getSize());
}
}

// Each surviving hit posts its second-gate, velocity and note events before the next hit's.
TEST(EvaluationEvents, FollowEachHitInTurn)
{
    ProcessorHarness h;
    h.set(ParameterIds::voice(0, ParameterIds::engineProbability), 1.0f);
    h.set(ParameterIds::voice(1, ParameterIds::engineProbability), 1.0f);
    h.processor.getUiEventFeed().setEnabled(true);
    h.playHead.playing = true;
    h.renderBlock();

    std::vector<int> evaluation;
    for (int kind : drainKinds(h.processor))
        if (kind == UiEvent::postProbability || kind == UiEvent::velocityResult || kind == UiEvent::noteScheduled)
            evaluation.push_back(kind);

    const std::vector<int> expected { UiEvent::postProbability, UiEvent::velocityResult, UiEvent::noteScheduled,
                                      UiEvent::postProbability, UiEvent::velocityResult, UiEvent::noteScheduled };
    EXPECT_EQ(evaluation, expected);
}

// A restored boolean property reads as JUCE reads a value as bool.
TEST(HostStateDetails, RestoredSwitchesReadAsJuceBooleans)
{
    zeltvesk::test::useFreshDataRoot();
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] { { "yes", true }, { "Yes", true }, { "0.5", false }, { "true", true }, { "0", false } };
    for (const auto& c : cases)
    {
        CorvaneZeltVeskProcessor p;
        p.getSharedSettings().xyMapAnimation = ! c.expected;
        restore(p, juce::String("<CorvaneZeltVesk xy_map_animation=\"") + c.text + "\"/>");
        EXPECT_EQ(p.getSharedSettings().xyMapAnimation.load(), c.expected) << c.text;
    }
}

// The saved state keeps the property order of its table even after restoring an older state
// that lacked some properties or carried others; those others follow the table.
TEST(HostStateDetails, SavedPropertiesKeepTheirOrderAfterARestore)
{
    zeltvesk::test::useFreshDataRoot();
    CorvaneZeltVeskProcessor fresh;
    juce::StringArray expected;
    const auto reference = HostState::createState(fresh);
    for (int i = 0; i < reference.getNumProperties(); ++i)
        expected.add(reference.getPropertyName(i).toString());

    CorvaneZeltVeskProcessor p;
    restore(p, "<CorvaneZeltVesk theme_name=\"Dark\" old_setting=\"1\"/>");
    juce::StringArray written;
    const auto state = HostState::createState(p);
    for (int i = 0; i < state.getNumProperties(); ++i)
        written.add(state.getPropertyName(i).toString());

    expected.add("old_setting");
    EXPECT_EQ(written.joinIntoString(","), expected.joinIntoString(","));
}

// A state the standalone program wrote with sync off still plays on the host's transport.
TEST(HostStateDetails, PlugInRestoreOfAnUnsyncedStatePlaysOnTheHostTransport)
{
    zeltvesk::test::useFreshDataRoot();
    ProcessorHarness h;
    restore(h.processor,
            "<CorvaneZeltVesk internal_clock_sync=\"0\"><PARAM id=\"density_bd\" value=\"255\"/></CorvaneZeltVesk>");
    EXPECT_EQ((double) HostState::createState(h.processor)[juce::Identifier("internal_clock_sync")], 1.0);

    h.playHead.playing = true;
    int noteOns = 0;
    for (const auto& e : h.render(40))
        noteOns += (e.status & 0xf0) == 0x90 && e.velocity > 0;
    EXPECT_GT(noteOns, 0);
}
