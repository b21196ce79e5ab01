#include "bench/BenchHome.h"
#include "tests/processor/ProcessorHarness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Opens a processor's editor a number of times after a first open, so a profiler can count what
// each later open costs (a host opens the plug-in window again and again):
//   zeltvesk_editor_driver OPENS
// Only constructMeasured builds an editor, for callgrind's --toggle-collect; closing is not counted.
namespace
{
__attribute__((noinline)) juce::AudioProcessorEditor* constructMeasured(juce::AudioProcessor& processor)
{
    return processor.createEditor();
}
}

int main(int argc, char** argv)
{
    const zeltvesk::bench::ScopedBenchHome home;
    if (! home.isValid())
        return 2;
    if (argc != 2 || std::atoi(argv[1]) <= 0)
    {
        std::fprintf(stderr, "usage: %s OPENS\n", argv[0]);
        return 1;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const int opens = std::atoi(argv[1]);
    {
        zeltvesk::test::ProcessorHarness harness;
        // The first open loads fonts, images and look-and-feels shared by every later one.
        std::unique_ptr<juce::AudioProcessorEditor>(harness.processor.createEditor()).reset();
        for (int i = 0; i < opens; ++i)
            std::unique_ptr<juce::AudioProcessorEditor>(constructMeasured(harness.processor)).reset();
    }
    std::printf("%d editor opens after the first\n", opens);
    return 0;
}
