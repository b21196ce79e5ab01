/*
 * Runs processBlock under heavy, changing load and requires that it makes no heap call and takes
 * no mutex. The probe is alive only around processBlock, so what the test does between blocks, on
 * the same thread, is left out of the counts. They add up over all blocks and are checked once at
 * the end. A second test provokes such calls on purpose to show that the probe notices them.
 */
#include "tests/processor/ProcessorHarness.h"
#include "tests/realtime/AudioThreadProbe.h"
#include "tests/realtime/BusyScene.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace
{
using namespace zeltvesk::test;

// Thousands of busy blocks of mixed sizes with everything a host and the editor do between
// blocks: automation, note changes, auditions, stops, starts, jumps, the editor coming and going.
TEST(RealtimeSafety, BusyBlocksAllocateNothingAndTakeNoMutex)
{
    if (! isProbeInstalled())
        GTEST_SKIP() << "a sanitizer owns the heap and the locks in this build";

    constexpr int maxBlock = 2048;
    constexpr std::array<int, 5> blockSizes { 32, 64, 256, 512, maxBlock };
    const ScopedProcessorSeed seeded(11);
    // Prepared for the largest size in the list, so no block exceeds what the processor was told
    // to expect.
    ProcessorHarness harness(48000.0, maxBlock);
    auto& processor = harness.processor;
    auto& playHead = harness.playHead;
    applyBusyScene(processor);
    playHead.playing = true;

    const auto& parameters = processor.getParameters();
    std::mt19937 rng(11);
    auto chance = [&rng](int oneIn) { return rng() % (uint32_t) oneIn == 0; };
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    juce::MidiBuffer midi;
    // Reserved before the counts are reset and the blocks begin, so that the buffer need not grow
    // while events are written under the probe.
    midi.ensureSize(64 * 1024);
    long noteOns = 0;
    resetProbeCounts();

    for (int block = 0; block < 6000; ++block)
    {
        // Random automation drifts away from the heavy settings, so they are restored every 200
        // blocks.
        if (block % 200 == 0)
            applyBusyScene(processor);
        // Switches every 1000 blocks: off for blocks 0 to 999, on for 1000 to 1999, and so on.
        processor.getUiEventFeed().setEnabled((block / 1000) % 2 == 1);
        if (chance(5))
        {
            auto* parameter = parameters[(int) (rng() % (uint32_t) parameters.size())];
            parameter->setValueNotifyingHost(unit(rng));
        }
        if (chance(60))
            setPlainValue(processor, noteParameterIds[(int) (rng() % 3)], (float) (30 + rng() % 50));
        if (chance(40))
            processor.auditionVoice((int) (rng() % 3), chance(2) ? -1 : (int) (rng() % 128));
        if (chance(250))
            playHead.playing = ! playHead.playing;
        // Jumps up to 8 quarter notes either way, but not to before the start.
        if (chance(150))
            playHead.ppq = std::max(0.0, playHead.ppq + unit(rng) * 16.0 - 8.0);

        const int n = blockSizes[rng() % blockSizes.size()];
        harness.audio.setSize(2, n, false, false, true);
        {
            const ScopedAudioThreadProbe probe;
            processor.processBlock(harness.audio, midi);
        }

        for (const auto meta : midi)
            noteOns += meta.getMessage().isNoteOn() ? 1 : 0;
        processor.getUiEventFeed().drain([](const UiEvent&) {});
        // Moves the position by the block's length in quarter notes: 512 samples at 120 bpm and 48
        // kHz are about 0.0213.
        if (playHead.playing)
            playHead.ppq += n * playHead.bpm / (harness.rate * 60.0);
    }

    const auto counts = getProbeCounts();
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.deallocations, 0);
    EXPECT_EQ(counts.mallocs, 0);
    EXPECT_EQ(counts.frees, 0);
    EXPECT_EQ(counts.mutexLocks, 0);
    EXPECT_GT(noteOns, 500) << "the scene must really be busy";
}

// The probe itself: it must see what it is meant to catch, or a zero above proves nothing.
TEST(RealtimeSafety, ProbeSeesHeapCallsAndMutexLocks)
{
    if (! isProbeInstalled())
        GTEST_SKIP() << "a sanitizer owns the heap and the locks in this build";

    juce::MidiBuffer midi;
    juce::CriticalSection section;
    resetProbeCounts();
    {
        const ScopedAudioThreadProbe probe;
        int* volatile heap = new int(1); // volatile: the pair may not be optimised away
        delete heap;
        // The empty buffer has to get memory for its first event through JUCE's array, which uses
        // malloc directly. How many calls that takes is JUCE's affair, so the check below sets
        // only a lower bound.
        midi.addEvent(juce::MidiMessage::noteOn(1, 36, (juce::uint8) 100), 0);
        const juce::ScopedLock lock(section);
    }
    const auto counts = getProbeCounts();
    EXPECT_EQ(counts.allocations, 1);
    EXPECT_EQ(counts.deallocations, 1);
    EXPECT_GE(counts.mallocs, 1);
    EXPECT_EQ(counts.mutexLocks, 1);

    int* volatile outside = new int(2);
    delete outside;
    EXPECT_EQ(getProbeCounts().allocations, 1) << "nothing is counted outside the probe";
}
}
