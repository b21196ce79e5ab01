/*
 * Feeds MIDI buffers to collectNoteOns and checks what it keeps: note-ons only, one per sample
 * offset, shifted by the skip and limited to a fixed number.
 */
#include "engine/CollectNoteOns.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
TEST(CollectNoteOns, KeepsNoteOnsOncePerOffsetAndAddsTheSkip)
{
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100), 0);
    buffer.addEvent(juce::MidiMessage::noteOn(10, 38, (juce::uint8) 90), 0);
    buffer.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100), 5);
    buffer.addEvent(juce::MidiMessage::noteOff(10, 36), 5);
    // The note-off in between does not reopen offset 5, so this second note-on is dropped too.
    buffer.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100), 5);
    buffer.addEvent(juce::MidiMessage::noteOff(10, 36), 7);
    buffer.addEvent(juce::MidiMessage(0x99, 36, 0), 8); // note-on with velocity 0 is a note-off
    buffer.addEvent(juce::MidiMessage::noteOn(10, 42, (juce::uint8) 64), 9);

    std::array<CollectedNoteOn, maxCollectedNoteOns> out;
    const int count = collectNoteOns(out.data(), buffer, 240);

    // Fatal on a mismatch, since entries beyond the count hold no result.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0].offset, 240);
    EXPECT_EQ(out[0].message.getNoteNumber(), 36); // the first of equal offsets is kept
    EXPECT_EQ(out[1].offset, 245);
    EXPECT_EQ(out[2].offset, 249);
    EXPECT_EQ(out[2].message.getNoteNumber(), 42);
    EXPECT_EQ(out[2].message.getVelocity(), 64);
}

TEST(CollectNoteOns, StopsAt128Entries)
{
    juce::MidiBuffer buffer;
    // Each note has its own offset, so only the limit can reduce the count.
    for (int i = 0; i < 200; ++i)
        buffer.addEvent(juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100), i);

    std::array<CollectedNoteOn, maxCollectedNoteOns + 1> out;
    // The extra slot is a marker: writing a 129th entry would replace the -1.
    out.back().offset = -1;
    EXPECT_EQ(collectNoteOns(out.data(), buffer, 0), maxCollectedNoteOns);
    EXPECT_EQ(out[127].offset, 127);
    EXPECT_EQ(out.back().offset, -1);
}
}
