/*
 * Drives a scheduler with hand-made requests and blocks of samples, then compares what reaches a
 * recording sink message by message. Scheduling may send messages at once, while each process call
 * advances the clock by its number of samples and sends what has come due, so the order of calls
 * is part of every timing expectation. Expected rows hold kind, reason, note and offset, where
 * kind 0 is a note-on and 1 a note-off. Several tests empty the sink after the set-up so that only
 * later messages are compared.
 */
#include "core/modules/midi/NoteScheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core::modules::midi;

namespace
{
// Both callbacks write to one list, so the order of note-ons and note-offs relative to each other
// can be checked. The value of offAnswer goes back to the scheduler: with 0 an ended note leaves
// the list, with 1 it stays there in state 2.
struct RecordingSink : NoteScheduler::NoteSink
{
    std::vector<NoteMessage> messages;
    int offAnswer = 0;

    void noteOn(const NoteMessage& m) override { messages.push_back(m); }
    int noteOff(const NoteMessage& m) override
    {
        messages.push_back(m);
        return offAnswer;
    }
};

// The note is due at offset plus delay and ends duration samples later: offset 0, delay 50 and
// duration 10 give an on at 50 and an off at 60. A negative tag falls back to the voice number, so
// repeated requests for one voice share a tag unless the caller passes one. The group is left at
// its default, which slot 0 of the configuration governs.
NoteRequest request(int voice, int note, int offset, int64_t duration, int64_t delay = 0, int tag = -1)
{
    NoteRequest r;
    r.voice = voice;
    r.note = (uint8_t) note;
    r.velocity = 100;
    r.sampleOffset = offset;
    r.delay = delay;
    r.duration = duration;
    r.tag = tag < 0 ? voice : tag;
    r.channel = 10;
    return r;
}

// kind, reason, note, offset of each message, for compact comparisons.
std::vector<std::array<int, 4>> summary(const std::vector<NoteMessage>& ms)
{
    std::vector<std::array<int, 4>> out;
    for (const auto& m : ms)
        out.push_back({ m.kind, m.reason, (int) m.note, m.sampleOffset });
    return out;
}
}

TEST(NoteScheduler, RejectsInvalidRequests)
{
    NoteScheduler s(16);
    RecordingSink sink;
    // Each request breaks one field only. In MIDI a note-on with velocity 0 means a note-off, and
    // 128 is one above the highest note number.
    auto zeroVelocity = request(0, 36, 0, 10);
    zeroVelocity.velocity = 0;
    auto badNote = request(0, 36, 0, 10);
    badNote.note = 128;
    auto badGroup = request(0, 36, 0, 10);
    badGroup.group = 8;

    for (const auto& r : { zeroVelocity, badNote, badGroup })
        EXPECT_EQ(s.schedule(r, sink), ScheduleResult::invalid);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(s.getNotes().empty());
}

TEST(NoteScheduler, ImmediateNoteEndsOnTimeAndZeroDurationEndsInNextProcess)
{
    NoteScheduler s(16);
    RecordingSink sink;
    EXPECT_EQ(s.schedule(request(0, 36, 10, 100), sink), ScheduleResult::started);
    EXPECT_EQ(s.schedule(request(1, 38, 20, 0), sink), ScheduleResult::started);
    s.process(64, sink);
    s.process(64, sink);

    // Both note-ons are sent by schedule itself. Note 38 is due to end at 20, inside the first
    // block. Note 36 ends at 10 + 100 = 110, which is offset 110 - 64 = 46 of the second block.
    const std::vector<std::array<int, 4>> expected {
        { 0, 0, 36, 10 }, { 0, 0, 38, 20 }, { 1, 2, 38, 20 }, { 1, 2, 36, 46 }
    };
    EXPECT_EQ(summary(sink.messages), expected);
    EXPECT_TRUE(s.getNotes().empty());
}

TEST(NoteScheduler, RetriggerOfTheSamePitchEndsThePreviousNoteFirst)
{
    NoteScheduler s(16);
    RecordingSink sink;
    s.schedule(request(0, 36, 5, 1000), sink);
    s.schedule(request(0, 36, 30, 1000), sink);
    s.schedule(request(0, 36, 40, 1000, 0, 7), sink); // another tag, no stacking

    // Reason 4 marks a note ended by a new one with the same tag, 5 by one with another tag. The
    // note-off takes the offset of the new note and must precede its note-on, or it would cut off
    // the note just started.
    const std::vector<std::array<int, 4>> expected {
        { 0, 0, 36, 5 }, { 1, 4, 36, 30 }, { 0, 0, 36, 30 }, { 1, 5, 36, 40 }, { 0, 0, 36, 40 }
    };
    EXPECT_EQ(summary(sink.messages), expected);
    EXPECT_EQ(s.getNotes().size(), 1u);
}

TEST(NoteScheduler, NoteOffGoesBeforeNoteOnAtTheSameSample)
{
    // Either order in the list: the list order alone must not decide.
    for (const bool offFirstInList : { true, false })
    {
        SCOPED_TRACE(offFirstInList);
        NoteScheduler s(16);
        RecordingSink sink;
        if (offFirstInList)
            s.schedule(request(0, 36, 0, 50), sink); // off at 50
        s.schedule(request(1, 38, 0, 10, 50), sink); // pending, on at 50
        if (! offFirstInList)
            s.schedule(request(0, 36, 0, 50), sink);
        sink.messages.clear();
        s.process(64, sink);

        // Note 38 starts at 50 and ends at 60 within the same call, so a note started by process
        // must still be checked for its end in that block.
        const std::vector<std::array<int, 4>> expected { { 1, 2, 36, 50 }, { 0, 1, 38, 50 }, { 1, 2, 38, 60 } };
        EXPECT_EQ(summary(sink.messages), expected);
    }
}

TEST(NoteScheduler, AnEventDueAtTheBlockEndWaitsForTheNextBlock)
{
    // With and without a pending note: the scan for note-offs alone and the general one.
    for (const bool withPending : { false, true })
    {
        SCOPED_TRACE(withPending);
        NoteScheduler s(16);
        RecordingSink sink;
        s.schedule(request(0, 36, 0, 64), sink); // off at 64, the end of the first block
        if (withPending)
            s.schedule(request(1, 38, 0, 10, 64), sink); // on at 64
        sink.messages.clear();
        s.process(64, sink);
        // A block of 64 covers samples 0 to 63, so sample 64 is offset 0 of the next one. Note 38
        // then ends at 74, which is offset 10.
        EXPECT_TRUE(sink.messages.empty());

        s.process(64, sink);
        std::vector<std::array<int, 4>> expected { { 1, 2, 36, 0 } };
        if (withPending)
            expected.insert(expected.end(), { { 0, 1, 38, 0 }, { 1, 2, 38, 10 } });
        EXPECT_EQ(summary(sink.messages), expected);
    }
}

TEST(NoteScheduler, NoteOffsDueTogetherKeepTheirOrderOfStart)
{
    NoteScheduler s(16);
    RecordingSink sink;
    s.schedule(request(0, 40, 0, 30), sink);  // off at 30
    s.schedule(request(1, 41, 0, 20), sink);  // off at 20
    s.schedule(request(2, 42, 10, 20), sink); // off at 30, after note 40
    // It shares the voice of note 40 but not the pitch, so it does not end that note.
    s.schedule(request(0, 43, 0, 100), sink); // beyond the block
    sink.messages.clear();
    s.process(64, sink);

    // Due time decides first, so 41 leads although it was scheduled second; only the tie at 30
    // falls back to the order of start.
    const std::vector<std::array<int, 4>> expected { { 1, 2, 41, 20 }, { 1, 2, 40, 30 }, { 1, 2, 42, 30 } };
    EXPECT_EQ(summary(sink.messages), expected);
    ASSERT_EQ(s.getNotes().size(), 1u);
    EXPECT_EQ(s.getNotes()[0].note, 43);
}

TEST(NoteScheduler, NotesStackedBeforeStackingIsTurnedOffAllEndOnRetrigger)
{
    NoteScheduler s(16);
    RecordingSink sink;
    NoteScheduler::Config stacking;
    stacking.slots[0].stackNotes = 1;
    s.configure(stacking);
    s.schedule(request(0, 36, 0, 1000, 0, 1), sink);
    s.schedule(request(0, 36, 5, 1000, 0, 2), sink);
    // Changing the configuration leaves the two stacked notes sounding, so the next retrigger has
    // to end more than one note.
    s.configure(NoteScheduler::Config {});
    sink.messages.clear();
    s.schedule(request(0, 36, 9, 1000, 0, 1), sink);

    const std::vector<std::array<int, 4>> expected { { 1, 4, 36, 9 }, { 1, 5, 36, 9 }, { 0, 0, 36, 9 } };
    EXPECT_EQ(summary(sink.messages), expected);
    EXPECT_EQ(s.getNotes().size(), 1u);
}

TEST(NoteScheduler, LateEventsAreSentAtOffsetZero)
{
    NoteScheduler s(16);
    RecordingSink sink;
    s.process(100, sink);
    s.schedule(request(0, 36, -10, 50, 5), sink); // pending, due before this block
    s.schedule(request(1, 38, -20, 5), sink);     // sounding, off time before this block
    s.process(64, sink);

    // The clock stands at 100. Note 38 goes out at once with its offset of -20 unchanged and was
    // due to end at 85, hence late at 0. Note 36 was due at 95, also late, but its end still
    // counts from 95: 145 is offset 45, not 50.
    const std::vector<std::array<int, 4>> expected {
        { 0, 0, 38, -20 }, { 1, 3, 38, 0 }, { 0, 3, 36, 0 }, { 1, 2, 36, 45 }
    };
    EXPECT_EQ(summary(sink.messages), expected);
}

TEST(NoteScheduler, MergePoliciesExtendANoteStartedAtTheSameSample)
{
    NoteScheduler::Config c;
    c.slots[1].mergeSameTag = 1;
    c.slots[2].mergeOtherTag = 1;
    NoteScheduler s(16);
    s.configure(c);
    RecordingSink sink;

    auto a = request(0, 36, 10, 100);
    a.group = 1;
    auto b = a;
    b.duration = 300;
    EXPECT_EQ(s.schedule(a, sink), ScheduleResult::started);
    EXPECT_EQ(s.schedule(b, sink), ScheduleResult::merged);
    EXPECT_EQ(s.getNotes()[0].offTime, 310);

    auto other = request(0, 38, 10, 100, 0, 1);
    other.group = 2;
    auto otherTag = other;
    otherTag.tag = 2;
    otherTag.duration = 50;
    EXPECT_EQ(s.schedule(other, sink), ScheduleResult::started);
    EXPECT_EQ(s.schedule(otherTag, sink), ScheduleResult::merged);
    EXPECT_EQ(s.getNotes()[1].offTime, 110); // never shortened
    // Only the two starts were sent; a merge moves the end of the listed note and sends nothing.
    EXPECT_EQ(sink.messages.size(), 2u);
}

TEST(NoteScheduler, StackedNotesWithholdTheNoteOffWhileAnotherSounds)
{
    NoteScheduler::Config c;
    c.slots[3].stackNotes = 1;
    NoteScheduler s(16);
    s.configure(c);
    RecordingSink sink;

    auto a = request(0, 42, 0, 20, 0, 1);
    a.group = 3;
    auto b = request(0, 42, 5, 100, 0, 2);
    b.group = 3;
    s.schedule(a, sink);
    s.schedule(b, sink);
    s.process(64, sink); // a ends at 20 while b sounds: no note-off

    const std::vector<std::array<int, 4>> expected { { 0, 0, 42, 0 }, { 0, 0, 42, 5 } };
    EXPECT_EQ(summary(sink.messages), expected);
    s.process(64, sink);
    ASSERT_EQ(sink.messages.size(), 3u);
    EXPECT_EQ(sink.messages[2].kind, 1);
    EXPECT_EQ(sink.messages[2].sampleOffset, 105 - 64);
}

TEST(NoteScheduler, FullListRefusesOnlyAfterRetriggerNoteOffs)
{
    NoteScheduler s(3);
    RecordingSink sink;
    // Three pitches on one voice do not retrigger each other, so they fill the list.
    for (int i = 0; i < 3; ++i)
        s.schedule(request(0, 36 + i, 0, 1000), sink);
    EXPECT_EQ(s.schedule(request(1, 50, 0, 1000), sink), ScheduleResult::full);
    EXPECT_EQ(s.schedule(request(0, 50, 0, 1000, 10), sink), ScheduleResult::full);

    sink.messages.clear();
    // The list is still full at this point. Ending the old note 36 first frees the place that the
    // new one takes.
    EXPECT_EQ(s.schedule(request(0, 36, 3, 1000), sink), ScheduleResult::started);
    const std::vector<std::array<int, 4>> expected { { 1, 4, 36, 3 }, { 0, 0, 36, 3 } };
    EXPECT_EQ(summary(sink.messages), expected);
}

TEST(NoteScheduler, RemoveMatchingEndsSoundingAndDropsPendingNotes)
{
    NoteScheduler s(16);
    RecordingSink sink;
    s.schedule(request(0, 36, 0, 1000), sink);
    s.schedule(request(1, 38, 0, 1000), sink);
    s.schedule(request(2, 42, 0, 1000, 500), sink);
    sink.messages.clear();

    NoteScheduler::Filter onlySnare;
    onlySnare.group = 0;
    onlySnare.voice = 1;
    onlySnare.note = 38;
    EXPECT_EQ(s.removeMatching(onlySnare, 0, sink), 1);

    // Filter fields left at their defaults match every value, so this one takes voices 0 and 2
    // alike.
    NoteScheduler::Filter any;
    any.group = 0;
    EXPECT_EQ(s.removeMatching(any, 7, sink), 2);

    // The pending note 42 is counted in the result of 2 but produces no message, since it never
    // sounded.
    const std::vector<std::array<int, 4>> expected { { 1, 6, 38, 0 }, { 1, 6, 36, 7 } };
    EXPECT_EQ(summary(sink.messages), expected);
    EXPECT_TRUE(s.getNotes().empty());
}

TEST(NoteScheduler, KeptFinishedNotesArePurgedWhenStale)
{
    NoteScheduler::Config c;
    c.staleLimit = 100;
    NoteScheduler s(16);
    s.configure(c);
    RecordingSink sink;
    sink.offAnswer = 1;

    s.schedule(request(0, 36, 0, 10), sink);
    s.process(64, sink);
    // The clock is at 64, and 64 - 10 = 54 is within the limit of 100, so the note is kept for
    // now.
    ASSERT_EQ(s.getNotes().size(), 1u);
    EXPECT_EQ(s.getNotes()[0].state, 2);

    s.process(64, sink); // 128 - 10 > 100
    EXPECT_TRUE(s.getNotes().empty());
    // The three messages are the note-on, the ordinary note-off and a further one sent by the
    // purge.
    ASSERT_EQ(sink.messages.size(), 3u);
    EXPECT_EQ(sink.messages[2].reason, (int) NoteReason::late);
}
