#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// A note-on taken out of a source's MIDI buffer, with its offset in the block.
struct CollectedNoteOn
{
    int32_t offset = 0; // skipped samples included
    juce::MidiMessage message;
};

constexpr int maxCollectedNoteOns = 128;

// Copies the buffer's note-ons (velocity above 0) into out, at most 128, offsets moved by skip;
// a note-on at the same offset as the one stored before it is stored once.
int collectNoteOns(CollectedNoteOn* out, const juce::MidiBuffer& buffer, int skip);
