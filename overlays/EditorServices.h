#pragma once

#include "core/bindings/update/UpdateCheck.h"
#include "engine/MidiOutputControl.h"
#include "engine/SharedSettings.h"
#include "library/MidiMappingManager.h"
#include "library/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// What an overlay may reach, built by the editor (the only one that sees the processor).
struct EditorServices
{
    juce::AudioProcessorValueTreeState& parameters;
    SharedSettings& settings;
    PresetManager& presetManager;
    MidiMappingManager& midiMappingManager;
    MidiOutputControl& midiOutput;
    std::function<core::bindings::update::UpdateCheck*()> getUpdateCheck; // created on first request
    juce::ApplicationProperties& processorSettings;                       // the standalone settings file; save at once
    bool standalone;
    std::atomic<bool>& parametersChanged; // raised so the engines pick up tempo and chaos type
};
