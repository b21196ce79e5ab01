/*
 * Builds whole processors on a fresh data folder and checks how the preset manager, the kit
 * mappings, the parameters and the shared settings affect one another. Note changes are made
 * through parameters, and the mapping manager reports them later through the message loop, so the
 * tests pump messages before they read the result. Tests that need standalone behaviour set JUCE's
 * wrapper type before construction and put it back afterwards, because the setting stays in force
 * for every processor built after it.
 */
#include "engine/CorvaneZeltVeskProcessor.h"
#include "engine/params/ParameterIds.h"
#include "library/DataFolders.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
void setNote(CorvaneZeltVeskProcessor& p, const char* id, int note)
{
    auto* param = p.parameters.getParameter(id);
    // setValueNotifyingHost expects a value from 0 to 1, so the plain note number is converted
    // first.
    param->setValueNotifyingHost(param->convertTo0to1((float) note));
}

int getNote(CorvaneZeltVeskProcessor& p, const char* id)
{
    auto* param = p.parameters.getParameter(id);
    // Rounds because the trip through the 0 to 1 float may return 42.999 for note 43.
    return juce::roundToInt(param->convertFrom0to1(param->getValue()));
}

class ProcessorWiringTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the folder is already fresh when a processor is constructed
    // there.
    void SetUp() override { zeltvesk::test::useFreshDataRoot(); }
};
}

TEST_F(ProcessorWiringTest, ConstructionInstallsAndListsTheLibrary)
{
    CorvaneZeltVeskProcessor p;
    EXPECT_EQ(p.presetManager->entries.size(), 199u);
    EXPECT_EQ(p.midiMappingManager->entries.size(), 114u);
    EXPECT_EQ(p.getSharedSettings().themeList.size(), 38u); // the two built-ins and the 36 factory files
    EXPECT_EQ(p.getSharedSettings().themeName, "Dark");
    EXPECT_TRUE(p.presetManager->currentName.isEmpty()); // the plug-in starts without a preset
    EXPECT_EQ(p.midiMappingManager->getChannel(), 10);
    p.midiMappingManager->setChannel(17);
    // Channels count from 1 and the voice's index from 0: 17 is limited to 16, which is stored as
    // 15.
    EXPECT_EQ(p.voices[2].channelIndex.load(), 15);
    EXPECT_EQ(p.getMidiOutputDisplayName(), "Plugin MIDI Output");
    EXPECT_EQ(p.getMidiOutputMode(), -1);
}

TEST_F(ProcessorWiringTest, NoteChangesMarkTheKitMappingModifiedUnlessItIsLoading)
{
    CorvaneZeltVeskProcessor p;
    auto& mappings = *p.midiMappingManager;
    int changes = 0;
    mappings.onMappingChanged = [&] { ++changes; };

    // With this flag up, a note change must neither set modified nor reach the callback.
    mappings.loading = true;
    setNote(p, ParameterIds::noteIds[0], 40);
    zeltvesk::test::pumpMessages(30);
    EXPECT_FALSE(mappings.modified.load());
    EXPECT_EQ(changes, 0);

    mappings.loading = false;
    setNote(p, ParameterIds::noteIds[1], 41);
    zeltvesk::test::pumpMessages(30);
    EXPECT_TRUE(mappings.modified.load());
    EXPECT_EQ(changes, 1);

    setNote(p, ParameterIds::noteIds[2], 44); // already modified: nothing more is posted
    zeltvesk::test::pumpMessages(30);
    EXPECT_EQ(changes, 1);
}

TEST_F(ProcessorWiringTest, ApplyingAKitMappingLeavesItUnmodifiedWhileLaterNoteChangesMarkIt)
{
    CorvaneZeltVeskProcessor p;
    auto& own = *p.midiMappingManager;
    int changes = 0;
    own.onMappingChanged = [&] { ++changes; };
    // Starts as modified, so the false expected below proves that applying the mapping cleared it.
    own.modified.store(true);

    const auto xml = juce::parseXML(R"(<KitMapping presetVersion="3.0"><kit1_bd_note value="G1"/></KitMapping>)");
    ASSERT_TRUE(own.applyMappingXml(xml.get()));
    zeltvesk::test::pumpMessages(50);
    // G1 is 43 where C3 is 60: C1 is 36, plus 7 semitones.
    EXPECT_EQ(getNote(p, ParameterIds::noteIds[0]), 43);
    EXPECT_FALSE(own.modified.load());
    EXPECT_EQ(changes, 0);

    setNote(p, ParameterIds::noteIds[1], 50);
    zeltvesk::test::pumpMessages(50);
    EXPECT_TRUE(own.modified.load());
    EXPECT_EQ(changes, 1);
    // The callback refers to the local counter, which is destroyed before the processor, so it is
    // detached first.
    own.onMappingChanged = nullptr;
}

TEST_F(ProcessorWiringTest, StandaloneRemembersItsLastPresetAndLoadsInitOtherwise)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    {
        CorvaneZeltVeskProcessor first;
        // Nothing is remembered in a fresh folder, so the standalone start falls back to Init.
        EXPECT_EQ(first.presetManager->currentName, "[Factory] Init");
        EXPECT_TRUE(first.transport.useInternalClock);
        ASSERT_TRUE(first.presetManager->loadPresetByName("A Boom", ""));
    }
    CorvaneZeltVeskProcessor second;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(second.presetManager->currentName, "A Boom");
    EXPECT_EQ(second.presetManager->currentCategory, "[Factory] Complex");
}

TEST_F(ProcessorWiringTest, ServesThePresetStoreAsItsHost)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    CorvaneZeltVeskProcessor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    LibraryHost& host = p;
    EXPECT_TRUE(host.isStandalone());

    p.parametersChanged = false;
    host.setChaosType(1);
    EXPECT_EQ(p.getSharedSettings().chaosType.load(), 1);
    // Reading with exchange also clears the flag, so the check after setTempo can't pass on what
    // setChaosType left behind.
    EXPECT_TRUE(p.parametersChanged.exchange(false));
    host.setTempo(97.0f);
    EXPECT_EQ(p.getSharedSettings().internalTempo.load(), 97.0f);
    EXPECT_EQ(host.getTempo(), 97.0f);
    EXPECT_TRUE(p.parametersChanged.load());

    p.allNotesOffRequested = false;
    host.requestAllNotesOff();
    EXPECT_TRUE(p.allNotesOffRequested.load());

    // The standalone program remembers the preset loaded last.
    const auto& entry = p.presetManager->entries.back();
    ASSERT_TRUE(p.presetManager->loadPresetFile(juce::File(entry.path)));
    auto* settings = p.processorSettings.getUserSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getValue("last_preset_name"), entry.name);
    EXPECT_EQ(settings->getValue("last_preset_category"), entry.category);
}
