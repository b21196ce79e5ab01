#pragma once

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

namespace parameter_ids
{
// Per-voice ids: the prefix plus a stem, except densities and linear priorities.
inline const char* const voicePrefixes[3] { "bd_", "sn_", "hh_" };
inline const char* const densityIds[3] { "density_bd", "density_sd", "density_hh" };
inline const char* const linearPriorityIds[3] { "linear_priority_bd", "linear_priority_sn", "linear_priority_hh" };
inline const char* const benderSliderIds[5] { "accent_bender_slider_1n", "accent_bender_slider_2n",
                                               "accent_bender_slider_4n", "accent_bender_slider_4nt",
                                               "accent_bender_slider_8n" };

inline juce::String voiceId(int voice, const char* stem) { return juce::String(voicePrefixes[voice]) + stem; }
}
