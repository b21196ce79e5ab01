#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneZeltVeskProcessor;

// The processor's state blob: the parameter tree plus the settings that live outside it.
class HostState
{
public:
    static void save(CorvaneZeltVeskProcessor& processor, juce::MemoryBlock& out);
    static void restore(CorvaneZeltVeskProcessor& processor, const void* data, int sizeInBytes);

    // The tree with every property set, before it is turned into the binary form.
    static juce::ValueTree createState(CorvaneZeltVeskProcessor& processor);
};

// "kit1_bd_name", "kit1_sn_name", "kit1_hh_name".
juce::String makeKitNameKey(int voice);
