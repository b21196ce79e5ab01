/*
 * Stresses the hand-over of devices between two threads: one sends blocks nonstop while the other
 * makes 600 random choices, unplugs and watcher ticks. Afterwards the fake records tell whether a
 * device was freed during a send, freed while running or used once freed.
 */
#include "engine/StandaloneMidiOutput.h"
#include "tests/standalone/FakeMidiOutputs.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace
{
using zeltvesk::test::FakeMidiBackend;

// Blocks run without pause on one thread while the message thread switches devices, plugs them
// in and out and ticks the watcher; no device may be freed while the audio thread can use it.
TEST(StandaloneOutputConcurrency, DevicesAreNeverFreedUnderTheAudioThread)
{
    FakeMidiBackend backend;
    const juce::StringArray identifiers { "id-a", "id-b", "id-c" };
    for (const auto& id : identifiers)
        backend.plugIn("Synth " + id, id);

    std::atomic<bool> allNotesOff { false };
    std::function<void()> onChanged;
    auto output = std::make_unique<StandaloneMidiOutput>(true, allNotesOff, onChanged, backend);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::thread audio([&] {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100), 0);
        while (! stop.load())
        {
            output->sendBlock(midi, 48000.0);
            ++blocks;
        }
    });

    // The fixed seed repeats the same sequence of steps in each run, so what varies is the timing
    // between the threads.
    std::mt19937 random(12345);
    for (int i = 0; i < 600; ++i)
    {
        // 0 to 2 choose a device, 3 chooses none, 4 ticks the watcher and 5 unplugs or replugs
        // id-b. As id-b alone ever leaves, fewer than three listed devices means it is missing.
        const auto pick = (int) (random() % 6);
        if (pick < 3)
            output->setMidiOutputDevice({ "Synth " + identifiers[pick], identifiers[pick] });
        else if (pick == 3)
            output->setMidiOutputDevice({});
        else if (pick == 4)
            output->watcherTimerCallback();
        else if (random() % 2 == 0)
            backend.unplug("id-b");
        else if (backend.getAvailableDevices().size() < 3)
            backend.plugIn("Synth id-b", "id-b");

        if (i % 8 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    stop = true;
    // The thread reaches the output through a captured reference, so it must end before the reset.
    audio.join();
    output.reset();

    EXPECT_GT(blocks.load(), 600);
    int devicesThatSent = 0;
    for (const auto& record : backend.opened())
    {
        EXPECT_EQ(record->usedAfterFree, 0) << record->identifier;
        EXPECT_EQ(record->freedWhileSending, 0) << record->identifier;
        EXPECT_FALSE(record->freedWhileRunning) << record->identifier;
        EXPECT_TRUE(record->freed) << record->identifier;
        if (record->blocks > 0 && record->identifier != "virtual")
            ++devicesThatSent;
    }
    // These floors keep the test from passing without real switching.
    EXPECT_GT(backend.opened().size(), 100u);
    EXPECT_GT(devicesThatSent, 10);
}
}
