/*
 * Checks a line that holds MIDI notes back by a shift and a random humanize amount. A test sets
 * tempo and amounts, adds notes at offsets from the line's clock, then drains a block, which hands
 * out what falls due in it and moves the clock on. Waiting events carry an absolute due time, so a
 * note can come out several blocks after it was added. The buffer passed to addNote is a second
 * way out, used for note-offs whose event is discarded as too old or for lack of room. The last
 * tests set the hit path, which carries note and velocity instead of a message, beside the message
 * path.
 */
#include "engine/TimingDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace
{
juce::MidiMessage noteOn(int note = 36) { return juce::MidiMessage::noteOn(10, note, (juce::uint8) 100); }
juce::MidiMessage noteOff(int note = 36) { return juce::MidiMessage::noteOff(10, note); }

struct Event
{
    int offset;
    juce::MidiMessage message;
};

// Keeps the buffer's order: by sample position, and at equal positions in the order of adding. The
// checks on which event comes first rest on this.
std::vector<Event> eventsOf(const juce::MidiBuffer& buffer)
{
    std::vector<Event> result;
    for (const auto metadata : buffer)
        result.push_back({ metadata.samplePosition, metadata.getMessage() });
    return result;
}

class DelayLineAt120 : public ::testing::Test
{
protected:
    DelayLineAt120() { line.setBpm(120.0); }

    // Delay of one note added at offset 0 of the current block.
    int delayOf(float shift)
    {
        line.setShift(shift);
        line.addNote(noteOn(), 0, 10, &midi);
        juce::MidiBuffer delayed;
        // 20000 samples exceed the longest delay expected, 11812, so the line is empty again for
        // the next call. Offsets count from the clock at the start of the drain, so repeated calls
        // do not disturb each other.
        line.drain(20000, delayed);
        const auto events = eventsOf(delayed);
        // No delay can be -1, so a lost or doubled note fails the comparison instead of passing as
        // a delay of 0.
        return events.size() == 1 ? events[0].offset : -1;
    }

    TimingDelayLine line { 48000.0, 1234u };
    juce::MidiBuffer midi;
};

TEST_F(DelayLineAt120, LateShiftDelays)
{
    // Whole shifts from 64 to 126 add 187.5 samples each, cut to an integer: 64 gives 187, 65
    // gives 375, 126 gives 63 * 187.5 = 11812. A shift of 200 is held to the result of 126, and 63
    // or less gives 0. The fractions 63.05 and 63.5 expect 1.05 and 1.5 times 187.5.
    const std::vector<std::pair<float, int>> cases {
        { 64.0f, 187 },    { 63.05f, 196 }, { 63.5f, 281 }, { 126.0f, 11812 }, { 65.0f, 375 },
        { 125.5f, 11718 }, { 63.0f, 0 },    { 62.0f, 0 },   { 0.0f, 0 },       { 200.0f, 11812 },
    };
    for (const auto& [shift, expected] : cases)
        EXPECT_EQ(delayOf(shift), expected) << "shift " << shift;
    EXPECT_TRUE(midi.isEmpty());
}

TEST(TimingDelayLine, RoutesEveryShiftOutsideTheDeadBandAndAnyHumanize)
{
    // The band around 63 is open at the top and closed at the bottom: 63.05 is routed through the
    // line, 62.95 is not. Shifts below the band are routed too, although their delay is 0.
    // Humanize alone is enough from 0.05 on.
    const std::vector<std::tuple<float, float, bool>> cases {
        { 63.0f, 0.0f, false }, { 63.04f, 0.0f, false }, { 62.95f, 0.0f, false },
        { 63.05f, 0.0f, true }, { 63.1f, 0.0f, true },   { 62.9f, 0.0f, true },
        { 62.0f, 0.0f, true },  { 63.0f, 0.05f, true },  { 63.0f, 0.04f, false },
    };
    for (const auto& [shift, humanize, delayed] : cases)
        EXPECT_EQ(TimingDelayLine::isDelayed(shift, humanize), delayed)
            << "shift " << shift << " humanize " << humanize;
}

TEST_F(DelayLineAt120, DelayedNoteCrossesIntoALaterBlock)
{
    line.setShift(126.0f);
    // Due at 300 + 11812 = 12112. The first two blocks cover samples 0 to 8191, the third 8192 to
    // 12287, so the note comes out there at offset 3920.
    line.addNote(noteOn(40), 300, 10, &midi);

    juce::MidiBuffer delayed;
    line.drain(4096, delayed);
    line.drain(4096, delayed);
    EXPECT_TRUE(delayed.isEmpty());
    line.drain(4096, delayed);
    const auto events = eventsOf(delayed);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].offset, 300 + 11812 - 8192);
    EXPECT_EQ(events[0].message.getNoteNumber(), 40);
    EXPECT_EQ(line.getClock(), 3 * 4096);
    EXPECT_TRUE(line.getEvents().empty());
}

TEST_F(DelayLineAt120, HumanizeNeverMovesANoteEarly)
{
    line.setHumanize(127.0f);
    constexpr int notes = 4000;
    // The line is not drained in this loop, so the clock stays at 0 and the due time less the
    // offset of 100 is the delay itself.
    for (int i = 0; i < notes; ++i)
        line.addNote(noteOn(), 100, 10, &midi);

    int zero = 0;
    double sumSquares = 0.0;
    int positive = 0;
    for (const auto& event : line.getEvents())
    {
        const auto delay = event.due - 100;
        ASSERT_GE(delay, 0);
        if (delay == 0)
            ++zero;
        else
        {
            sumSquares += double(delay) * double(delay);
            ++positive;
        }
    }
    // Half of the draws are negative and become 0; the others spread with sigma = 3000 samples.
    EXPECT_NEAR(zero / double(notes), 0.5, 0.04);
    // The root mean square about 0 of the positive half of a normal distribution equals its full
    // sigma, so the zeros must stay out of both the sum and the count.
    EXPECT_NEAR(std::sqrt(sumSquares / positive), 3000.0, 150.0);
}

TEST(TimingDelayLine, SameSeedGivesTheSameHumanizeDelays)
{
    TimingDelayLine a { 48000.0, 99u }, b { 48000.0, 99u }, c { 48000.0, 100u };
    for (auto* line : { &a, &b, &c })
    {
        line->setHumanize(64.0f);
        for (int i = 0; i < 16; ++i)
            line->addNote(noteOn(), 0, 10, nullptr);
    }
    std::vector<int64_t> dueA, dueB, dueC;
    for (const auto& e : a.getEvents())
        dueA.push_back(e.due);
    for (const auto& e : b.getEvents())
        dueB.push_back(e.due);
    for (const auto& e : c.getEvents())
        dueC.push_back(e.due);
    EXPECT_EQ(dueA, dueB);
    // Guards the check above: without it, a line that ignored its seed, or drew nothing at all,
    // would pass.
    EXPECT_NE(dueA, dueC);
}

TEST(TimingDelayLine, HumanizeDrawsTheStandardNormalDistributionOnItsGenerator)
{
    // A huge rate spreads the delays so far that every bit of each variate shows.
    TimingDelayLine line { 1.0e9, 7u };
    line.setBpm(120.0);
    line.setHumanize(127.0f);
    std::mt19937 generator { 7u };
    // One distribution object serves all notes, because it may produce values in pairs and keep
    // the second for the next call. A fresh one per note could take the generator out of step with
    // the line.
    std::normal_distribution<float> normal { 0.0f, 1.0f };
    for (int i = 0; i < 64; ++i)
    {
        line.addNote(noteOn(), 0, 10, nullptr);
        // At full humanize sigma is 0.0625 s at 120 bpm, the same as 3000 samples at 48 kHz, hence
        // 6.25e7 samples at this rate. The due time equals the delay, as offset and clock are both
        // 0.
        const auto expected = std::max<int64_t>((int64_t) (normal(generator) * 6.25e7), 0);
        EXPECT_EQ(line.getEvents().back().due, expected) << "note " << i;
    }
}

TEST_F(DelayLineAt120, DrainDropsEventsDueBeforeTheClock)
{
    juce::MidiBuffer delayed;
    // Moves the clock to 1000, so that the offset of -10 below means due time 990. The next block
    // spans 1000 to 1999 and must neither play that note late nor keep it.
    line.drain(1000, delayed);
    line.addNote(noteOn(), -10, 10, &midi); // due before the line's clock
    line.addNote(noteOn(41), 5, 10, &midi);
    line.drain(1000, delayed);
    const auto events = eventsOf(delayed);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message.getNoteNumber(), 41);
    EXPECT_EQ(events[0].offset, 5);
}

TEST_F(DelayLineAt120, StaleEventsAreDroppedBeyond441000Samples)
{
    juce::MidiBuffer delayed;
    // The clock has to be well past 441000 for an event to be that old with a due time above 0:
    // here the limit lies at 559000, and 558999 is already stale.
    line.drain(1000000, delayed);

    line.addNote(noteOff(50), -441001, 10, &midi); // stale note-off: handed out
    line.addNote(noteOn(51), -441001, 10, &midi);  // stale note-on: dropped silently
    line.addNote(noteOff(52), -441000, 10, &midi); // exactly at the limit: kept

    // The note-off leaves at once through the buffer given to addNote, so that a note already
    // sounding can still end. A stale note-on has nothing to end.
    const auto out = eventsOf(midi);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].offset, 0);
    EXPECT_TRUE(out[0].message.isNoteOff());
    EXPECT_EQ(out[0].message.getNoteNumber(), 50);
    ASSERT_EQ(line.getEvents().size(), 1u);
    EXPECT_EQ(line.getEvents()[0].message.getNoteNumber(), 52);
}

TEST_F(DelayLineAt120, KeepsTheNewest10000EventsWithoutGrowing)
{
    line.setShift(126.0f);
    // Compared again after the overflow: an unchanged address shows that the storage did not move
    // while the line filled up and went past its limit.
    const auto* storage = line.getEvents().data();
    constexpr int total = TimingDelayLine::maxEvents + 6;
    // 128 is even, so the note number has the parity of i: even notes are note-ons, odd ones
    // note-offs. Among the dropped events 0 to 5, the note-offs are therefore 1, 3 and 5.
    for (int i = 0; i < total; ++i)
        line.addNote(i % 2 == 0 ? noteOn(i % 128) : noteOff(i % 128), i, 10, &midi);

    EXPECT_EQ(line.getEvents().size(), (size_t) TimingDelayLine::maxEvents);
    EXPECT_EQ(line.getEvents().data(), storage);
    EXPECT_EQ(line.getEvents().front().due, 6 + 11812);

    // The six oldest were dropped; their three note-offs went out at offset 0.
    const auto out = eventsOf(midi);
    ASSERT_EQ(out.size(), 3u);
    for (size_t k = 0; k < out.size(); ++k)
    {
        EXPECT_EQ(out[k].offset, 0);
        EXPECT_TRUE(out[k].message.isNoteOff());
        EXPECT_EQ(out[k].message.getNoteNumber(), int(2 * k + 1));
    }
}

TEST_F(DelayLineAt120, AllNotesOffHandsOutHeldNoteOffsAndEmptiesTheLine)
{
    line.setShift(126.0f);
    line.addNote(noteOn(36), 0, 10, &midi);
    line.addNote(noteOff(37), 0, 10, &midi);
    // A note-on with velocity 0 counts as a note-off in MIDI, so it has to be handed out as well,
    // while the real note-on 36 is discarded.
    line.addNote(juce::MidiMessage(0x99, 38, 0), 0, 10, &midi);
    juce::MidiBuffer delayed;
    // The events are due at 11812, so this drain releases none and only moves the clock, which
    // allNotesOff must then leave at 512.
    line.drain(512, delayed);

    juce::MidiBuffer out;
    line.allNotesOff(out);
    const auto events = eventsOf(out);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message.getNoteNumber(), 37);
    EXPECT_EQ(events[1].message.getNoteNumber(), 38);
    EXPECT_EQ(events[1].offset, 0);
    EXPECT_TRUE(line.getEvents().empty());
    EXPECT_EQ(line.getClock(), 512);
}
}

namespace
{
struct Hit
{
    int offset, note, velocity;
    bool operator==(const Hit& o) const { return offset == o.offset && note == o.note && velocity == o.velocity; }
};

// Both paths of one seed, fed the same notes over blocks of varying shift, humanize and tempo,
// hand out the same note-ons at the same offsets in the same order.
TEST(TimingDelayLineHits, HitPathMatchesTheMessagePath)
{
    // Equal seeds alone do not keep the two lines together: for every note, addNote and addHit
    // must also take the same number of random draws. One extra draw on either side would shift
    // all later humanize delays.
    TimingDelayLine messages(48000.0, 321), hits(48000.0, 321, 0);
    std::mt19937 rng(5);
    juce::MidiBuffer midi, delayed;
    for (int block = 0; block < 3000; ++block)
    {
        const float shift = (float) (rng() % 127);
        const float humanize = block % 3 == 0 ? 0.0f : (float) (rng() % 128);
        const double bpm = 40.0 + (double) (rng() % 900);
        const int n = 1 + (int) (rng() % 1024);
        for (auto* line : { &messages, &hits })
        {
            line->setShift(shift);
            line->setHumanize(humanize);
            line->setBpm(bpm);
        }
        for (int k = (int) (rng() % 4); k > 0; --k)
        {
            // Offset and note are drawn once and given to both lines. The velocity of 100 matches
            // the one noteOn uses, since it is compared too.
            const int offset = (int) (rng() % (uint32_t) n);
            const int note = (int) (rng() % 128);
            messages.addNote(noteOn(note), offset, 10, &midi);
            hits.addHit((uint8_t) note, 100, offset);
        }

        delayed.clear();
        messages.drain(n, delayed);
        std::vector<Hit> expected, actual;
        for (const auto& e : eventsOf(delayed))
            expected.push_back({ e.offset, e.message.getNoteNumber(), e.message.getVelocity() });
        hits.drainHits(n, [&](int offset, uint8_t note, uint8_t velocity) {
            actual.push_back({ offset, note, velocity });
        });
        // Compares order as well as content, so hits that fall on the same sample must leave both
        // paths in the same sequence.
        ASSERT_EQ(actual, expected) << "block " << block;
        ASSERT_EQ(hits.getClock(), messages.getClock());
    }
    EXPECT_TRUE(midi.isEmpty());
}

TEST(TimingDelayLineHits, AFullRingDropsTheOldestAndAllNotesOffEmptiesIt)
{
    TimingDelayLine line(48000.0, 1, 0);
    line.setBpm(120.0);
    line.setShift(126.0f);
    // Offsets falling, so the first hit added is also the last one due.
    for (int i = 0; i <= TimingDelayLine::maxHits; ++i)
        line.addHit((uint8_t) (i % 128), 100, 4000 - i);
    EXPECT_EQ(line.getHitCount(), TimingDelayLine::maxHits);

    std::vector<int> offsets;
    line.drainHits(20000, [&](int offset, uint8_t, uint8_t) { offsets.push_back(offset); });
    ASSERT_EQ(offsets.size(), (size_t) TimingDelayLine::maxHits);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    EXPECT_EQ(offsets.back(), 3999 + 11812) << "the hit added first was dropped";

    line.addHit(40, 100, 0);
    juce::MidiBuffer midi;
    line.allNotesOff(midi);
    EXPECT_EQ(line.getHitCount(), 0);
    // An empty line reports the largest value as its earliest due time, so a comparison with any
    // real block end finds nothing to do.
    EXPECT_EQ(line.getEarliestHitDue(), INT64_MAX);
}
}
