/*
 * Covers the small parts around the sequencer one at a time: writing MIDI bytes, the UI event
 * feed, auditioned notes, note length, preparation and the treatment of the buffers handed in.
 * Auditions are requested between blocks and come out in the next rendered block, so those tests
 * queue first and render afterwards.
 */
#include "engine/params/ParameterIds.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

using core::modules::midi::NoteMessage;
using zeltvesk::test::ProcessorHarness;

// Kind 0 is a note-on and 1 a note-off. The channel is limited to 1 to 16 and written minus one,
// so 17 becomes 16 and gives 0x8F. The note keeps its low seven bits, 200 becoming 72, whereas
// velocity is limited: masking 128 would give 0 and turn the note-on into a note-off.
TEST(NoteSink, WritesStatusBytesForTheChannel)
{
    struct Case
    {
        int kind, note, velocity, channel;
        juce::uint8 b0, b1, b2;
    };
    const Case cases[] {
        { 1, 36, 0, 10, 0x89, 36, 0 },                                              // note-off on channel 10
        { 0, 38, 100, 10, 0x99, 38, 100 },       { 0, 42, 128, 10, 0x99, 42, 127 }, // velocity limited
        { 0, 200, 90, 1, 0x90, 200 & 0x7F, 90 }, { 0, 36, 90, 0, 0x90, 36, 90 },    // channel 0 written on channel 1
        { 1, 36, 0, 17, 0x8F, 36, 0 },                                              // above 16 limited to 16
    };
    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        NoteMessage m;
        m.kind = c.kind;
        m.note = (uint8_t) c.note;
        m.velocity = (uint8_t) c.velocity;
        m.sampleOffset = 7;
        writeNoteToBuffer(midi, m, c.channel);
        // This is a view of bytes owned by the buffer, which must outlive it.
        const auto meta = *midi.begin();
        ASSERT_EQ(meta.numBytes, 3);
        EXPECT_EQ(meta.samplePosition, 7);
        EXPECT_EQ(meta.data[0], c.b0);
        EXPECT_EQ(meta.data[1], c.b1);
        EXPECT_EQ(meta.data[2], c.b2);
    }
}

// An audition posts an event once the feed is enabled. While it's disabled the event is discarded,
// and that doesn't count as dropped.
TEST(EventQueue, NoEventsWhileNoEditorIsPresent)
{
    ProcessorHarness h;
    h.processor.auditionVoice(0, -1);
    h.renderBlock();
    EXPECT_EQ(h.processor.getUiEventFeed().drain([](const UiEvent&) {}), 0);
    EXPECT_EQ(h.processor.getUiEventFeed().getDroppedCount(), 0);
}

TEST(Audition, PlaysTheVoicesNoteAtOffsetZeroAndPostsAnEvent)
{
    ProcessorHarness h;
    h.processor.getUiEventFeed().setEnabled(true);
    // Voices outside 0 to 2 are ignored, even with a valid note given, so only the third call
    // sounds. Note -1 stands for the voice's own note, 38 for voice 1.
    h.processor.auditionVoice(3, -1);
    h.processor.auditionVoice(-1, 40);
    h.processor.auditionVoice(1, -1);
    const auto events = h.renderBlock();

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, 0x99);
    EXPECT_EQ(events[0].note, 38);
    EXPECT_EQ(events[0].velocity, 100);
    EXPECT_EQ(events[0].time, 0);

    std::vector<UiEvent> posted;
    ASSERT_EQ(h.processor.getUiEventFeed().drain([&](const UiEvent& e) { posted.push_back(e); }), 1);
    const auto& e = posted[0];
    EXPECT_EQ(e.kind, UiEvent::noteScheduled);
    EXPECT_EQ(e.voice, 1);
    EXPECT_EQ(e.note, 38);
    EXPECT_EQ(e.velocity, 100);
}

// While no blocks run, clicks keep coming: the queue holds the newest, in their order.
TEST(Audition, QueueKeepsTheNewestWhenNoBlocksRun)
{
    ProcessorHarness h;
    // Forty more than fit, so notes 0 to 39 must be pushed out. The notes serve as sequence
    // numbers, which works only while the total stays within the 128 MIDI notes.
    const int queued = (int) CorvaneZeltVeskProcessor::auditionCapacity + 40;
    for (int note = 0; note < queued; ++note)
        h.processor.auditionVoice(0, note);

    std::vector<int> played;
    for (const auto& e : h.renderBlock())
        if ((e.status & 0xf0) == 0x90 && e.velocity > 0)
            played.push_back(e.note);
    std::vector<int> expected;
    for (int note = 40; note < queued; ++note)
        expected.push_back(note);
    EXPECT_EQ(played, expected);

    // After overflowing and being emptied, the queue must take a new request and play it once,
    // with nothing left over. Only note-ons are counted, because note-offs of the earlier notes
    // may share the block.
    h.processor.auditionVoice(1, -1);
    const auto next = h.renderBlock();
    EXPECT_EQ(std::count_if(next.begin(), next.end(),
                            [](const auto& e) { return (e.status & 0xf0) == 0x90 && e.velocity > 0; }),
              1);
}

// The second request falls on the same sample as the first, so the note-off has to be written
// between the two note-ons; equal times leave the order in the buffer to decide.
TEST(Audition, TwoAuditionsOfOneVoiceRetrigger)
{
    ProcessorHarness h;
    h.processor.auditionVoice(2, -1);
    h.processor.auditionVoice(2, -1);
    const auto events = h.renderBlock();

    ASSERT_EQ(events.size(), 3u);
    const int expectedStatus[] { 0x99, 0x89, 0x99 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(events[i].status, expectedStatus[i]);
        EXPECT_EQ(events[i].note, 42);
        EXPECT_EQ(events[i].time, 0);
    }
}

TEST(NoteLength, FollowsTheNoteDurationAndTheTempo)
{
    ProcessorHarness h(48000.0);
    h.playHead.playing = true;
    h.renderBlock();
    EXPECT_DOUBLE_EQ(h.processor.getNoteLengthSamples(), 6000.0);

    // Each index halves the length, starting from a quarter note of 24000 samples. No block is
    // rendered between set and read, so the new duration takes effect at once.
    const std::pair<int, double> cases[] { { 0, 24000.0 }, { 1, 12000.0 }, { 3, 3000.0 }, { 4, 1500.0 } };
    for (const auto& [index, samples] : cases)
    {
        h.set(ParameterIds::noteDuration, (float) index);
        EXPECT_DOUBLE_EQ(h.processor.getNoteLengthSamples(), samples);
    }

    h.set(ParameterIds::noteDuration, 2.0f);
    // A tempo of 0 has no usable beat length, so the result must stay at the sixteenth for 120
    // BPM.
    h.playHead.bpm = 0.0;
    h.renderBlock();
    EXPECT_DOUBLE_EQ(h.processor.getNoteLengthSamples(), 6000.0);
}

// Neither the first preparation nor a new block size may raise the request; going from 44100 to
// 48000 does.
TEST(Prepare, OnlyAChangedSampleRateAsksForAllNotesOff)
{
    CorvaneZeltVeskProcessor p;
    p.prepareToPlay(44100.0, 512);
    p.prepareToPlay(44100.0, 256);
    EXPECT_FALSE(p.allNotesOffRequested.load());
    p.prepareToPlay(48000.0, 512);
    EXPECT_TRUE(p.allNotesOffRequested.load());
}

// The same MIDI buffer carries input in and output out, so incoming events have to be removed or
// they'd pass straight through.
TEST(ProcessBlock, IncomingMidiNeverReachesTheOutput)
{
    ProcessorHarness h;
    juce::MidiBuffer incoming;
    incoming.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 3);
    incoming.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 5);
    EXPECT_TRUE(h.renderBlock(-1, &incoming).empty());
}

// Calls the processor directly with a buffer that already holds a non-zero sample per channel,
// since a buffer of zeros would prove nothing.
TEST(ProcessBlock, ClearsTheAudioBuffer)
{
    ProcessorHarness h;
    h.audio.setSize(2, h.block);
    for (int c = 0; c < 2; ++c)
        h.audio.getWritePointer(c)[10] = 0.5f;
    juce::MidiBuffer midi;
    h.processor.processBlock(h.audio, midi);
    EXPECT_EQ(h.audio.getMagnitude(0, h.block), 0.0f);
}
