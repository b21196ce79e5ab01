#pragma once

#include <juce_core/juce_core.h>

// The one vocabulary of parameter ids, voice names, choice labels and the names stored files
// use for them.
namespace ParameterIds
{
inline constexpr const char* topographicX = "topographic_x";
inline constexpr const char* topographicY = "topographic_y";
inline constexpr const char* noteDuration = "note_duration";
inline constexpr const char* linearGrid = "linear_grid";

// Per-voice ids are a voice prefix plus one of these suffixes.
inline constexpr const char* chaos = "chaos";
inline constexpr const char* engineProbability = "engine_probability";
inline constexpr const char* euclideanSteps = "euclidean_steps";
inline constexpr const char* euclideanPulses = "euclidean_pulses";
inline constexpr const char* euclideanStart = "euclidean_start";
inline constexpr const char* swing = "swing";
inline constexpr const char* shift = "shift";
inline constexpr const char* humanize = "humanize";
inline constexpr const char* clockRatio = "clock_ratio";
inline constexpr const char* probabilityPre = "probability_pre";
inline constexpr const char* probabilityPost = "probability_post";
inline constexpr const char* velValue = "vel_value";
inline constexpr const char* velRandomize = "vel_randomize";
inline constexpr const char* note = "note";

inline constexpr const char* voicePrefixes[3] { "bd_", "sn_", "hh_" };
// The densities and linear priorities put the voice last.
inline constexpr const char* densityIds[3] { "density_bd", "density_sd", "density_hh" };
inline constexpr const char* linearPriorityPrefix = "linear_priority";
inline constexpr const char* linearPriorityIds[3] { "linear_priority_bd", "linear_priority_sn", "linear_priority_hh" };
inline constexpr const char* benderSliderIds[5] { "accent_bender_slider_1n", "accent_bender_slider_2n",
                                                  "accent_bender_slider_4n", "accent_bender_slider_4nt",
                                                  "accent_bender_slider_8n" };
inline constexpr const char* noteIds[3] { "bd_note", "sn_note", "hh_note" };

// Names and labels; kit-mapping files and the host state name the voices by their keys.
inline constexpr const char* voiceLabels[3] { "BD", "SN", "HH" };
inline constexpr const char* voiceKeys[3] { "bd", "sn", "hh" };
inline constexpr const char* benderNames[5] { "Bender 1n", "Bender 2n", "Bender 4n", "Bender 4nt", "Bender 8n" };
inline constexpr const char* noteDurationLabels[5] { "4n", "8n", "16n", "32n", "64n" };
inline constexpr const char* linearGridLabels[6] { "64n", "32n", "16n", "8n", "4n", "MIN" };
inline constexpr const char* linearPriorityLabels[3] { "Priority 1", "Priority 2", "Priority 3" };

// How preset files write the choices; the full edition's files know six priority levels.
inline constexpr const char* noteDurationFileNames[5] { "4N", "8N", "16N", "32N", "64N" };
inline constexpr const char* linearGridFileNames[6] { "64N", "32N", "16N", "8N", "4N", "MIN" };
inline constexpr const char* linearPriorityFileNames[6] { "PRIORITY 1", "PRIORITY 2", "PRIORITY 3",
                                                          "PRIORITY 4", "PRIORITY 5", "PRIORITY 6" };

// The chaos type: not a parameter, but stored beside them by its name (index ChaosType).
inline constexpr const char* chaosTypeId = "chaos_type";
inline constexpr const char* chaosTypeNames[2] { "ZELT", "HARDWARE" };

// Stored entries that are no parameters of this system.
inline constexpr const char* beatMonitor = "beat_monitor";

inline juce::String voice(int v, const char* suffix) { return juce::String(voicePrefixes[v]) + suffix; }
}
