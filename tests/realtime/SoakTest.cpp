/*
 * Plays long stretches of simulated time in 64-sample blocks and feeds each output buffer to
 * MidiChecker, which remembers the sounding keys from block to block. Faults are collected instead
 * of asserted inside the loops, so a run goes to its end and then reports how many there were and
 * where the first one was. The play head is moved by hand after each block, so the tests run as
 * fast as the processor allows. One test covers an hour of random changes, the other a minute with
 * two voices on the same key.
 */
#include "tests/processor/ProcessorHarness.h"
#include "tests/realtime/BusyScene.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>
#include <string>

namespace
{
using namespace zeltvesk::test;

// Counts one kind of fault and keeps the first one's description for the report.
struct Fault
{
    long count = 0;
    std::string first;

    void add(const std::string& what)
    {
        // The old count is tested before it grows, so only the first call stores its text.
        if (count++ == 0)
            first = what;
    }
};

// Follows every key (channel and note) across blocks: note-on and note-off must alternate,
// and every event must lie inside its block.
class MidiChecker
{
public:
    // Blocks must be passed in order and without gaps, as the key states carry over. When playing
    // is false a note-on is a fault, but a note-off is still allowed.
    void checkBlock(const juce::MidiBuffer& midi, int numSamples, long block, bool playing)
    {
        for (const auto meta : midi)
        {
            // Offsets run from 0 to numSamples - 1, so in a 64-sample block 63 is the last valid
            // one.
            if (meta.samplePosition < 0 || meta.samplePosition >= numSamples)
                outsideBlock.add(where(block, meta.samplePosition));
            const auto message = meta.getMessage();
            // JUCE treats a note-on with velocity 0 as a note-off, so such an event releases the
            // key here.
            if (! message.isNoteOnOrOff())
                continue;
            // JUCE counts channels from 1, so channel 10 is row 9.
            auto& key = sounding[(size_t) message.getChannel() - 1][(size_t) message.getNoteNumber()];
            if (message.isNoteOn())
            {
                ++noteOns;
                if (key)
                    doubleNoteOn.add(where(block, message));
                if (! playing)
                    noteWhileStopped.add(where(block, message));
            }
            else if (! key)
                strayNoteOff.add(where(block, message));
            // Updated after a fault too, so one mistake is reported once: on, on, off gives a
            // double note-on and no stray note-off.
            key = message.isNoteOn();
        }
    }

    int soundingKeys() const
    {
        int on = 0;
        for (const auto& channel : sounding)
            for (bool key : channel)
                on += key ? 1 : 0;
        return on;
    }

    static std::string where(long block, int samplePosition)
    {
        return "block " + std::to_string(block) + ", offset " + std::to_string(samplePosition);
    }

    static std::string where(long block, const juce::MidiMessage& m)
    {
        return "block " + std::to_string(block) + ", channel " + std::to_string(m.getChannel()) + ", note "
            + std::to_string(m.getNoteNumber());
    }

    long noteOns = 0;
    Fault outsideBlock, doubleNoteOn, strayNoteOff, noteWhileStopped;

private:
    // One flag for each of the 128 notes on each of the 16 channels, all silent at the start.
    std::array<std::array<bool, 128>, 16> sounding {};
};

void expectWellFormed(const MidiChecker& checker)
{
    EXPECT_EQ(checker.outsideBlock.count, 0) << "event outside its block, first at " << checker.outsideBlock.first;
    EXPECT_EQ(checker.doubleNoteOn.count, 0) << "note-on of a sounding key, first at " << checker.doubleNoteOn.first;
    EXPECT_EQ(checker.strayNoteOff.count, 0) << "note-off of a silent key, first at " << checker.strayNoteOff.first;
    EXPECT_EQ(checker.noteWhileStopped.count, 0)
        << "note-on while stopped, first at " << checker.noteWhileStopped.first;
}

// One hour of 64-sample blocks in the busy scene under random automation, tempo changes,
// channel changes, auditions, stops, starts and jumps.
TEST(Soak, AnHourOfAutomatedBusyAudioKeepsTheMidiWellFormed)
{
    constexpr double rate = 48000.0;
    constexpr int n = 64;
    // 3600 s * 48000 / 64 gives 2,700,000 blocks.
    constexpr long blocks = (long) (3600 * rate) / n;
    constexpr uint32_t seed = 20240611u;

    const ScopedProcessorSeed seeded(seed);
    ProcessorHarness harness(rate, n);
    auto& processor = harness.processor;
    auto& playHead = harness.playHead;
    applyBusyScene(processor);
    playHead.playing = true;

    std::array<size_t, 3> lineCapacity {};
    // Taken before the first block. A different capacity later means that the event list has
    // allocated memory during the run.
    for (size_t v = 0; v < 3; ++v)
        lineCapacity[v] = processor.delayLines[v]->getEvents().capacity();

    const auto& parameters = processor.getParameters();
    // Each voice keeps a key range of its own here; two voices on one key are tested below.
    juce::Array<juce::AudioProcessorParameter*> noteParameters;
    // Collected so that the random automation below can leave them out; the notes are moved in
    // their own step, within bounds.
    for (const auto& id : noteParameterIds)
        noteParameters.add(processor.parameters.getParameter(id));
    std::mt19937 rng(seed);
    auto chance = [&rng](int oneIn) { return rng() % (uint32_t) oneIn == 0; };
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    juce::MidiBuffer midi;
    midi.ensureSize(16 * 1024);
    MidiChecker checker;
    long stops = 0;
    Fault heldAfterStop, lineOverflow;

    const auto started = std::chrono::steady_clock::now();
    for (long block = 0; block < blocks; ++block)
    {
        if (block % 4096 == 0)
            applyBusyScene(processor);
        if (chance(200))
        {
            auto* parameter = parameters[(int) (rng() % (uint32_t) parameters.size())];
            if (! noteParameters.contains(parameter))
                parameter->setValueNotifyingHost((float) unit(rng));
        }
        if (chance(2000))
        {
            const int v = (int) (rng() % 3);
            // Gives voice 0 a note from 24 to 47, voice 1 from 48 to 71 and voice 2 from 72 to 95.
            setPlainValue(processor, noteParameterIds[v], (float) (24 + 24 * v + (int) (rng() % 24)));
        }
        if (chance(20000))
            playHead.bpm = 40.0 + unit(rng) * 200.0;
        if (chance(50000))
            processor.setMidiOutputChannel(1 + (int) (rng() % 16));

        // Kept from before the change, because the checks after the block must know whether this
        // is the block in which playback stopped.
        const bool wasPlaying = playHead.playing;
        if (wasPlaying && chance(3000))
            playHead.playing = false;
        else if (! wasPlaying && chance(50))
            playHead.playing = true;
        if (playHead.playing && chance(2000))
            playHead.ppq = std::max(0.0, playHead.ppq + unit(rng) * 32.0 - 16.0);
        // Auditions are limited to playback, since the checker would count their note-ons as
        // faults while stopped.
        if (playHead.playing && chance(1000))
            processor.auditionVoice((int) (rng() % 3), -1);

        processor.processBlock(harness.audio, midi);
        // The block that carries out a stop may still contain note-ons; from the next one on they
        // are faults.
        checker.checkBlock(midi, n, block, wasPlaying || playHead.playing);

        if (wasPlaying && ! playHead.playing)
        {
            ++stops;
            // Every key must be released within the stopping block itself. This has to follow
            // checkBlock, which has just applied that block's note-offs.
            if (const int held = checker.soundingKeys(); held > 0)
                heldAfterStop.add("block " + std::to_string(block) + ": " + std::to_string(held) + " keys");
        }
        for (size_t v = 0; v < 3; ++v)
        {
            const auto& events = processor.delayLines[v]->getEvents();
            // Catches both too many waiting events and a list that was reallocated, even if it has
            // shrunk again since.
            if (events.size() > 10000 || events.capacity() != lineCapacity[v])
                lineOverflow.add("block " + std::to_string(block) + ", voice " + std::to_string(v) + ": "
                                 + std::to_string(events.size()) + " events, capacity "
                                 + std::to_string(events.capacity()));
        }

        if (playHead.playing)
            playHead.ppq += n * playHead.bpm / (rate * 60.0);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // The time taken is recorded in the test report but not held to a limit.
    RecordProperty("seconds", std::to_string(elapsed.count()));

    expectWellFormed(checker);
    EXPECT_EQ(heldAfterStop.count, 0) << "notes left on after a stop, first at " << heldAfterStop.first;
    EXPECT_EQ(lineOverflow.count, 0) << "delay line beyond its reservation, first at " << lineOverflow.first;
    EXPECT_GT(checker.noteOns, 80000) << "the scene must really be busy";
    // With a stop about every 3000 blocks and a pause of about 50, some 885 are expected, so 500
    // leaves room for chance while proving that the stop check really ran.
    EXPECT_GT(stops, 500);
}

// Two voices on one MIDI key: the scheduler pairs notes per voice, so their notes must still
// not overlap on the wire, or the first note-off cuts the other voice's note short.
TEST(Soak, TwoVoicesOnOneKeyKeepTheKeyWellFormed)
{
    constexpr double rate = 48000.0;
    constexpr int n = 64;
    const ScopedProcessorSeed seeded(5);
    ProcessorHarness harness(rate, n);
    auto& processor = harness.processor;
    applyBusyScene(processor);
    // Set after the busy scene, which does not touch the note parameters, so the shared key stays
    // in place for the whole run.
    setPlainValue(processor, ParameterIds::noteIds[1], 36.0f); // the bass drum's key
    harness.playHead.playing = true;

    juce::MidiBuffer midi;
    midi.ensureSize(16 * 1024);
    MidiChecker checker;
    // One minute is 60 * 48000 / 64 = 45,000 blocks.
    for (long block = 0; block < (long) (60 * rate) / n; ++block)
    {
        processor.processBlock(harness.audio, midi);
        // Playback does not stop in this test, so note-ons are allowed in each block.
        checker.checkBlock(midi, n, block, true);
        harness.playHead.ppq += n * harness.playHead.bpm / (rate * 60.0);
    }
    expectWellFormed(checker);
    // Without a minimum, a silent processor would pass the checks above.
    EXPECT_GT(checker.noteOns, 1000);
}
}
