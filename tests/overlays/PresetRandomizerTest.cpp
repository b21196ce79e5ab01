/*
 * Checks how the preset menu adapter mixes values from several stored presets into the processor's
 * parameters. Each test writes small preset files under the data root, rescans so that presets()
 * lists them, and runs the adapter with a seeded generator, so the draw repeats and exact values
 * can be expected. Results are read back from the processor in real units, next to the adapter's
 * current name and modified flag.
 */
#include "engine/params/ClockRatio.h"
#include "overlays/PresetMenuAdapter.h"
#include "tests/overlays/BrowserFixture.h"

namespace
{
using zeltvesk::test::param;
using zeltvesk::test::presetText;

struct PresetRandomizerTest : zeltvesk::test::BrowserFixture
{
    void SetUp() override
    {
        // The base set-up runs first because the adapter is built from presets() and dataRoot,
        // which belong to the base fixture.
        BrowserFixture::SetUp();
        adapter =
            std::make_unique<PresetMenuAdapter>(presets(), dataRoot.getChildFile("Config/favorites_presets.json"));
    }

    juce::RangedAudioParameter& parameter(const juce::String& id) { return *processor->parameters.getParameter(id); }
    float value(const juce::String& id) { return parameter(id).convertFrom0to1(parameter(id).getValue()); }
    void set(const juce::String& id, float real)
    {
        // The host call takes a normalised value from 0 to 1, so the real one is converted first;
        // value() makes the opposite trip.
        parameter(id).setValueNotifyingHost(parameter(id).convertTo0to1(real));
    }

    void randomizeWithSeed(juce::int64 seed)
    {
        // A new generator per call makes two calls with the same seed draw the same sequence.
        juce::Random random(seed);
        adapter->randomizeWith(random);
    }

    std::unique_ptr<PresetMenuAdapter> adapter;
};

// Integer parameters that can hold the five values 10 to 14, in the processor's order.
const std::vector<juce::String> markerIds { "topographic_x", "topographic_y", "density_bd", "density_sd",
                                            "density_hh",    "bd_chaos",      "sn_chaos",   "hh_chaos" };
}

TEST_F(PresetRandomizerTest, MashesUpTheDrawnPresetsReproducibly)
{
    for (int k = 0; k < 5; ++k)
    {
        // Preset k holds 10 + k in every marker parameter, so a value read back names its source:
        // 13 can only come from p3.
        juce::String body;
        for (const auto& id : markerIds)
            body << param(id, juce::String(10 + k));
        write("Presets/User/p" + juce::String(k) + ".xml", presetText(body));
    }
    presets().rescanPresets();
    ASSERT_TRUE(adapter->loadItem("p0", {}));
    ASSERT_EQ(presets().entries.size(), 5u);

    // Seed 42 keeps p0, p3, p4, p2, p2: p1 contributes nothing.
    randomizeWithSeed(42);
    EXPECT_EQ(value("topographic_x"), 14.0f);
    EXPECT_EQ(value("topographic_y"), 13.0f);
    EXPECT_EQ(value("density_bd"), 12.0f);
    std::vector<float> first;
    for (const auto& id : markerIds)
    {
        EXPECT_NE(value(id), 11.0f) << id;
        first.push_back(value(id));
    }
    // The mix belongs to no single preset, so the name p0 loaded above is gone.
    EXPECT_EQ(adapter->getCurrentName(), "");
    EXPECT_TRUE(adapter->isCurrentModified());

    // Zeroing the markers first means the second run has to write each of them again; values left
    // over from the first run would match by themselves.
    for (const auto& id : markerIds)
        set(id, 0.0f);
    randomizeWithSeed(42);
    for (size_t i = 0; i < markerIds.size(); ++i)
        EXPECT_EQ(value(markerIds[i]), first[i]) << markerIds[i];
}

TEST_F(PresetRandomizerTest, ConvertsEachValueAsItsParameterReadsIt)
{
    const auto x2 = juce::String(ClockRatio::fromName("x2"));
    struct Case
    {
        const char* what;
        juce::String body, id;
        float before, after;
    };
    // Where before equals after, the preset's text must leave the parameter alone.
    const std::vector<Case> cases {
        { "old id", param("map_x", "77"), "topographic_x", 45.0f, 77.0f },
        { "ratio by name", param("bd_clock_ratio", "x2"), "bd_clock_ratio", 0.0f, x2.getFloatValue() },
        { "ratio by index", param("bd_clock_ratio", x2), "bd_clock_ratio", 0.0f, x2.getFloatValue() },
        { "unknown ratio", param("bd_clock_ratio", "x999"), "bd_clock_ratio", 3.0f, 3.0f },
        { "priority above the range", param("linear_priority_bd", "PRIORITY 5"), "linear_priority_bd", 0.0f, 2.0f },
        { "swing clamped", param("bd_swing", "150"), "bd_swing", 5.0f, 99.0f },
        { "not a number", param("bd_swing", "nan"), "bd_swing", 5.0f, 5.0f },
        { "missing PARAM", param("bd_shift", "10"), "bd_swing", 5.0f, 5.0f },
        { "note", param("bd_note", "60"), "bd_note", 36.0f, 36.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        presets().entries.clear();
        dataRoot.getChildFile("Presets/User").deleteRecursively();
        write("Presets/User/only.xml", presetText(c.body + param("chaos_type", "HARDWARE")));
        presets().rescanPresets();
        set(c.id, c.before);
        // The preset also carries a chaos_type, which randomizing must not apply: the shared
        // setting has to keep this 0.
        processor->getSharedSettings().chaosType.store(0);

        randomizeWithSeed(7);
        EXPECT_EQ(value(c.id), c.after);
        EXPECT_EQ(processor->getSharedSettings().chaosType.load(), 0);
    }
}

TEST_F(PresetRandomizerTest, ChangesNothingWhenNoFileParses)
{
    write("Presets/User/Good.xml", presetText(param("topographic_x", "99")));
    write("Presets/User/Broken.xml", "<CorvaneZeltVesk");
    presets().rescanPresets();
    ASSERT_TRUE(adapter->loadItem("Good", {}));
    set("topographic_x", 5.0f);
    // No rescan follows, so the entry for Good stays listed while its file is gone, and Broken.xml
    // is cut off inside its first tag.
    dataRoot.getChildFile("Presets/User/Good.xml").deleteFile();

    randomizeWithSeed(1);
    EXPECT_EQ(value("topographic_x"), 5.0f);
    EXPECT_EQ(adapter->getCurrentName(), "Good");
    EXPECT_FALSE(adapter->isCurrentModified());

    // An empty library is a no-op as well.
    presets().entries.clear();
    adapter->randomize();
    EXPECT_EQ(adapter->getCurrentName(), "Good");
}
