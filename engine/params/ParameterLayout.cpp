/*
 * Builds the plug-in's parameter list and translates parameter ids to and from the names used in
 * preset files. A Builder appends parameters one at a time and numbers them as it goes, so the
 * order of the calls in createParameterLayout is part of the result. The translation rests on one
 * table: getPresetParameterId looks it up directly, and getCurrentParameterId uses a reversed copy
 * made on its first call. An id that the table doesn't list passes through unchanged in both
 * directions.
 */
#include "engine/params/ParameterLayout.h"

#include "engine/params/ClockRatio.h"

#include <memory>

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Collects parameters and gives each the next version hint. Every add method raises the same
// counter, so mixing ints, floats and choices still yields one unbroken sequence.
struct Builder
{
    Layout layout;
    // Last hint handed out. It is raised before use, so the first parameter gets 1 and no
    // parameter is ever registered with hint 0.
    int hint = 0;

    // Both bounds are inclusive, and def must lie between them. The layout takes ownership of the
    // new parameter.
    void addInt(const juce::String& id, const juce::String& name, int lo, int hi, int def)
    {
        layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID { id, ++hint }, name, lo, hi, def));
    }

    // Values snap to multiples of step counted from lo: with lo 0 and step 0.01, 0.256 becomes
    // 0.26.
    void addFloat(const juce::String& id, const juce::String& name, float lo, float hi, float step, float def)
    {
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID { id, ++hint }, name,
                                                               juce::NormalisableRange<float>(lo, hi, step), def));
    }

    // def is a zero-based index into labels, not a value, so reordering the labels changes which
    // choice is the default.
    void addChoice(const juce::String& id, const juce::String& name, const juce::StringArray& labels, int def)
    {
        layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID { id, ++hint }, name, labels, def));
    }

    // One parameter per voice: id = prefix + stem, name = voice label + suffix.
    template <typename Add>
    void perVoice(const char* stem, const char* suffix, Add add)
    {
        // Voices are added in index order and take three consecutive hints. The first perVoice
        // call below follows five parameters, so its voices get hints 6, 7 and 8.
        for (int v = 0; v < 3; ++v)
            add(ParameterIds::voice(v, stem), juce::String(ParameterIds::voiceLabels[v]) + suffix);
    }
};

// Asks ClockRatio for its display names in index order, so a choice index in the parameter is also
// a ClockRatio index.
juce::StringArray clockRatioLabels()
{
    juce::StringArray labels;
    for (int i = 0; i < ClockRatio::count; ++i)
        labels.add(ClockRatio::getDisplayName(i));
    return labels;
}
}

// Inserting, removing or moving a line here shifts the hint of everything after it. JUCE uses
// these hints to order Audio Unit parameters, so such a change can disturb what hosts have saved.
Layout createParameterLayout()
{
    using namespace ParameterIds;
    Builder b;

    b.addInt(topographicX, "Map X", 0, 255, 45);
    b.addInt(topographicY, "Map Y", 0, 255, 220);
    // These ids come from a table because perVoice can't form them: the alias keys below put the
    // voice last, as in density_bd, while perVoice puts it first.
    for (int v = 0; v < 3; ++v)
        b.addInt(densityIds[v], juce::String(voiceLabels[v]) + " Density", 0, 255, 0);
    b.perVoice(chaos, " Chaos", [&](auto id, auto name) { b.addInt(id, name, 0, 127, 0); });
    b.perVoice(engineProbability, " Blend", [&](auto id, auto name) { b.addFloat(id, name, 0.0f, 1.0f, 0.01f, 0.0f); });
    b.perVoice(euclideanSteps, " Steps", [&](auto id, auto name) { b.addInt(id, name, 2, 32, 16); });
    // The ranges of Steps and Pulses are independent. 32 pulses with 2 steps is a valid
    // combination of parameter values, so readers of the two must cope with pulses exceeding
    // steps.
    b.perVoice(euclideanPulses, " Pulses", [&](auto id, auto name) { b.addInt(id, name, 0, 32, 4); });
    b.perVoice(euclideanStart, " Start On", [&](auto id, auto name) { b.addInt(id, name, 1, 32, 1); });
    b.perVoice(swing, " Swing", [&](auto id, auto name) { b.addFloat(id, name, -99.0f, 99.0f, 0.1f, 0.0f); });
    // The default 63 is the middle of the range 0 to 126, leaving equal room on either side.
    b.perVoice(shift, " Shift", [&](auto id, auto name) { b.addFloat(id, name, 0.0f, 126.0f, 0.1f, 63.0f); });
    b.perVoice(humanize, " Humanize", [&](auto id, auto name) { b.addFloat(id, name, 0.0f, 127.0f, 0.1f, 0.0f); });
    // Built once and captured by reference, so the three voices share the same label list. Index
    // 11 must exist in it.
    const auto ratios = clockRatioLabels();
    b.perVoice(clockRatio, " Clock Ratio", [&](auto id, auto name) { b.addChoice(id, name, ratios, 11); });
    b.perVoice(probabilityPre, " Probability Pre",
               [&](auto id, auto name) { b.addFloat(id, name, 0.0f, 100.0f, 1.0f, 100.0f); });
    // Sits between the two probability groups to keep its place in the numbering, with hints 36 to
    // 38.
    for (int v = 0; v < 3; ++v)
        b.addChoice(linearPriorityIds[v], juce::String(voiceLabels[v]) + " Linear Drumming",
                    juce::StringArray(linearPriorityLabels, 3), 0);
    b.perVoice(probabilityPost, " Probability Post",
               [&](auto id, auto name) { b.addFloat(id, name, 0.0f, 100.0f, 1.0f, 100.0f); });
    b.perVoice(velValue, " Velocity", [&](auto id, auto name) { b.addInt(id, name, 0, 127, 120); });
    b.perVoice(velRandomize, " Velocity Random",
               [&](auto id, auto name) { b.addFloat(id, name, 0.0f, 100.0f, 0.01f, 0.0f); });
    for (int i = 0; i < 5; ++i)
        b.addFloat(benderSliderIds[i], benderNames[i], -1.0f, 1.0f, 0.01f, 0.0f);
    // Indexed by voice, so this order must match noteIds and voiceLabels.
    const int defaultNotes[3] { 36, 38, 42 };
    for (int v = 0; v < 3; ++v)
        b.addInt(noteIds[v], juce::String(voiceLabels[v]) + " MIDI Note", 0, 127, defaultNotes[v]);
    // The counts 5 and 6 must not exceed the lengths of the label arrays, because StringArray
    // reads exactly that many pointers. Default 2 selects the third label.
    b.addChoice(noteDuration, "Note Length", juce::StringArray(noteDurationLabels, 5), 2);
    b.addChoice(linearGrid, "Linear Grid", juce::StringArray(linearGridLabels, 6), 2);

    // A layout can only be moved, and a member of a local object isn't moved implicitly on return,
    // so the explicit std::move is required.
    return std::move(b.layout);
}

// File ids must stay unique, because the reverse lookup keeps just one parameter id for each. No
// file id is also a key, so translating an id twice gives the same result as translating it once.
// The snare is sd in density_sd but sn elsewhere.
const std::unordered_map<std::string, std::string> legacyParameterAliases {
    { "topographic_x", "map_x" },
    { "topographic_y", "map_y" },
    { "density_bd", "bd_density" },
    { "density_sd", "sn_density" },
    { "density_hh", "hh_density" },
    { "bd_engine_probability", "bd_blend" },
    { "sn_engine_probability", "sn_blend" },
    { "hh_engine_probability", "hh_blend" },
    { "bd_euclidean_steps", "bd_steps" },
    { "sn_euclidean_steps", "sn_steps" },
    { "hh_euclidean_steps", "hh_steps" },
    { "bd_euclidean_pulses", "bd_pulses" },
    { "sn_euclidean_pulses", "sn_pulses" },
    { "hh_euclidean_pulses", "hh_pulses" },
    { "bd_euclidean_start", "bd_start" },
    { "sn_euclidean_start", "sn_start" },
    { "hh_euclidean_start", "hh_start" },
    { "bd_clock_ratio", "bd_clock" },
    { "sn_clock_ratio", "sn_clock" },
    { "hh_clock_ratio", "hh_clock" },
    { "bd_probability_pre", "bd_pre_prob" },
    { "sn_probability_pre", "sn_pre_prob" },
    { "hh_probability_pre", "hh_pre_prob" },
    { "bd_mute_pre", "bd_pre_mute" },
    { "sn_mute_pre", "sn_pre_mute" },
    { "hh_mute_pre", "hh_pre_mute" },
    { "bd_solo_pre", "bd_pre_solo" },
    { "sn_solo_pre", "sn_pre_solo" },
    { "hh_solo_pre", "hh_pre_solo" },
    { "linear_priority_bd", "bd_priority" },
    { "linear_priority_sn", "sn_priority" },
    { "linear_priority_hh", "hh_priority" },
    { "bd_probability_post", "bd_post_prob" },
    { "sn_probability_post", "sn_post_prob" },
    { "hh_probability_post", "hh_post_prob" },
    { "bd_solo_post", "bd_post_solo" },
    { "sn_solo_post", "sn_post_solo" },
    { "hh_solo_post", "hh_post_solo" },
    { "bd_mute_post", "bd_post_mute" },
    { "sn_mute_post", "sn_post_mute" },
    { "hh_mute_post", "hh_post_mute" },
    { "bd_vel_value", "bd_level" },
    { "sn_vel_value", "sn_level" },
    { "hh_vel_value", "hh_level" },
    { "bd_vel_randomize", "bd_level_rand" },
    { "sn_vel_randomize", "sn_level_rand" },
    { "hh_vel_randomize", "hh_level_rand" },
    { "accent_bender_instrument_bd", "bd_bender" },
    { "accent_bender_instrument_sn", "sn_bender" },
    { "accent_bender_instrument_hh", "hh_bender" },
    { "accent_bender_slider_1n", "bender_1n" },
    { "accent_bender_slider_2n", "bender_2n" },
    { "accent_bender_slider_4n", "bender_4n" },
    { "accent_bender_slider_4nt", "bender_4nt" },
    { "accent_bender_slider_8n", "bender_8n" },
};

const juce::StringArray noteParameterIds(ParameterIds::noteIds, 3);

// For example, bd_engine_probability becomes bd_blend.
juce::String getPresetParameterId(const juce::String& parameterId)
{
    const auto it = legacyParameterAliases.find(parameterId.toStdString());
    return it != legacyParameterAliases.end() ? juce::String(it->second) : parameterId;
}

// Turns bd_blend back into bd_engine_probability. An id that is already current isn't found among
// the file ids and comes back as it is, so both spellings are accepted.
juce::String getCurrentParameterId(const juce::String& presetFileId)
{
    // Built once, on the first call, and thread-safe as a local static. The first call must come
    // after the alias table is constructed, so not from a static initialiser in another source
    // file.
    static const auto inverse = [] {
        std::unordered_map<std::string, std::string> m;
        for (const auto& [id, fileId] : legacyParameterAliases)
            m.emplace(fileId, id);
        return m;
    }();
    const auto it = inverse.find(presetFileId.toStdString());
    return it != inverse.end() ? juce::String(it->second) : presetFileId;
}
