/*
 * Runs the plug-in block by block as a host would and checks what it sends out, mainly the bass
 * drum's notes against the drum-map CSV. Tests queue events in pending, and run() hands them over
 * with its first block, computes a song position for each block and collects the MIDI with times
 * counted from block 0. A second run() has to start at the block where the first one ended, or the
 * time line breaks.
 */
#include "tests/clap/ClapInstance.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace zeltvesk::clap::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;
// 375 samples are 1/64 beat at 120 BPM and 48 kHz: every block starts on an exact beat fraction.
constexpr uint32_t blockSize = 375;
// A beat at 120 BPM lasts half a second, 24000 samples, and a sixteenth is a quarter of that,
// which is exactly 16 blocks.
constexpr int64_t samplesPerSixteenth = 6000;

struct MidiEvent
{
    int64_t time;
    uint8_t status, data1, data2;
    // In MIDI a note-on with velocity 0 means note-off, so both tests look at data2. The mask
    // strips the channel: 0x99 with velocity 100 is a note-on on channel 10.
    bool isNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
};

// Appends one block's MIDI to events with absolute times: time 10 in block 2 becomes 2 * 375 + 10
// = 760. The order check covers every output event, the check against the block length only MIDI.
void collectMidi(const EventList& out, int64_t blockStart, std::vector<MidiEvent>& events)
{
    uint32_t lastTime = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto* header = out.at(i);
        EXPECT_GE(header->time, lastTime) << "output events out of time order";
        lastTime = header->time;
        if (header->type != CLAP_EVENT_MIDI)
            continue;
        const auto* midi = reinterpret_cast<const clap_event_midi_t*>(header);
        EXPECT_LT(header->time, blockSize);
        events.push_back({ blockStart + header->time, midi->data[0], midi->data[1], midi->data[2] });
    }
}

// The sixteenths at which the bass drum of drum-map node 10 (the map's corner x = 0, y = 0)
// sounds at full density: every step whose mixed level is above 0.
std::vector<int64_t> expectedBassDrumSteps()
{
    std::ifstream csv(drumMapPath());
    std::string line;
    while (std::getline(csv, line))
    {
        // With a start position of 0, rfind can match only at the beginning of the line, so this
        // is a prefix test. The substr(5) below drops that same prefix, and the two must change
        // together.
        if (line.rfind("10,0,", 0) != 0)
            continue;
        std::vector<int64_t> steps;
        std::stringstream fields(line.substr(5));
        std::string field;
        for (int64_t step = 0; std::getline(fields, field, ','); ++step)
        {
            const int level = std::stoi(field);
            // Each of the two scalings rounds down, so weak levels vanish: 2 becomes 1 and then 0,
            // while 3 becomes 2 and then 1. A step therefore counts from level 3 upwards.
            if ((level * 255 / 256) * 255 / 256 > 0)
                steps.push_back(step);
        }
        return steps;
    }
    // An unreadable file or an absent row ends here; the test turns the empty list into a failure.
    return {};
}

class ClapProcessTest : public ClapFixture
{
protected:
    void SetUp() override
    {
        ClapFixture::SetUp();
        instance = std::make_unique<ClapInstance>(library, host);
        ASSERT_TRUE(instance->initialised());
        ASSERT_TRUE(instance->activate(sampleRate, blockSize));
    }

    void TearDown() override
    {
        instance.reset();
        ClapFixture::TearDown();
    }

    // Runs blocks from `firstBlock`, with or without a transport, and gathers the MIDI.
    void run(int64_t firstBlock, int blocks, bool withTransport, bool playing, std::vector<MidiEvent>& events)
    {
        for (int64_t b = firstBlock; b < firstBlock + blocks; ++b)
        {
            // The position in beats: block 64 gives 64 * 375 * 120 / (60 * 48000) = 1.0. It moves
            // on with the block number even when playing is false.
            const auto transport =
                makeTransport(static_cast<double>(b * blockSize) * bpm / (60.0 * sampleRate), bpm, playing);
            EventList out;
            ASSERT_EQ(instance->process(blockSize, withTransport ? &transport : nullptr, pending, out),
                      CLAP_PROCESS_CONTINUE);
            // Queued events go out once; left in the list, they would be sent again with each
            // block.
            pending.clear();
            collectMidi(out, b * blockSize, events);
        }
    }

    // Only queues the changes. They arrive at time 0 of the next run()'s first block, so they have
    // to count for the step at sample 0 already.
    void fullBassDrumAtMapCorner()
    {
        pending.add(makeParamValue(hostIdFor("density_bd"), 255.0));
        pending.add(makeParamValue(hostIdFor("topographic_x"), 0.0));
        pending.add(makeParamValue(hostIdFor("topographic_y"), 0.0));
    }

    ClapTestHost host;
    std::unique_ptr<ClapInstance> instance;
    EventList pending;
};

TEST_F(ClapProcessTest, BassDrumPlaysTheMapOnTheHostTransportAndStopEndsEveryNote)
{
    fullBassDrumAtMapCorner();
    std::vector<MidiEvent> events;
    // This comes to 512 blocks or 192000 samples, which is 32 sixteenths.
    const int blocksInFourSeconds = static_cast<int>(4.0 * sampleRate / blockSize);
    run(0, blocksInFourSeconds, true, true, events);
    ASSERT_FALSE(events.empty()) << "no notes while the host plays";

    std::vector<int64_t> onTimes;
    int64_t lastOn = -1;
    bool sounding = false;
    for (const auto& e : events)
    {
        if (e.data1 != 36)
            continue;
        EXPECT_EQ(e.status & 0x0F, 9) << "bass drum not on MIDI channel 10";
        if (e.isNoteOn())
        {
            EXPECT_FALSE(sounding) << "note-on at " << e.time << " while the last one still sounds";
            onTimes.push_back(e.time);
            lastOn = e.time;
            sounding = true;
        }
        else if (e.isNoteOff())
        {
            EXPECT_TRUE(sounding) << "note-off at " << e.time << " without a note-on";
            EXPECT_LE(e.time - lastOn, samplesPerSixteenth) << "a 16n note lasts one sixteenth";
            sounding = false;
        }
    }

    const auto steps = expectedBassDrumSteps();
    ASSERT_FALSE(steps.empty());
    // Equal sizes are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ(onTimes.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(static_cast<double>(onTimes[i]), static_cast<double>(steps[i] * samplesPerSixteenth), 1.0)
            << "step " << steps[i];

    // The transport stops: whatever sounds ends, and nothing new starts.
    std::vector<MidiEvent> afterStop;
    // These 32 blocks span two sixteenths, longer than the one sixteenth a note may last, so a
    // note still open at the stop has time to end.
    run(blocksInFourSeconds, 32, true, false, afterStop);
    events.insert(events.end(), afterStop.begin(), afterStop.end());
    for (const auto& e : afterStop)
        EXPECT_FALSE(e.isNoteOn()) << "note-on at " << e.time << " after the stop";

    // Each note-on adds 1 and each note-off takes 1 away, over both runs together. The key packs
    // channel and note: channel index 9 with note 36 is 9 * 128 + 36 = 1188, and / and % take it
    // apart again for the message.
    std::map<int, int> balance;
    for (const auto& e : events)
        balance[(e.status & 0x0F) * 128 + e.data1] += e.isNoteOn() ? 1 : e.isNoteOff() ? -1 : 0;
    for (const auto& [key, open] : balance)
        EXPECT_EQ(open, 0) << "channel " << key / 128 + 1 << " note " << key % 128 << " left sounding";
}

TEST_F(ClapProcessTest, WithoutHostTransportThePositionStandsStill)
{
    // No transport means no play head: the processor counts as playing on a position that does
    // not move, so the first step sounds once and nothing follows.
    fullBassDrumAtMapCorner();
    std::vector<MidiEvent> events;
    // The 128 blocks last one second, or eight sixteenths, so a position that moved would reach
    // further steps. The playing argument has no effect here, since no transport is passed.
    run(0, 128, false, false, events);
    int noteOns = 0;
    for (const auto& e : events)
        if (e.isNoteOn())
        {
            ++noteOns;
            EXPECT_EQ(e.time, 0);
        }
    EXPECT_EQ(noteOns, 1);
}

TEST_F(ClapProcessTest, IncomingNotesAreDroppedAndTheOutputIsSilent)
{
    clap_event_note_t noteOn {};
    noteOn.header = { sizeof(noteOn), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
    noteOn.port_index = 0;
    noteOn.channel = 0;
    noteOn.key = 60;
    noteOn.velocity = 1.0;
    pending.add(noteOn);
    clap_event_midi_t midi {};
    // Time 10 puts this event after the note at time 0, as CLAP wants its event lists sorted by
    // time.
    midi.header = { sizeof(midi), 10, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    midi.data[0] = 0x90;
    midi.data[1] = 61;
    midi.data[2] = 100;
    pending.add(midi);

    std::vector<MidiEvent> events;
    run(0, 4, true, true, events);
    // Keys 60 and 61 are none of the default drum notes 36, 38 and 42, so finding one in the
    // output points to the input.
    for (const auto& e : events)
        EXPECT_TRUE(e.data1 != 60 && e.data1 != 61) << "an incoming note came through";
    for (int channel = 0; channel < 2; ++channel)
        for (const auto sample : instance->output(channel))
            ASSERT_EQ(sample, 0.0f);
}

TEST_F(ClapProcessTest, BlocksLongerThanAnnouncedAreRefused)
{
    EventList in, out;
    EXPECT_EQ(instance->process(blockSize + 1, nullptr, in, out), CLAP_PROCESS_ERROR);
}
}
}
