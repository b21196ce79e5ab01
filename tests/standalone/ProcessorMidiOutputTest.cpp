/*
 * Runs a standalone processor against fake MIDI devices and follows its notes from the virtual
 * port to a device chosen later. The fixture installs the fake backend, builds the harness and
 * starts the clock; the test then renders audio blocks and reads the records the fakes keep. The
 * saved state must name the chosen device.
 */
#include "engine/params/ParameterIds.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/standalone/FakeMidiOutputs.h"

#include <gtest/gtest.h>

using zeltvesk::test::FakeMidiBackend;
using zeltvesk::test::ProcessorHarness;

namespace
{
// A standalone processor on fake devices, playing its internal clock with a busy bass drum.
struct StandaloneFixture : ::testing::Test
{
    StandaloneFixture()
    {
        // The backend has to be in place before the harness builds its processor, which already
        // reports the virtual port when the test begins.
        MidiOutputBackend::setDefaultForTesting(&backend);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        harness = std::make_unique<ProcessorHarness>(48000.0, 512);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        harness->set(ParameterIds::topographicX, 0);
        harness->set(ParameterIds::topographicY, 0);
        harness->set(ParameterIds::densityIds[0], 255);
        harness->processor.internalClock->setRunning(true);
    }

    ~StandaloneFixture() override
    {
        // The processor goes first, while the backend is still installed and alive: a closing fake
        // output writes to a record the backend owns.
        harness.reset();
        MidiOutputBackend::setDefaultForTesting(nullptr);
    }

    FakeMidiBackend backend;
    std::unique_ptr<ProcessorHarness> harness;
};
}

TEST_F(StandaloneFixture, NotesGoToTheVirtualPortThenToTheChosenDevice)
{
    auto& p = harness->processor;
    EXPECT_EQ(p.getMidiOutputDisplayName(), "Zelt Vesk (Virtual)");
    EXPECT_EQ(p.getMidiOutputMode(), 0);

    harness->render(20);
    auto* port = backend.latest("virtual");
    ASSERT_NE(port, nullptr);
    EXPECT_GT(port->blocks.load(), 0);

    // Plugged in before it is chosen, since the fake backend opens only listed identifiers.
    backend.plugIn("Drum Box", "hw:1");
    p.setMidiOutputDevice({ "Drum Box", "hw:1" });
    EXPECT_EQ(p.getMidiOutputMode(), 1);
    EXPECT_EQ(p.getMidiOutputDeviceName(), "Drum Box");
    harness->render(2); // the first block still has no active device, the second goes to it
    harness->render(150);
    auto* device = backend.latest("hw:1");
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->blocks.load(), 0);

    juce::MemoryBlock state;
    p.getStateInformation(state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int) state.getSize());
    EXPECT_EQ(xml->getStringAttribute("midi_output_device_id"), "hw:1");
    EXPECT_EQ(xml->getStringAttribute("midi_output_device_name"), "Drum Box");
    // The fallback of -1 makes a missing attribute fail instead of passing as 0.
    EXPECT_EQ(xml->getDoubleAttribute("internal_clock_sync", -1.0), 0.0);
}
