#include "bench/BenchHome.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/realtime/BusyScene.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>

// Renders a scene for a number of blocks, so a profiler can count the block's instructions:
//   zeltvesk_block_driver defaults|busy|editor BLOCK_SIZE BLOCKS
// Only renderMeasured runs the block, for callgrind's --toggle-collect. With "heap" instead of
// a scene it prints the heap one more prepared processor holds.
namespace
{
using zeltvesk::test::ProcessorHarness;

constexpr double sampleRate = 48000.0;

__attribute__((noinline)) void renderMeasured(CorvaneZeltVeskProcessor& processor, juce::AudioBuffer<float>& audio,
                                              juce::MidiBuffer& midi)
{
    processor.processBlock(audio, midi);
}

// Large blocks are mapped on their own and counted apart from the arena.
size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int printHeapPerInstance()
{
    // The first processor installs the factory content and creates the shared singletons.
    const auto first = std::make_unique<ProcessorHarness>(sampleRate, 2048);
    const size_t before = heapInUse();
    {
        const auto second = std::make_unique<ProcessorHarness>(sampleRate, 2048);
        zeltvesk::test::applyBusyScene(second->processor);
        std::printf("heap per instance: %zu bytes\n", heapInUse() - before);
    }
    return 0;
}

int render(const char* scene, int blockSize, int blocks)
{
    const bool busy = std::strcmp(scene, "busy") == 0;
    const bool editor = std::strcmp(scene, "editor") == 0;
    if (! busy && ! editor && std::strcmp(scene, "defaults") != 0)
        return 1;

    std::unique_ptr<ProcessorHarness> harness;
    {
        const zeltvesk::test::ScopedProcessorSeed seeded(20240611u);
        harness = std::make_unique<ProcessorHarness>(sampleRate, blockSize);
    }
    auto& processor = harness->processor;
    auto& playHead = harness->playHead;
    if (busy || editor)
        zeltvesk::test::applyBusyScene(processor);
    processor.getUiEventFeed().setEnabled(editor);
    playHead.playing = true;

    juce::MidiBuffer midi;
    midi.ensureSize(64 * 1024);
    const double beatsPerBlock = blockSize * playHead.bpm / (sampleRate * 60.0);
    long events = 0;
    for (int i = 0; i < blocks; ++i)
    {
        renderMeasured(processor, harness->audio, midi);
        playHead.ppq += beatsPerBlock;
        processor.getUiEventFeed().drain([](const UiEvent&) {});
        events += midi.getNumEvents();
    }
    std::printf("%s %d: %d blocks, %ld MIDI events\n", scene, blockSize, blocks, events);
    return 0;
}
}

int main(int argc, char** argv)
{
    const zeltvesk::bench::ScopedBenchHome home;
    if (! home.isValid())
        return 2;
    const juce::ScopedJuceInitialiser_GUI juce;
    if (argc == 2 && std::strcmp(argv[1], "heap") == 0)
        return printHeapPerInstance();
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s defaults|busy|editor BLOCK_SIZE BLOCKS | heap\n", argv[0]);
        return 1;
    }
    return render(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
}
