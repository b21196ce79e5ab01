/*
 * Drives the whole processor block by block through the harness and judges the MIDI that comes
 * out. Tests set parameters and the play head, render, and then inspect events stamped with
 * absolute sample times; some also drain the UI event feed, which has to be enabled before
 * rendering. Unless a test says otherwise, the numbers rest on 120 BPM at 48 kHz, where a beat is
 * 24000 samples and a sixteenth 6000. Shared helpers set up a dense pattern and check that
 * note-ons and note-offs pair up.
 */
#include "engine/params/ChaosType.h"
#include "engine/params/ParameterIds.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/realtime/BusyScene.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

using zeltvesk::test::MidiEvent;
using zeltvesk::test::ProcessorHarness;

namespace
{
// Masking with 0xF0 removes the channel, so 0x99 counts as 0x90. A note-on with velocity 0 is a
// note-off by the MIDI standard, hence the velocity test here and in isOff.
bool isOn(const MidiEvent& e) { return (e.status & 0xF0) == 0x90 && e.velocity > 0; }
bool isOff(const MidiEvent& e) { return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.velocity == 0); }

// Every key alternates note-on and note-off in time order; returns the keys left sounding.
std::map<int, bool> checkWellFormed(const std::vector<MidiEvent>& events)
{
    // Keys not seen before read as false, meaning silent. The list must therefore start where
    // nothing sounds, or the first note-off is reported as an error.
    std::map<int, bool> sounding;
    juce::int64 last = -1;
    for (const auto& e : events)
    {
        // Equal times are allowed, because a retrigger puts the note-off and the next note-on on
        // the same sample. Starting from -1 lets an event at sample 0 pass.
        EXPECT_GE(e.time, last);
        last = e.time;
        if (isOn(e))
        {
            EXPECT_FALSE(sounding[e.note]) << "note-on without note-off before it, note " << e.note << " at " << e.time;
            sounding[e.note] = true;
        }
        else if (isOff(e))
        {
            EXPECT_TRUE(sounding[e.note]) << "note-off of a silent note " << e.note << " at " << e.time;
            sounding[e.note] = false;
        }
        else
            ADD_FAILURE() << "unexpected status " << e.status;
    }
    // Keys that have ended stay in the map with the value false, so callers must look at the
    // values and not at the size.
    return sounding;
}

// Full density on all three voices at map position 0, 0. The layout's default densities are 0, so
// without this the map source gives no hits.
void setBusyPattern(ProcessorHarness& h)
{
    h.set(ParameterIds::topographicX, 0);
    h.set(ParameterIds::topographicY, 0);
    for (auto* id : ParameterIds::densityIds)
        h.set(id, 255);
}
}

TEST(Pipeline, PlaysAllThreeVoicesOnChannelTenOnTheSixteenthGrid)
{
    ProcessorHarness h(48000.0, 512);
    setBusyPattern(h);
    h.playHead.playing = true;
    const auto events = h.render(4 * 48000 / 512); // four seconds: two bars at 120 BPM

    std::map<int, int> onsPerNote;
    for (const auto& e : events)
    {
        // The low four bits hold the channel minus one, so 9 is channel 10.
        EXPECT_EQ(e.status & 0x0F, 9);
        if (isOn(e))
        {
            ++onsPerNote[e.note];
            // Allows one sample of rounding either way: a hit at 11999 leaves 5999 and one at
            // 12001 leaves 1.
            const auto fromGrid = e.time % 6000;
            EXPECT_TRUE(fromGrid <= 1 || fromGrid == 5999) << "hit off the sixteenth grid at " << e.time;
        }
    }
    EXPECT_GT(onsPerNote[36], 0);
    EXPECT_GT(onsPerNote[38], 0);
    EXPECT_GT(onsPerNote[42], 0);
    // The lookups above insert any missing key, so the counts catch an absent voice and this size
    // catches a fourth, unexpected note.
    EXPECT_EQ(onsPerNote.size(), 3u);
    // The returned map is ignored because the transport is still running and notes may rightly be
    // open at the end.
    checkWellFormed(events);
}

// With every density at 0 the map has no hits, and with every blend at 0 the Euclidean source is
// never chosen, although its default is 4 pulses.
TEST(Pipeline, DefaultsAreSilent)
{
    ProcessorHarness h;
    h.playHead.playing = true;
    EXPECT_TRUE(h.render(200).empty());
}

TEST(Pipeline, StopEndsEverySoundingNoteAndNothingFollows)
{
    ProcessorHarness h(48000.0, 512);
    setBusyPattern(h);
    // A quarter note lasts 24000 samples and the stop comes at sample 51200, so a hit after 27200
    // can still be open then.
    h.set(ParameterIds::noteDuration, 0); // quarter notes, so notes are sounding at the stop
    h.playHead.playing = true;
    auto events = h.render(100);

    h.playHead.playing = false;
    const auto stopBlock = h.renderBlock();
    for (const auto& e : stopBlock)
    {
        EXPECT_TRUE(isOff(e));
        // The clock has already moved past the rendered block, so subtracting the block length
        // gives its first sample. Every note-off must fall there, at the moment of the stop.
        EXPECT_EQ(e.time, h.clock - h.block);
    }
    EXPECT_FALSE(stopBlock.empty());
    // The note-offs have to join the earlier events, or the check below would see those notes as
    // stuck.
    events.insert(events.end(), stopBlock.begin(), stopBlock.end());

    const auto afterStop = h.render(100);
    EXPECT_TRUE(afterStop.empty());
    for (const auto& [note, on] : checkWellFormed(events))
        EXPECT_FALSE(on) << "stuck note " << note;
}

// Combines the fastest clock ratio, index 22 or "x10", with full humanize and a shift away from
// the neutral 63, in blocks of 64 samples. Notes then move across block borders and crowd each
// other, which is where pairs could get out of order.
TEST(Pipeline, ShiftAndHumanizeKeepEveryKeyWellFormed)
{
    ProcessorHarness h(48000.0, 64);
    setBusyPattern(h);
    for (auto* v : { "bd_", "sn_", "hh_" })
    {
        h.set(juce::String(v) + "humanize", 127.0f);
        h.set(juce::String(v) + "shift", 100.0f);
        h.set(juce::String(v) + "clock_ratio", 22.0f);
    }
    h.playHead.playing = true;
    auto events = h.render(3000);
    h.playHead.playing = false;
    // Blocks rendered after the stop supply the note-offs for whatever was still sounding.
    for (const auto& e : h.render(20))
        events.push_back(e);
    for (const auto& [note, on] : checkWellFormed(events))
        EXPECT_FALSE(on) << "stuck note " << note;
}

// A note-off must carry the pitch that was started, not the one now set. The quarter note begun in
// the first block lasts 24000 samples, so 36 is still sounding when the parameter changes at
// sample 512.
TEST(Pipeline, ChangedNoteEndsTheOldPitchFirst)
{
    ProcessorHarness h(48000.0, 512);
    h.set(ParameterIds::topographicX, 0);
    h.set(ParameterIds::topographicY, 0);
    h.set(ParameterIds::densityIds[0], 255);
    h.set(ParameterIds::noteDuration, 0);
    h.playHead.playing = true;
    h.renderBlock(); // the first step sounds

    h.set(ParameterIds::noteIds[0], 37);
    const auto events = h.renderBlock();
    ASSERT_FALSE(events.empty());
    // 0x89 is a note-off on channel 10. It has to come before anything at the new pitch, on the
    // first sample of the block.
    EXPECT_EQ(events[0].status, 0x89);
    EXPECT_EQ(events[0].note, 36);
    EXPECT_EQ(events[0].time, h.clock - h.block);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_EQ(events[i].note, 37);
}

// The velocity parameter changes what is played, 57 here, while the UI event reports the 100 that
// the source gave the hit.
TEST(Pipeline, EvaluatedVelocityIsScheduledWhileTheEventKeepsTheSourceVelocity)
{
    ProcessorHarness h(48000.0, 512);
    h.set(ParameterIds::topographicX, 0);
    h.set(ParameterIds::topographicY, 0);
    h.set(ParameterIds::densityIds[0], 255);
    h.set(ParameterIds::voice(0, ParameterIds::velValue), 57);
    h.processor.getUiEventFeed().setEnabled(true);
    h.playHead.playing = true;
    const auto events = h.renderBlock();

    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].velocity, 57);

    // Without this flag the test would pass when no such event arrives, since the checks inside
    // the callback would never run.
    bool sawScheduled = false;
    h.processor.getUiEventFeed().drain([&](const UiEvent& e) {
        if (e.kind == UiEvent::noteScheduled)
        {
            sawScheduled = true;
            EXPECT_EQ(e.velocity, 100);
            EXPECT_EQ(e.note, 36);
        }
    });
    EXPECT_TRUE(sawScheduled);
}

TEST(Pipeline, LinearDrummingSilencesTheLowerPriorityVoice)
{
    auto countOns = [](bool linear) {
        ProcessorHarness h(48000.0, 512);
        setBusyPattern(h);
        // Index 1 is "Priority 2", while the other two voices stay at "Priority 1". The bass and
        // snare counts must not change at all, so voices of equal priority don't silence each
        // other.
        if (linear)
            h.set(ParameterIds::linearPriorityIds[2], 1);
        h.playHead.playing = true;
        std::map<int, int> ons;
        for (const auto& e : h.render(400))
            if (isOn(e))
                ++ons[e.note];
        return ons;
    };
    const auto free = countOns(false);
    const auto linear = countOns(true);
    EXPECT_EQ(linear.at(36), free.at(36));
    EXPECT_EQ(linear.at(38), free.at(38));
    // The hi-hat may vanish altogether, and at() throws on a missing key, so absence is read as 0.
    EXPECT_LT(linear.count(42) ? linear.at(42) : 0, free.at(42));
}

TEST(Pipeline, StandaloneRunsOnItsInternalClock)
{
    // The wrapper type is taken when the processor is constructed, so it must be set before the
    // harness exists. It is reset right afterwards so that processors built by later tests aren't
    // treated as standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    ProcessorHarness h(48000.0, 480);
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    setBusyPattern(h);
    h.playHead.playing = true; // ignored: the standalone program follows its own clock

    EXPECT_TRUE(h.render(50).empty());
    h.processor.internalClock->setRunning(true);
    h.renderBlock();
    // One block of 480 samples at 24000 per beat is 0.02 beat. The 50 blocks rendered while the
    // clock was stopped must not have moved the position.
    EXPECT_NEAR(h.processor.transport.ppq, 0.02, 1e-12);
    EXPECT_FALSE(h.render(100).empty());
}

TEST(Pipeline, BlendChoosesBetweenTheMapAndTheEuclideanSource)
{
    // Bass drum only: the map hits where node 10 says, the Euclidean source on every sixteenth.
    auto notesPerSecond = [](float density, int pulses, float blend) {
        ProcessorHarness h(48000.0, 480);
        h.set(ParameterIds::topographicX, 0);
        h.set(ParameterIds::topographicY, 0);
        h.set(ParameterIds::densityIds[0], density);
        h.set(ParameterIds::voice(0, ParameterIds::euclideanSteps), 32);
        h.set(ParameterIds::voice(0, ParameterIds::euclideanPulses), (float) pulses);
        h.set(ParameterIds::voice(0, ParameterIds::engineProbability), blend);
        h.processor.getUiEventFeed().setEnabled(true);
        h.playHead.playing = true;
        std::map<juce::int64, int> onsAt;
        // Grouping by sample exposes both sources sounding at once, which a plain total would
        // hide.
        for (const auto& e : h.render(100)) // one second
            if (isOn(e))
                ++onsAt[e.time];
        int steps = 0;
        h.processor.getUiEventFeed().drain(
            [&](const UiEvent& e) { steps += e.kind == UiEvent::voiceStep && e.voice == 0; });
        int total = 0;
        for (const auto& [time, count] : onsAt)
        {
            EXPECT_EQ(count, 1) << "two notes at " << time;
            total += count;
        }
        return std::pair<int, int> { total, steps };
    };

    // The hits fall at 0, 6000 and so on up to 42000; the ninth would be at 48000, just past the
    // end.
    EXPECT_EQ(notesPerSecond(0, 32, 1.0f).first, 8); // Euclidean alone, the first at sample 0
    EXPECT_EQ(notesPerSecond(0, 32, 0.0f).first, 0);
    const auto mapOnly = notesPerSecond(255, 0, 0.0f).first;
    EXPECT_GT(mapOnly, 0);
    EXPECT_EQ(notesPerSecond(255, 0, 1.0f).first, 0);

    const auto [both, steps] = notesPerSecond(255, 32, 0.5f);
    EXPECT_EQ(steps, 8); // one step event, so one draw, per offset where either source hits
    // Where both sources hit, either outcome of the draw gives a note, so no map hit is lost.
    // Offsets with only a Euclidean hit add a note when the draw picks that source.
    EXPECT_GE(both, mapOnly);
    EXPECT_LE(both, 8);
}

TEST(Pipeline, EachGateReadsItsOwnVoicesParameter)
{
    // One gate of one voice closed: that voice falls silent, the other two play on.
    const int notes[3] { 36, 38, 42 };
    for (const auto* gate : { ParameterIds::probabilityPre, ParameterIds::probabilityPost })
        for (int v = 0; v < 3; ++v)
        {
            SCOPED_TRACE(ParameterIds::voice(v, gate));
            ProcessorHarness h(48000.0, 512);
            setBusyPattern(h);
            h.set(ParameterIds::voice(v, gate), 0.0f);
            h.playHead.playing = true;
            std::map<int, int> ons;
            for (const auto& e : h.render(200))
                ons[e.note] += isOn(e) ? 1 : 0;
            // Checking the other voices too exposes a swapped index: a gate reading another
            // voice's parameter would silence the wrong note.
            for (int other = 0; other < 3; ++other)
                if (other == v)
                    EXPECT_EQ(ons[notes[other]], 0);
                else
                    EXPECT_GT(ons[notes[other]], 0) << notes[other];
        }
}

// Blocks are half-open. A note from 0 to 6000 with blocks of 375 ends on the first sample of the
// seventeenth block, so its note-off belongs there at offset 0, not at offset 375 of the
// sixteenth.
TEST(Pipeline, NoteOffsNeverLandPastTheBlockEnd)
{
    // 375 and 500 samples divide a sixteenth note (6000 samples): many notes end exactly where a
    // block ends. 16n and 8n notes, the busy pattern on all three voices.
    for (const int block : { 375, 500 })
        for (const float duration : { 2.0f, 1.0f })
        {
            SCOPED_TRACE(block);
            SCOPED_TRACE(duration);
            ProcessorHarness h(48000.0, block);
            setBusyPattern(h);
            h.set(ParameterIds::noteDuration, duration);
            h.playHead.playing = true;
            int offsAtBlockStart = 0;
            std::vector<MidiEvent> all;
            for (int b = 0; b < 4 * 48000 / block; ++b)
            {
                // Must be read before rendering, which advances the clock.
                const auto start = h.clock;
                for (const auto& e : h.renderBlock())
                {
                    ASSERT_GE(e.time, start);
                    ASSERT_LT(e.time, start + block) << "event " << e.status << " past the end of its block";
                    offsAtBlockStart += isOff(e) && e.time == start ? 1 : 0;
                    all.push_back(e);
                }
            }
            // Proves that the edge case really came up; otherwise the range checks could pass
            // without testing it.
            EXPECT_GT(offsAtBlockStart, 0);
            checkWellFormed(all);
        }
}

// Without a shift, a start at -0.5 would put beat 0 at sample 12000; shift 0 brings it to 188.
// Fractions round up, 187.5 to 188, because the sample before is still short of the beat.
TEST(Pipeline, EarlyShiftedVoiceStartsOnTheFirstSampleAtItsBeatZero)
{
    // The host starts before beat 0 and the shift moves the bass drum early: its first step
    // falls on the first sample whose shifted position is at or past beat 0 (1/24000 beat per
    // sample at 120 BPM and 48 kHz).
    struct Case
    {
        double startPpq;
        float shift;
        juce::int64 firstHit;
    };
    for (const auto& c : {
             Case { -0.5, 0.0f, 188 },    // -0.5 + 945/1920 = -1/128 beat: 187.5 samples
             Case { -0.25, 31.5f, 94 },   // -0.25 + 472.5/1920 = -1/256 beat: 93.75 samples
             Case { -1.0, 62.5f, 23813 }, // -1 + 15/1920: 23812.5 samples
             Case { -0.01, 63.0f, 240 },  // no shift: 240 samples
         })
    {
        SCOPED_TRACE(c.shift);
        ProcessorHarness h(48000.0, 512);
        h.set(ParameterIds::topographicX, 0);
        h.set(ParameterIds::topographicY, 0);
        h.set(ParameterIds::densityIds[0], 255);
        h.set(ParameterIds::voice(0, ParameterIds::shift), c.shift);
        h.playHead.ppq = c.startPpq;
        h.playHead.playing = true;
        juce::int64 first = -1;
        // The limit lies beyond the latest expected hit, 23813. A voice that never plays leaves
        // first at -1 and fails the comparison instead of looping forever.
        while (first < 0 && h.clock < 30000)
            for (const auto& e : h.renderBlock())
                if (isOn(e) && first < 0)
                    first = e.time;
        EXPECT_EQ(first, c.firstHit);
    }
}

// Blocks of one length let a silent voice enter each sixteenth without searching for its sample;
// blocks of alternating lengths search every time. Both must make the draws of every step, so
// once the voices sound they play the same notes.
TEST(Pipeline, SilentStepsKeepTheirDrawsWhateverTheBlockLengths)
{
    struct Case
    {
        const char* what;
        ChaosType mode;
        float chaos;
        float pulses;
    };
    const Case cases[] {
        { "jitter on every step", ChaosType::Zelt, 60.0f, 4.0f },
        { "perturbation per bar", ChaosType::Hardware, 127.0f, 4.0f },
        { "no Euclidean pulse", ChaosType::Zelt, 60.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Plays silence first and sound after it, and returns time, note and velocity of each hit.
        // Both pairs of lengths add up to 1024 samples, so the parameter change lands on the same
        // sample in either run.
        const auto render = [&c](int first, int second) {
            // Has to exist before the harness, so that the processor is built with the seed and
            // both runs draw the same random sequence.
            const zeltvesk::test::ScopedProcessorSeed seeded(99);
            ProcessorHarness h(48000.0, 1024);
            h.processor.getSharedSettings().chaosType.store((int32_t) c.mode);
            for (int v = 0; v < 3; ++v)
            {
                h.set(ParameterIds::voice(v, ParameterIds::chaos), c.chaos);
                h.set(ParameterIds::voice(v, ParameterIds::euclideanPulses), c.pulses);
            }
            h.playHead.playing = true;
            std::vector<std::tuple<juce::int64, int, int>> notes;
            const auto play = [&](int pairs) {
                for (int i = 0; i < pairs; ++i)
                    for (const int n : { first, second })
                    {
                        // From the sample count, so that both runs see the very same positions.
                        h.playHead.ppq = (double) h.clock / 24000.0;
                        for (const auto& e : h.renderBlock(n))
                            notes.emplace_back(e.time, e.note, e.velocity);
                    }
            };
            // 6.4 s silent: 51 sixteenths, over three bars.
            play(150);
            for (int v = 0; v < 3; ++v)
            {
                // From here the voices sound. A draw left out during the silent part would leave
                // the random sequence at another place and change the notes that follow.
                h.set(ParameterIds::densityIds[v], 180.0f);
                h.set(ParameterIds::voice(v, ParameterIds::engineProbability), 0.5f);
            }
            play(150);
            return notes;
        };
        const auto searched = render(511, 513);
        // Keeps the comparison below from passing on two empty or nearly empty lists.
        EXPECT_GT(searched.size(), 20u);
        EXPECT_EQ(render(512, 512), searched);
    }
}
