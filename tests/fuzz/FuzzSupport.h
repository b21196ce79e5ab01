#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each target defines both: libFuzzer calls the first, the standalone driver (FuzzMain.cpp)
// mutates the second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::string> fuzzSeeds();

namespace zeltvesk::fuzz
{
// A private HOME and data root for the process, made on first use and removed at exit.
const juce::File& scratchFolder();

// One processor for the process, as the program creates it (factory content installed).
juce::AudioProcessor& processor();

// The first few installed factory files below the data root's folder, as seeds.
std::vector<std::string> factorySeeds(const juce::String& folder, int count);

// Deletes a folder and what it holds without JUCE's directory iterator, which decodes raw names
// without bounds checks (the paths target leaves names that are not UTF-8).
void removeTree(const juce::File& folder);

// Writes the input into one scratch file of the given name and returns it.
juce::File writeInput(const juce::String& name, const uint8_t* data, size_t size);
}
