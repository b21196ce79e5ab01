/*
 * Pins down the parameter set a freshly built processor exposes, along with the table that
 * translates its ids to and from the ids used in preset files. A table of expected rows is walked
 * in step with the processor's own parameter list, so position, id, name, version hint, type,
 * range and default are checked together. Further tests compare the choice labels with literal
 * lists and run the alias lookups in both directions. The expectations are written out here rather
 * than derived from the engine, so a deliberate change to the layout has to be repeated in this
 * code.
 */
#include "engine/params/ParameterLayout.h"
#include "engine/CorvaneZeltVeskProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// One expected parameter. For choice rows the range counts label indices, so hi is the number of
// labels minus one: the clock ratios have 23 labels and hi 22, and their default 11 selects "-".
struct Row
{
    const char* id;
    const char* name;
    char kind; // i int, f float, c choice
    // These are real values, not normalised ones. The step is compared for 'f' rows only.
    float lo, hi, step, def;
};

// The full layout in order; the 1-based position is the version hint.
const Row rows[] {
    { "topographic_x", "Map X", 'i', 0, 255, 1, 45 },
    { "topographic_y", "Map Y", 'i', 0, 255, 1, 220 },
    { "density_bd", "BD Density", 'i', 0, 255, 1, 0 },
    { "density_sd", "SN Density", 'i', 0, 255, 1, 0 },
    { "density_hh", "HH Density", 'i', 0, 255, 1, 0 },
    { "bd_chaos", "BD Chaos", 'i', 0, 127, 1, 0 },
    { "sn_chaos", "SN Chaos", 'i', 0, 127, 1, 0 },
    { "hh_chaos", "HH Chaos", 'i', 0, 127, 1, 0 },
    { "bd_engine_probability", "BD Blend", 'f', 0, 1, 0.01f, 0 },
    { "sn_engine_probability", "SN Blend", 'f', 0, 1, 0.01f, 0 },
    { "hh_engine_probability", "HH Blend", 'f', 0, 1, 0.01f, 0 },
    { "bd_euclidean_steps", "BD Steps", 'i', 2, 32, 1, 16 },
    { "sn_euclidean_steps", "SN Steps", 'i', 2, 32, 1, 16 },
    { "hh_euclidean_steps", "HH Steps", 'i', 2, 32, 1, 16 },
    { "bd_euclidean_pulses", "BD Pulses", 'i', 0, 32, 1, 4 },
    { "sn_euclidean_pulses", "SN Pulses", 'i', 0, 32, 1, 4 },
    { "hh_euclidean_pulses", "HH Pulses", 'i', 0, 32, 1, 4 },
    { "bd_euclidean_start", "BD Start On", 'i', 1, 32, 1, 1 },
    { "sn_euclidean_start", "SN Start On", 'i', 1, 32, 1, 1 },
    { "hh_euclidean_start", "HH Start On", 'i', 1, 32, 1, 1 },
    { "bd_swing", "BD Swing", 'f', -99, 99, 0.1f, 0 },
    { "sn_swing", "SN Swing", 'f', -99, 99, 0.1f, 0 },
    { "hh_swing", "HH Swing", 'f', -99, 99, 0.1f, 0 },
    { "bd_shift", "BD Shift", 'f', 0, 126, 0.1f, 63 },
    { "sn_shift", "SN Shift", 'f', 0, 126, 0.1f, 63 },
    { "hh_shift", "HH Shift", 'f', 0, 126, 0.1f, 63 },
    { "bd_humanize", "BD Humanize", 'f', 0, 127, 0.1f, 0 },
    { "sn_humanize", "SN Humanize", 'f', 0, 127, 0.1f, 0 },
    { "hh_humanize", "HH Humanize", 'f', 0, 127, 0.1f, 0 },
    { "bd_clock_ratio", "BD Clock Ratio", 'c', 0, 22, 1, 11 },
    { "sn_clock_ratio", "SN Clock Ratio", 'c', 0, 22, 1, 11 },
    { "hh_clock_ratio", "HH Clock Ratio", 'c', 0, 22, 1, 11 },
    { "bd_probability_pre", "BD Probability Pre", 'f', 0, 100, 1, 100 },
    { "sn_probability_pre", "SN Probability Pre", 'f', 0, 100, 1, 100 },
    { "hh_probability_pre", "HH Probability Pre", 'f', 0, 100, 1, 100 },
    { "linear_priority_bd", "BD Linear Drumming", 'c', 0, 2, 1, 0 },
    { "linear_priority_sn", "SN Linear Drumming", 'c', 0, 2, 1, 0 },
    { "linear_priority_hh", "HH Linear Drumming", 'c', 0, 2, 1, 0 },
    { "bd_probability_post", "BD Probability Post", 'f', 0, 100, 1, 100 },
    { "sn_probability_post", "SN Probability Post", 'f', 0, 100, 1, 100 },
    { "hh_probability_post", "HH Probability Post", 'f', 0, 100, 1, 100 },
    { "bd_vel_value", "BD Velocity", 'i', 0, 127, 1, 120 },
    { "sn_vel_value", "SN Velocity", 'i', 0, 127, 1, 120 },
    { "hh_vel_value", "HH Velocity", 'i', 0, 127, 1, 120 },
    { "bd_vel_randomize", "BD Velocity Random", 'f', 0, 100, 0.01f, 0 },
    { "sn_vel_randomize", "SN Velocity Random", 'f', 0, 100, 0.01f, 0 },
    { "hh_vel_randomize", "HH Velocity Random", 'f', 0, 100, 0.01f, 0 },
    { "accent_bender_slider_1n", "Bender 1n", 'f', -1, 1, 0.01f, 0 },
    { "accent_bender_slider_2n", "Bender 2n", 'f', -1, 1, 0.01f, 0 },
    { "accent_bender_slider_4n", "Bender 4n", 'f', -1, 1, 0.01f, 0 },
    { "accent_bender_slider_4nt", "Bender 4nt", 'f', -1, 1, 0.01f, 0 },
    { "accent_bender_slider_8n", "Bender 8n", 'f', -1, 1, 0.01f, 0 },
    { "bd_note", "BD MIDI Note", 'i', 0, 127, 1, 36 },
    { "sn_note", "SN MIDI Note", 'i', 0, 127, 1, 38 },
    { "hh_note", "HH MIDI Note", 'i', 0, 127, 1, 42 },
    { "note_duration", "Note Length", 'c', 0, 4, 1, 2 },
    { "linear_grid", "Linear Grid", 'c', 0, 5, 1, 2 },
};
}

// Checks rows and parameters by index, so inserting or moving a row also changes the expected
// version hint of each row after it. Adding a parameter means extending the table and raising both
// 57s below.
TEST(ParameterLayout, AllParametersInOrderWithRangesDefaultsAndVersionHints)
{
    CorvaneZeltVeskProcessor processor;
    const auto& params = processor.getParameters();
    // Has to stop the test on failure, because the loop indexes both lists up to 56.
    ASSERT_EQ(params.size(), 57);

    for (int i = 0; i < 57; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE(row.id);
        // The parameter list holds a base type without id, range or conversion, so the cast is
        // needed before anything else can be read. A null result ends the test instead of being
        // dereferenced.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), juce::String(row.id));
        // The argument is the greatest length allowed; 100 is longer than any name in the table,
        // so nothing is cut off.
        EXPECT_EQ(p->getName(100), juce::String(row.name));
        EXPECT_EQ(p->getVersionHint(), i + 1);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, row.lo);
        EXPECT_FLOAT_EQ(range.end, row.hi);
        EXPECT_FLOAT_EQ(range.skew, 1.0f);
        // The default is reported on the 0 to 1 scale and has to be converted back first. For
        // bd_swing, 0 in the range -99 to 99 is reported as 0.5 and converts to 0 again.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), row.def);

        switch (row.kind)
        {
            case 'i':
                EXPECT_NE(dynamic_cast<juce::AudioParameterInt*>(p), nullptr);
                break;
            case 'c':
                EXPECT_NE(dynamic_cast<juce::AudioParameterChoice*>(p), nullptr);
                break;
            // Kind 'f' lands here, as would a mistyped letter in the table.
            default:
                EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(p), nullptr);
                EXPECT_FLOAT_EQ(range.interval, row.step);
        }
    }
}

// Label order matters as much as the text, because a choice parameter's value is an index into
// this list. The table's default 2 for note_duration means "16n", and reordering the labels would
// give that index another meaning.
TEST(ParameterLayout, ChoiceLabels)
{
    CorvaneZeltVeskProcessor processor;
    // The id must name an existing choice parameter, since the cast result is dereferenced at
    // once.
    auto labels = [&](const char* id) {
        return dynamic_cast<juce::AudioParameterChoice*>(processor.parameters.getParameter(id))->choices;
    };
    EXPECT_EQ(labels("bd_clock_ratio"),
              juce::StringArray({ "/10",  "/9", "/8",   "/7", "/6", "/5", "/4", "/3", "/2.5", "/2", "/1.5", "-",
                                  "x1.5", "x2", "x2.5", "x3", "x4", "x5", "x6", "x7", "x8",   "x9", "x10" }));
    EXPECT_EQ(labels("linear_priority_sn"), juce::StringArray({ "Priority 1", "Priority 2", "Priority 3" }));
    EXPECT_EQ(labels("note_duration"), juce::StringArray({ "4n", "8n", "16n", "32n", "64n" }));
    EXPECT_EQ(labels("linear_grid"), juce::StringArray({ "64n", "32n", "16n", "8n", "4n", "MIN" }));
}

// Runs each table entry through both lookups, then a few literal pairs that would expose a wrong
// entry which is merely consistent with itself.
TEST(ParameterLayout, AliasesMapBothWaysOneToOne)
{
    EXPECT_EQ(legacyParameterAliases.size(), 55u);
    std::set<std::string> fileIds;
    for (const auto& [id, fileId] : legacyParameterAliases)
    {
        fileIds.insert(fileId);
        EXPECT_EQ(getPresetParameterId(id), juce::String(fileId));
        EXPECT_EQ(getCurrentParameterId(fileId), juce::String(id));
    }
    // A set drops duplicates, so 55 distinct file ids for 55 entries means no two parameters share
    // one. A shared id would make the way back ambiguous.
    EXPECT_EQ(fileIds.size(), 55u);

    // Covers renamed ids, ids that are the same on both sides, and an unknown id, which both
    // lookups hand back unchanged. hh_mute_post is mapped although it isn't one of the 57 rows
    // above.
    const std::pair<const char*, const char*> samples[] {
        { "topographic_x", "map_x" },         { "density_sd", "sn_density" },
        { "bd_vel_value", "bd_level" },       { "accent_bender_slider_4nt", "bender_4nt" },
        { "hh_mute_post", "hh_post_mute" },   { "bd_swing", "bd_swing" },
        { "note_duration", "note_duration" }, { "no_such_id", "no_such_id" },
    };
    for (const auto& [id, fileId] : samples)
    {
        EXPECT_EQ(getPresetParameterId(id), juce::String(fileId));
        EXPECT_EQ(getCurrentParameterId(fileId), juce::String(id));
    }
    // The lookup is case-sensitive: "MAP_X" doesn't match "map_x", so it's treated as unknown and
    // returned as it came.
    EXPECT_EQ(getCurrentParameterId("MAP_X"), juce::String("MAP_X"));
    EXPECT_EQ(noteParameterIds, juce::StringArray({ "bd_note", "sn_note", "hh_note" }));
}
