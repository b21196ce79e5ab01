#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/DataFolders.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
void setNote(CorvaneZeltVeskProcessor& p, const char* id, int note)
{
    auto* param = p.parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1((float) note));
}

class ProcessorWiringTest : public ::testing::Test
{
protected:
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

    mappings.loading = true;
    setNote(p, "bd_note", 40);
    zeltvesk::test::pumpMessages(30);
    EXPECT_FALSE(mappings.modified.load());
    EXPECT_EQ(changes, 0);

    mappings.loading = false;
    setNote(p, "sn_note", 41);
    zeltvesk::test::pumpMessages(30);
    EXPECT_TRUE(mappings.modified.load());
    EXPECT_EQ(changes, 1);

    setNote(p, "hh_note", 44); // already modified: nothing more is posted
    zeltvesk::test::pumpMessages(30);
    EXPECT_EQ(changes, 1);
}

TEST_F(ProcessorWiringTest, StandaloneRemembersItsLastPresetAndLoadsInitOtherwise)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    {
        CorvaneZeltVeskProcessor first;
        EXPECT_EQ(first.presetManager->currentName, "[Factory] Init");
        EXPECT_TRUE(first.transport.useInternalClock);
        ASSERT_TRUE(first.presetManager->loadPresetByName("A Boom", ""));
    }
    CorvaneZeltVeskProcessor second;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(second.presetManager->currentName, "A Boom");
    EXPECT_EQ(second.presetManager->currentCategory, "[Factory] Complex");
}
