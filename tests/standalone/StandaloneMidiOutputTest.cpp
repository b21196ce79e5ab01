/*
 * Checks on a single thread, block by block, how StandaloneMidiOutput opens, switches and frees
 * devices. Choosing a device opens it and raises the all-notes-off flag; the next block carries
 * the note-offs and makes the new device active, and the block after it is the first to sound
 * there. The replaced device is freed later, by a watcher tick or a release call. The fixture
 * plays the processor's part and reads results from the fake backend's records.
 */
#include "engine/StandaloneMidiOutput.h"
#include "tests/standalone/FakeMidiOutputs.h"

#include <gtest/gtest.h>

namespace
{
using zeltvesk::test::FakeDeviceRecord;
using zeltvesk::test::FakeMidiBackend;

// Channel 10 is stored as 9 in the low four bits, so the messages built in block() start with 0x90
// + 9 = 0x99 and 0x80 + 9 = 0x89.
constexpr int noteOnStatus = 0x99;
constexpr int noteOffStatus = 0x89;

class StandaloneOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend.plugIn("Synth A", "id-a");
        backend.plugIn("Synth B", "id-b");
        backend.plugIn("Synth C", "id-c");
        MidiOutputBackend::setDefaultForTesting(&backend);
    }

    void TearDown() override
    {
        // Destroying the output sets the freed flags, so the checks below would fail for devices
        // still open if this came later.
        output.reset();
        MidiOutputBackend::setDefaultForTesting(nullptr);
        for (const auto& record : backend.opened())
        {
            EXPECT_TRUE(record->freed) << record->identifier;
            EXPECT_FALSE(record->freedWhileRunning) << record->identifier;
            EXPECT_EQ(record->usedAfterFree, 0) << record->identifier;
        }
    }

    void start(bool standalone = true)
    {
        // No backend is passed, so the one installed in SetUp is used. The output shares the
        // fixture's flag, which is how a switch reaches the next block().
        output = std::make_unique<StandaloneMidiOutput>(standalone, allNotesOff, onChanged);
    }

    void select(const juce::String& name, const juce::String& identifier)
    {
        output->setMidiOutputDevice({ name, identifier });
    }

    // Like the processor: a raised all-notes-off turns the block into note-offs, else one note sounds.
    void block()
    {
        juce::MidiBuffer midi;
        // The exchange reads and clears the flag in one step, so one switch costs one block of
        // note-offs and the next block plays again.
        if (allNotesOff.exchange(false))
            midi.addEvent(juce::MidiMessage::noteOff(10, 36), 0);
        else
            midi.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100), 0);
        output->sendBlock(midi, 48000.0);
    }

    FakeDeviceRecord& device(const juce::String& identifier)
    {
        // ASSERT macros can't be used in a function that returns a value. A missing record
        // therefore fails the test here and yields an empty static record, so the caller doesn't
        // dereference null.
        auto* record = backend.latest(identifier);
        EXPECT_NE(record, nullptr) << identifier;
        static FakeDeviceRecord none;
        return record != nullptr ? *record : none;
    }

    FakeMidiBackend backend;
    std::atomic<bool> allNotesOff { false };
    int changes = 0;
    std::function<void()> onChanged = [this] { ++changes; };
    std::unique_ptr<StandaloneMidiOutput> output;
};

TEST_F(StandaloneOutputTest, StartsOnItsVirtualPortOrWithoutOutput)
{
    struct Case
    {
        bool portsSupported;
        int mode;
        const char* display;
    };
    for (const auto& c :
         { Case { true, 0, "Zelt Vesk (Virtual)" }, Case { false, -1, "(No built-in port - pick a device)" } })
    {
        SCOPED_TRACE(c.display);
        backend.virtualPortsSupported = c.portsSupported;
        start();

        EXPECT_EQ(output->getOutputMode(), c.mode);
        EXPECT_EQ(output->getMidiOutputDisplayName(), c.display);
        EXPECT_EQ(output->getDeviceName(), c.display);
        EXPECT_EQ(output->getDeviceIdentifier(), "");
        EXPECT_FALSE(output->isDeviceUnavailable());

        block();
        if (c.portsSupported)
        {
            EXPECT_TRUE(device("virtual").running);
            EXPECT_EQ(device("virtual").statusBytes(), std::vector<int> { noteOnStatus });
        }
        output.reset();
    }
    // The first case opened the port; the second, without port support, added no record.
    EXPECT_EQ(backend.opened().size(), 1u);
}

TEST_F(StandaloneOutputTest, PluginHasNoPortAndOpensNoDevice)
{
    start(false);
    EXPECT_EQ(output->getMidiOutputDisplayName(), "Plugin MIDI Output");
    EXPECT_EQ(output->getOutputMode(), -1);

    // Two blocks follow the choice because a device would be taken in the first and could sound
    // only in the second.
    select("Synth A", "id-a");
    block();
    block();

    EXPECT_TRUE(backend.opened().empty());
}

// An empty result means no match. The list holds two entries with the program's own name, so the
// last cases show that the name rules an entry out even when its identifier matches: "id-4" is
// found under "Other" but still refused.
TEST(StandaloneOutputFind, MatchesIdentifierThenNameButNeverTheOwnPort)
{
    juce::Array<juce::MidiDeviceInfo> available;
    for (const auto& [name, identifier] : { std::pair { "Zelt Vesk", "id-own" },
                                            { "Synth", "id-1" },
                                            { "Synth", "id-2" },
                                            { "Drums", "id-3" },
                                            { "Zelt Vesk", "id-4" } })
        available.add({ name, identifier });
    struct Case
    {
        juce::MidiDeviceInfo wanted;
        juce::MidiDeviceInfo expected;
    };
    const Case cases[] = {
        { { "Drums", "id-2" }, { "Synth", "id-2" } },    // the identifier wins over the name
        { { "Drums", "id-gone" }, { "Drums", "id-3" } }, // a vanished identifier falls back to the name
        { { "Synth", "" }, { "Synth", "id-1" } },        // the first of equal names
        { { "synth", "" }, {} },                         // names compare case-sensitively
        { { "Zelt Vesk", "id-own" }, {} },               // the program's own port, by identifier or name
        { { "Zelt Vesk", "" }, {} },
        { { "Other", "id-4" }, {} },
        { {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.wanted.name + " / " + c.wanted.identifier);
        const auto found = StandaloneMidiOutput::findMidiOutputDevice(available, c.wanted);
        EXPECT_EQ(found.name, c.expected.name);
        EXPECT_EQ(found.identifier, c.expected.identifier);
    }
}

TEST_F(StandaloneOutputTest, FindWithoutListUsesTheInstalledBackend)
{
    backend.plugIn("Zelt Vesk", "id-own");
    EXPECT_EQ(StandaloneMidiOutput::findMidiOutputDevice({ "Synth B", "" }).identifier, "id-b");
    EXPECT_EQ(StandaloneMidiOutput::findMidiOutputDevice({ "", "id-own" }).identifier, "");
}

TEST_F(StandaloneOutputTest, DeviceToDeviceSendsOneMoreBlockToTheOldDevice)
{
    start();
    select("Synth A", "id-a");
    block(); // the port change's note-offs: mode 1 already, no device yet; A taken
    block();
    ASSERT_EQ(device("id-a").statusBytes(), std::vector<int> { noteOnStatus });

    // Mode, name and identifier change at once, while the audio side keeps sending to A until a
    // block makes the switch.
    select("Synth B", "id-b");
    EXPECT_TRUE(allNotesOff.load());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(output->getOutputMode(), 1);
    EXPECT_EQ(output->getDeviceName(), "Synth B");
    EXPECT_EQ(output->getDeviceIdentifier(), "id-b");
    EXPECT_FALSE(output->isDeviceUnavailable());

    // The note-offs go to A, which ends the note sounding there, and B becomes active for the
    // following block.
    block();
    EXPECT_EQ(device("id-a").statusBytes(), (std::vector<int> { noteOnStatus, noteOffStatus }));
    EXPECT_TRUE(device("id-b").statusBytes().empty());

    block();
    EXPECT_EQ(device("id-b").statusBytes(), std::vector<int> { noteOnStatus });
    EXPECT_EQ(device("id-a").blocks, 2);

    // Sending blocks doesn't free the replaced device; A lives on until the watcher ticks.
    EXPECT_FALSE(device("id-a").freed);
    output->watcherTimerCallback();
    EXPECT_TRUE(device("id-a").freed);
    EXPECT_FALSE(device("id-b").freed);
}

TEST_F(StandaloneOutputTest, VirtualPortToDeviceSendsNothingForOneBlock)
{
    start();
    block();
    select("Synth B", "id-b");

    // The mode already rules out the port and B is not active yet, so these note-offs reach
    // neither.
    block();
    EXPECT_EQ(device("virtual").statusBytes(), std::vector<int> { noteOnStatus });
    EXPECT_TRUE(device("id-b").statusBytes().empty());

    block();
    EXPECT_EQ(device("id-b").statusBytes(), std::vector<int> { noteOnStatus });
}

TEST_F(StandaloneOutputTest, BackToTheVirtualPortTakesTheNoteOffsAlong)
{
    start();
    select("Synth A", "id-a");
    block();
    block();

    select("", "");
    EXPECT_EQ(output->getOutputMode(), 0);
    EXPECT_EQ(output->getDeviceName(), "Zelt Vesk (Virtual)");
    EXPECT_EQ(output->getDeviceIdentifier(), "");
    EXPECT_FALSE(output->isDeviceAvailable());
    EXPECT_FALSE(output->isDeviceUnavailable());

    // Mode 0 holds at once, so the port gets the note-offs and A is left with its note-on.
    block();
    EXPECT_EQ(device("virtual").statusBytes(), std::vector<int> { noteOffStatus });
    EXPECT_EQ(device("id-a").statusBytes(), std::vector<int> { noteOnStatus });

    output->releaseRetiredMidiOutput();
    EXPECT_TRUE(device("id-a").freed);
}

TEST_F(StandaloneOutputTest, NoDeviceWithoutVirtualPortMeansNoOutput)
{
    backend.virtualPortsSupported = false;
    start();
    select("Synth A", "id-a");
    block();
    select("", "");
    EXPECT_EQ(output->getOutputMode(), -1);
    EXPECT_EQ(output->getDeviceName(), "(No built-in port - pick a device)");

    block(); // note-offs still to A: the block that switches sends to the previous device
    block();
    // A became active during the first block, which it did not receive, so the note-offs of the
    // switch away are all it got.
    EXPECT_EQ(device("id-a").statusBytes(), std::vector<int> { noteOffStatus });
}

TEST_F(StandaloneOutputTest, MissingDeviceIsRememberedAndOpenedWhenItAppears)
{
    start();
    select("Drum Box", "id-drums");
    EXPECT_EQ(output->getOutputMode(), 1);
    EXPECT_EQ(output->getDeviceName(), "Drum Box");
    EXPECT_EQ(output->getDeviceIdentifier(), "id-drums");
    EXPECT_FALSE(output->isDeviceAvailable());
    EXPECT_TRUE(output->isDeviceUnavailable());

    // With a device chosen but not open, blocks go nowhere instead of falling back to the port.
    block();
    block();
    EXPECT_EQ(device("virtual").blocks, 0);

    // A tick that still can't find the device opens nothing and reports no change, so the count
    // stays at the one from select().
    output->watcherTimerCallback();
    EXPECT_EQ(backend.latest("id-drums"), nullptr);
    EXPECT_EQ(changes, 1);

    backend.plugIn("Drum Box", "id-drums");
    output->watcherTimerCallback();
    EXPECT_TRUE(output->isDeviceAvailable());
    EXPECT_FALSE(output->isDeviceUnavailable());
    EXPECT_EQ(changes, 2);
    block();
    block();
    EXPECT_EQ(device("id-drums").statusBytes(), std::vector<int> { noteOnStatus });

    // Unplugged while in use: dropped on the next tick, output stops, the choice stays.
    backend.unplug("id-drums");
    output->watcherTimerCallback();
    EXPECT_TRUE(output->isDeviceUnavailable());
    EXPECT_EQ(output->getDeviceName(), "Drum Box");
    block();
    block();
    output->watcherTimerCallback();
    EXPECT_TRUE(device("id-drums").freed);
    // One block is the note-on from before the unplugging, the other the block that switched away;
    // the last block went nowhere.
    EXPECT_EQ(device("id-drums").blocks, 2);
}

TEST_F(StandaloneOutputTest, DeviceThatFailsToOpenStaysChosenAndGreyed)
{
    backend.failingIdentifiers.add("id-b");
    start();
    select("Synth B", "id-b");

    EXPECT_EQ(output->getOutputMode(), 1);
    // Available means the device is listed, unavailable that the chosen one isn't open, so both
    // hold for a listed device that fails to open.
    EXPECT_TRUE(output->isDeviceAvailable());
    EXPECT_TRUE(output->isDeviceUnavailable());
    EXPECT_EQ(output->getDeviceIdentifier(), "id-b");
    block();
    block();
    EXPECT_EQ(device("virtual").blocks, 0);
}

TEST_F(StandaloneOutputTest, QuickChoicesBeforeAnyBlockFreeTheSkippedDevicesAtOnce)
{
    start();
    select("Synth C", "id-c");
    block();
    block();
    // Keeps hold of the first record for C, because device("id-c") returns the newest one once C
    // is opened again.
    auto& previous = device("id-c");

    select("Synth A", "id-a");
    select("Synth B", "id-b");
    select("Synth C", "id-c");

    // No block ran between the choices, so A and B never became active and could be freed as soon
    // as they were replaced. The first C is still in use and has to stay.
    EXPECT_TRUE(device("id-a").freed);
    EXPECT_TRUE(device("id-b").freed);
    EXPECT_FALSE(previous.freed);
    EXPECT_FALSE(device("id-c").freed);
    EXPECT_NE(&previous, &device("id-c"));

    output->watcherTimerCallback(); // no block has taken the new device yet
    EXPECT_FALSE(previous.freed);

    // This block sends the note-offs to the first C and takes the new one, after which the tick
    // may free the old device.
    block();
    output->watcherTimerCallback();
    EXPECT_TRUE(previous.freed);
    EXPECT_EQ(previous.statusBytes(), (std::vector<int> { noteOnStatus, noteOffStatus }));

    block();
    EXPECT_EQ(device("id-c").statusBytes(), std::vector<int> { noteOnStatus });
    EXPECT_EQ(device("id-a").blocks, 0);
    EXPECT_EQ(device("id-b").blocks, 0);
}

TEST_F(StandaloneOutputTest, DestructionStopsAndFreesEveryDevice)
{
    start();
    select("Synth A", "id-a");
    block();
    select("Synth B", "id-b"); // A retired, B pending
    // No block or tick follows the last choice, so destruction itself has to stop and free A, B
    // and the virtual port opened at the start.
    output.reset();

    for (const auto& record : backend.opened())
    {
        EXPECT_TRUE(record->freed) << record->identifier;
        EXPECT_FALSE(record->running) << record->identifier;
    }
}
}
