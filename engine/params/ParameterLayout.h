#pragma once

#include "engine/params/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <unordered_map>

// The 57 parameters in their fixed order; each one's 1-based position is its version hint.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Parameter id -> the id preset files use for it (55 pairs, some for parameters of the full
// edition that this system only translates).
extern const std::unordered_map<std::string, std::string> legacyParameterAliases;

// "bd_note", "sn_note", "hh_note".
extern const juce::StringArray noteParameterIds;

juce::String getPresetParameterId(const juce::String& parameterId);
juce::String getCurrentParameterId(const juce::String& presetFileId);
