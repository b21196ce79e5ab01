/*
 * Times whole audio blocks, processor start-up and a state round trip with Google Benchmark. The
 * three block benchmarks share renderBlocks, differ only in the scene they pass and run over the
 * same block sizes. main sets up the temporary home first, then JUCE, and only then runs the
 * benchmarks, so processors are created with both in place.
 */
#include "bench/BenchHome.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/realtime/BusyScene.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <time.h>

namespace
{
using zeltvesk::test::ProcessorHarness;

constexpr double sampleRate = 48000.0;
constexpr uint32_t seed = 20240611u;

enum class Scene
{
    defaults,
    busy,
    editorOpen
};

// Counts the CPU time of the calling thread alone, so time spent waiting or in other threads stays
// out of the counters computed from it.
double threadCpuSeconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

void renderBlocks(benchmark::State& state, Scene scene)
{
    const int blockSize = (int) state.range(0);
    std::unique_ptr<ProcessorHarness> harness;
    {
        // The seed object covers just the construction of the harness and is gone before the scene
        // is applied.
        const zeltvesk::test::ScopedProcessorSeed seeded(seed);
        harness = std::make_unique<ProcessorHarness>(sampleRate, blockSize);
    }
    auto& processor = harness->processor;
    auto& playHead = harness->playHead;
    if (scene != Scene::defaults)
        zeltvesk::test::applyBusyScene(processor);
    processor.getUiEventFeed().setEnabled(scene == Scene::editorOpen);
    playHead.playing = true;

    // A host hands over a MIDI buffer with room already reserved.
    juce::MidiBuffer midi;
    midi.ensureSize(64 * 1024);
    // Beats one block advances: 512 frames at 120 bpm and 48000 Hz give 512 * 120 / (48000 * 60),
    // about 0.0213.
    const double beatsPerBlock = blockSize * playHead.bpm / (sampleRate * 60.0);

    long events = 0;
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state)
    {
        processor.processBlock(harness->audio, midi);
        playHead.ppq += beatsPerBlock;
        if (scene == Scene::editorOpen)
        {
            // Draining counts as timed work only in the scene that enables the feed. DoNotOptimize
            // keeps the result from being discarded as unused.
            const int read = processor.getUiEventFeed().drain([](const UiEvent&) {});
            benchmark::DoNotOptimize(read);
        }
        events += midi.getNumEvents();
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    const auto blocks = (double) state.iterations();
    // For 1000 blocks of 512 frames, 10.67 seconds of audio, rendered in 0.1 CPU seconds, this
    // gives 100000 ns per block and a realtime_x of about 107.
    state.counters["ns_per_block"] = cpu * 1e9 / blocks;
    state.counters["realtime_x"] = blocks * blockSize / sampleRate / cpu; // audio seconds per CPU second
    state.counters["midi_per_second"] = events / (blocks * blockSize / sampleRate);
}

void BM_BlockDefaults(benchmark::State& state) { renderBlocks(state, Scene::defaults); }
void BM_BlockBusy(benchmark::State& state) { renderBlocks(state, Scene::busy); }
void BM_BlockEditorOpen(benchmark::State& state) { renderBlocks(state, Scene::editorOpen); }

void blockSizes(benchmark::internal::Benchmark* b)
{
    for (int size : { 32, 64, 256, 512, 2048 })
        b->Arg(size);
}

BENCHMARK(BM_BlockDefaults)->Apply(blockSizes);
BENCHMARK(BM_BlockBusy)->Apply(blockSizes);
BENCHMARK(BM_BlockEditorOpen)->Apply(blockSizes);

void BM_CreateAndPrepare(benchmark::State& state)
{
    // The first processor in a data root installs the factory content; time the usual start.
    {
        const CorvaneZeltVeskProcessor installsFactoryContent;
    }
    for (auto _ : state)
    {
        auto processor = std::make_unique<CorvaneZeltVeskProcessor>();
        processor->setRateAndBufferSizeDetails(sampleRate, 512);
        processor->prepareToPlay(sampleRate, 512);
        // The explicit reset inside the pause keeps destruction out of the measured time. Left to
        // the end of the scope, it would run after timing has resumed.
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndPrepare)->Unit(benchmark::kMicrosecond);

void BM_StateSaveAndRestore(benchmark::State& state)
{
    ProcessorHarness harness(sampleRate, 512);
    zeltvesk::test::applyBusyScene(harness.processor);
    juce::MemoryBlock blob;
    for (auto _ : state)
    {
        // Emptied each round, so state_bytes reports the size of the last save alone.
        blob.reset();
        harness.processor.getStateInformation(blob);
        harness.processor.setStateInformation(blob.getData(), (int) blob.getSize());
    }
    state.counters["state_bytes"] = (double) blob.getSize();
}
BENCHMARK(BM_StateSaveAndRestore)->Unit(benchmark::kMicrosecond);
}

// Runs in a temporary home and data root of its own, so no run touches the user's library.
int main(int argc, char** argv)
{
    // Initialize takes the flags it knows out of argv, so whatever remains is unrecognised and
    // ends the program before a directory is made.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const zeltvesk::bench::ScopedBenchHome home;
    if (! home.isValid())
        return 2;

    {
        // home is declared outside this block, so its folder still exists while JUCE shuts down at
        // the block's end.
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
