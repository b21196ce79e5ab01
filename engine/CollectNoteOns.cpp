/*
 * Filters a MIDI buffer down to its note-ons in one pass, keeping their order.
 */
#include "engine/CollectNoteOns.h"

int collectNoteOns(CollectedNoteOn* out, const juce::MidiBuffer& buffer, int skip)
{
    int count = 0;
    for (const auto metadata : buffer)
    {
        const auto message = metadata.getMessage();
        if (! message.isNoteOn())
            continue;

        const int offset = skip + metadata.samplePosition;
        // Comparing with the last stored entry is enough because the buffer is in time order; the
        // first note-on at an offset wins.
        if (count > 0 && offset == out[count - 1].offset)
            continue;
        if (count == maxCollectedNoteOns)
            break;

        out[count].offset = offset;
        out[count].message = message;
        ++count;
    }
    return count;
}
