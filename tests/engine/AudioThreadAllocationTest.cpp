/*
 * Runs the engine stages through eight blocks and expects no allocation through operator new. The
 * global operators are replaced for the whole program, but count only while a CountAllocations
 * object lives. Setup and reservations therefore come first, then the counted scope, and the
 * checks follow once counting is off.
 */
#include "engine/CollectNoteOns.h"
#include "engine/EuclideanSequencer.h"
#include "engine/HitEvaluation.h"
#include "engine/LinearDrummingState.h"
#include "engine/TimingDelayLine.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts heap allocations while a test has switched counting on.
namespace
{
// Atomic because operator new may be called from several threads.
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

struct CountAllocations
{
    CountAllocations() { counting = true; }
    ~CountAllocations() { counting = false; }
};
}

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator above comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
TEST(AudioThreadAllocation, EngineStagesStayWithinTheirReservations)
{
    EuclideanSequencer sequencer;
    sequencer.setSampleRate(48000.0);
    TimingDelayLine line { 48000.0, 1u };
    line.setBpm(120.0);
    line.setShift(126.0f);
    line.setHumanize(40.0f);
    LinearDrummingState linear;
    linear.setSampleRate(48000.0);
    linear.setPriority(2, 1);
    UnitRandom random(1u);
    VelocityGenerator velocity(1u);
    velocity.setRandomize(30.0f);
    AccentBender bender;
    bender.setSlider(2, 0.5f);
    bender.setTransport(0.0, 120.0, 48000.0);

    std::vector<HitCandidate> hits;
    hits.reserve(LinearDrummingState::listCapacity);
    std::array<int32_t, EuclideanSequencer::maxHits> offsets {};
    std::array<CollectedNoteOn, maxCollectedNoteOns> collected;
    juce::MidiBuffer source, delayed, midi;
    source.ensureSize(2048);
    delayed.ensureSize(2048);
    midi.ensureSize(2048);
    const auto noteOn = juce::MidiMessage::noteOn(10, 36, (juce::uint8) 100);
    for (int i = 0; i < 100; ++i)
        source.addEvent(noteOn, i * 5);

    // Clears the count just before the scope opens.
    allocations = 0;
    {
        const CountAllocations scope;
        for (int block = 0; block < 8; ++block)
        {
            sequencer.generate(0, offsets.data(), 4096, block * 0.1, 120.0, true);
            collectNoteOns(collected.data(), source, 0);
            // 2000 notes are offered per block, 16000 in all, so the delay line's limit is tested
            // as well: its list must stop at maxEvents instead of growing.
            for (int i = 0; i < 2000; ++i)
                line.addNote(noteOn, i % 4096, 10, &midi);
            delayed.clear();
            line.drain(64, delayed);

            // clear() keeps the reserved capacity, and the loop refills exactly listCapacity
            // entries, so push_back never has to grow the vector.
            hits.clear();
            for (int i = 0; i < LinearDrummingState::listCapacity; ++i)
                hits.push_back({ i % 3, i * 5, 36, 100, 0 });
            linear.resolve(hits, block * 4096, 120.0, nullptr);
            for (const auto& hit : hits)
                evaluateHit({ 0.0f, false, 80.0f }, false, velocity, &bender, hit.sampleOffset, random);
        }
    }
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(line.getEvents().size(), (size_t) TimingDelayLine::maxEvents);
}
}
