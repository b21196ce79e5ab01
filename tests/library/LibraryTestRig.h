#pragma once

#include "engine/params/ParameterLayout.h"
#include "library/LibraryHost.h"
#include "tests/StubProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zeltvesk::test
{
// Stands in for the processor: remembers what the preset store asked of it.
struct FakeLibraryHost : LibraryHost
{
    bool isStandalone() const noexcept override { return standalone; }
    float getTempo() const noexcept override { return tempo; }
    void setTempo(float bpm) noexcept override
    {
        tempo = bpm;
        parametersChanged = true;
    }
    int32_t getChaosType() const noexcept override { return chaosType; }
    void setChaosType(int32_t type) noexcept override
    {
        chaosType = type;
        parametersChanged = true;
    }
    void requestAllNotesOff() noexcept override { allNotesOffRequested = true; }
    void currentPresetChanged() override { ++presetChanges; }

    bool standalone = false;
    float tempo = 120.0f;
    int32_t chaosType = 0;
    bool parametersChanged = false;
    bool allNotesOffRequested = false;
    int presetChanges = 0;
};

// The system's parameter tree on a processor that does nothing, with a fake host beside it.
struct LibraryTestRig
{
    StubProcessor processor;
    juce::AudioProcessorValueTreeState parameters { processor, nullptr, "CorvaneZeltVesk", createParameterLayout() };
    FakeLibraryHost host;
};
}
