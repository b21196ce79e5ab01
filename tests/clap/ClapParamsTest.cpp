/*
 * Checks a loaded plug-in's CLAP parameter and state functions against a hand-written table of 57
 * parameters. The table gives each parameter's id, name, kind, range and default in the order the
 * plug-in must list them, and several tests walk it to compare info, text conversion and saved
 * state. The fixture builds a fresh plug-in instance on a ClapTestHost for each test, and
 * hostIdFor turns the table's text ids into CLAP ids. Values reach the plug-in through the
 * instance, through events in flush and process, or through memory streams that move a limited
 * number of bytes per call.
 */
#include "tests/clap/ClapInstance.h"

#include <cmath>
#include <cstring>

namespace zeltvesk::clap::test
{
namespace
{
// The kind decides the flags expected in the parameter info, how densely sampleValues covers the
// range, how the shown text is checked and which value the state test writes.
enum class Kind
{
    Int,
    Float,
    Choice
};

struct ExpectedParameter
{
    std::string id;
    std::string name;
    Kind kind;
    double min, max, step, def;
    // Filled only for Choice, where the parameter's value is the index into it, so max has to be
    // labels.size() - 1.
    std::vector<std::string> labels;
};

// The position is the value: "-" sits at index 11, the default, and "x10" at 22, the end of the
// range. Inserting an entry shifts the meaning of each later value.
const std::vector<std::string> clockRatios { "/10",  "/9", "/8",   "/7", "/6",   "/5", "/4",   "/3",
                                             "/2.5", "/2", "/1.5", "-",  "x1.5", "x2", "x2.5", "x3",
                                             "x4",   "x5", "x6",   "x7", "x8",   "x9", "x10" };

// Row i must describe the parameter that the plug-in reports at index i, so the order of the calls
// below is part of what is tested. A new parameter needs its row at the matching place and new
// totals in InfoMatchesTheParameterTable.
std::vector<ExpectedParameter> expectedParameters()
{
    const char* prefixes[3] { "bd_", "sn_", "hh_" };
    const char* labels[3] { "BD", "SN", "HH" };
    std::vector<ExpectedParameter> table;
    // Adds three rows in the order BD, SN, HH, joining prefix to stem and label to suffix: "chaos"
    // and " Chaos" give bd_chaos with the name "BD Chaos", and so on. The suffix has to bring its
    // own leading space.
    auto perVoice = [&](const std::string& stem, const std::string& suffix, Kind kind, double min, double max,
                        double step, double def, std::vector<std::string> choices = {}) {
        for (int v = 0; v < 3; ++v)
            table.push_back({ prefixes[v] + stem, labels[v] + suffix, kind, min, max, step, def, choices });
    };

    table.push_back({ "topographic_x", "Map X", Kind::Int, 0, 255, 1, 45, {} });
    table.push_back({ "topographic_y", "Map Y", Kind::Int, 0, 255, 1, 220, {} });
    // These ids put the voice last and call the snare "sd" instead of "sn", so perVoice cannot
    // build them.
    const char* densityIds[3] { "density_bd", "density_sd", "density_hh" };
    for (int v = 0; v < 3; ++v)
        table.push_back({ densityIds[v], labels[v] + std::string(" Density"), Kind::Int, 0, 255, 1, 0, {} });
    perVoice("chaos", " Chaos", Kind::Int, 0, 127, 1, 0);
    perVoice("engine_probability", " Blend", Kind::Float, 0, 1, 0.01, 0);
    perVoice("euclidean_steps", " Steps", Kind::Int, 2, 32, 1, 16);
    perVoice("euclidean_pulses", " Pulses", Kind::Int, 0, 32, 1, 4);
    perVoice("euclidean_start", " Start On", Kind::Int, 1, 32, 1, 1);
    perVoice("swing", " Swing", Kind::Float, -99, 99, 0.1, 0);
    perVoice("shift", " Shift", Kind::Float, 0, 126, 0.1, 63);
    perVoice("humanize", " Humanize", Kind::Float, 0, 127, 0.1, 0);
    perVoice("clock_ratio", " Clock Ratio", Kind::Choice, 0, 22, 1, 11, clockRatios);
    perVoice("probability_pre", " Probability Pre", Kind::Float, 0, 100, 1, 100);
    const char* priorityIds[3] { "linear_priority_bd", "linear_priority_sn", "linear_priority_hh" };
    for (int v = 0; v < 3; ++v)
        table.push_back({ priorityIds[v],
                          labels[v] + std::string(" Linear Drumming"),
                          Kind::Choice,
                          0,
                          2,
                          1,
                          0,
                          { "Priority 1", "Priority 2", "Priority 3" } });
    perVoice("probability_post", " Probability Post", Kind::Float, 0, 100, 1, 100);
    perVoice("vel_value", " Velocity", Kind::Int, 0, 127, 1, 120);
    perVoice("vel_randomize", " Velocity Random", Kind::Float, 0, 100, 0.01, 0);
    for (const auto* n : { "1n", "2n", "4n", "4nt", "8n" })
        table.push_back(
            { std::string("accent_bender_slider_") + n, std::string("Bender ") + n, Kind::Float, -1, 1, 0.01, 0, {} });
    // The General MIDI notes for bass drum, snare and closed hi-hat. The process tests pick out
    // the bass drum by its default of 36.
    const double notes[3] { 36, 38, 42 };
    for (int v = 0; v < 3; ++v)
        table.push_back({ prefixes[v] + std::string("note"),
                          labels[v] + std::string(" MIDI Note"),
                          Kind::Int,
                          0,
                          127,
                          1,
                          notes[v],
                          {} });
    table.push_back({ "note_duration", "Note Length", Kind::Choice, 0, 4, 1, 2, { "4n", "8n", "16n", "32n", "64n" } });
    table.push_back(
        { "linear_grid", "Linear Grid", Kind::Choice, 0, 5, 1, 2, { "64n", "32n", "16n", "8n", "4n", "MIN" } });
    return table;
}

// Values worth a round trip: every value of a stepped parameter, a spread of steps otherwise,
// the default and, below zero, a negative fraction such as -1.1.
std::vector<double> sampleValues(const ExpectedParameter& p)
{
    std::vector<double> values;
    // A step such as 0.1 has no exact binary form, so the quotient can land just beside the whole
    // number. Rounding keeps the last step, which truncation could lose.
    const auto steps = static_cast<int>(std::lround((p.max - p.min) / p.step));
    // For swing, 198 / 0.1 is 1980 steps and 1980 / 37 gives a stride of 53, so the loop yields 38
    // values. The lower bound of 1 matters for a range with fewer than 37 steps, where a stride of
    // 0 would never end the loop.
    const int stride = p.kind == Kind::Float ? std::max(1, steps / 37) : 1;
    for (int i = 0; i <= steps; i += stride)
        values.push_back(p.min + i * p.step);
    // The stride can step over the end: for swing the last index is 1961, not 1980. Where the loop
    // did reach max or the default, that value is merely tried twice.
    values.push_back(p.max);
    values.push_back(p.def);
    if (p.min < 0.0)
        values.push_back(-11.0 * p.step);
    return values;
}

std::string text(const clap_plugin_t* plugin, const clap_plugin_params_t* params, clap_id id, double value)
{
    char buffer[CLAP_NAME_SIZE];
    // With '#' everywhere, a zero byte in the buffer can only have come from value_to_text, so the
    // returned string ends where the plug-in ended it.
    std::memset(buffer, '#', sizeof(buffer));
    if (! params->value_to_text(plugin, id, value, buffer, sizeof(buffer)))
        return "<failed>";
    return buffer;
}

class ClapParamsTest : public ClapFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first because the instance is built from its library. A failed
        // ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use plugin and
        // params without checking them again.
        ClapFixture::SetUp();
        instance = std::make_unique<ClapInstance>(library, host);
        ASSERT_TRUE(instance->initialised());
        plugin = instance->get();
        params = instance->params();
        ASSERT_NE(params, nullptr);
    }

    void TearDown() override
    {
        // The instance was built on the fixture's library, so it has to go before the base class
        // tears down. From here on plugin and params dangle.
        instance.reset();
        ClapFixture::TearDown();
    }

    // The stream accepts at most chunk bytes per call, so save has to go on writing until
    // everything is out. A failed save marks the test as failed but still returns the bytes that
    // arrived.
    std::vector<uint8_t> saveState(size_t chunk)
    {
        MemoryOStream out(chunk);
        EXPECT_TRUE(extension<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->save(plugin, &out.stream));
        return out.data;
    }

    // Hands the bytes back at most chunk at a time and passes on load's result, so a test can
    // expect a refusal as well as a success.
    bool loadState(std::vector<uint8_t> bytes, size_t chunk)
    {
        MemoryIStream in(std::move(bytes), chunk);
        return extension<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->load(plugin, &in.stream);
    }

    ClapTestHost host;
    std::unique_ptr<ClapInstance> instance;
    // Both pointers are borrowed from instance and stay null until SetUp has filled them.
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
};

TEST_F(ClapParamsTest, InfoMatchesTheParameterTable)
{
    const auto table = expectedParameters();
    // The total is 2 map axes, 3 densities, 13 perVoice calls of 3 rows, 3 priorities, 5 benders,
    // 3 notes and 2 closing choices.
    ASSERT_EQ(table.size(), 57u);
    ASSERT_EQ(params->count(plugin), 57u);

    for (uint32_t i = 0; i < table.size(); ++i)
    {
        const auto& expected = table[i];
        SCOPED_TRACE(expected.id);
        clap_param_info_t info {};
        ASSERT_TRUE(params->get_info(plugin, i, &info));
        EXPECT_EQ(info.id, hostIdFor(expected.id));
        EXPECT_NE(info.id, CLAP_INVALID_ID);
        EXPECT_STREQ(info.name, expected.name.c_str());
        EXPECT_EQ(info.module[0], '\0');
        EXPECT_DOUBLE_EQ(info.min_value, expected.min);
        EXPECT_DOUBLE_EQ(info.max_value, expected.max);
        EXPECT_NEAR(info.default_value, expected.def, 1e-6);

        // The flags are compared as a whole, so a surplus bit fails as well as a missing one.
        // Float expects the automatable flag alone.
        uint32_t flags = CLAP_PARAM_IS_AUTOMATABLE;
        if (expected.kind == Kind::Int)
            flags |= CLAP_PARAM_IS_STEPPED;
        if (expected.kind == Kind::Choice)
            flags |= CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
        EXPECT_EQ(info.flags, flags);

        // No parameter in the table defaults to -1, so a get_value that returns true without
        // writing is noticed.
        double value = -1.0;
        ASSERT_TRUE(params->get_value(plugin, info.id, &value));
        EXPECT_NEAR(value, expected.def, 1e-6);
    }
    clap_param_info_t info {};
    // Valid indices run from 0 to 56, so 57 is the first one past the end.
    EXPECT_FALSE(params->get_info(plugin, 57, &info));
}

TEST_F(ClapParamsTest, ValueTextRoundTrips)
{
    for (const auto& p : expectedParameters())
    {
        SCOPED_TRACE(p.id);
        const auto id = hostIdFor(p.id);
        for (const auto value : sampleValues(p))
        {
            const auto shown = text(plugin, params, id, value);
            // Choice values are whole numbers from 0, so the cast gives the label's index. Float
            // text has no expected form here; it only has to parse back to the value.
            if (p.kind == Kind::Choice)
                EXPECT_EQ(shown, p.labels[static_cast<size_t>(value)]);
            else if (p.kind == Kind::Int)
                EXPECT_EQ(shown, std::to_string(static_cast<int>(value)));

            // This start value lies outside every range in the table, so it cannot pass for a
            // parsed result.
            double parsed = -12345.0;
            ASSERT_TRUE(params->text_to_value(plugin, id, shown.c_str(), &parsed)) << shown;
            // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-9 for
            // 0.5, but 9.9e-8 for 99.
            EXPECT_NEAR(parsed, value, 1e-9 * std::max(1.0, std::abs(value))) << shown;
        }
    }
}

TEST_F(ClapParamsTest, BadIdsTextsAndBuffersAreRefused)
{
    const auto unknown = hostIdFor("no_such_parameter");
    double value = 0.0;
    char buffer[16];
    EXPECT_FALSE(params->get_value(plugin, unknown, &value));
    EXPECT_FALSE(params->value_to_text(plugin, unknown, 1.0, buffer, sizeof(buffer)));
    EXPECT_FALSE(params->text_to_value(plugin, unknown, "1", &value));
    EXPECT_FALSE(params->text_to_value(plugin, hostIdFor("note_duration"), "5n", &value));
    EXPECT_FALSE(params->text_to_value(plugin, hostIdFor("bd_chaos"), "lots", &value));
    EXPECT_FALSE(params->value_to_text(plugin, hostIdFor("bd_chaos"), std::nan(""), buffer, sizeof(buffer)));

    // A short buffer gets a terminated prefix, never an overrun.
    std::memset(buffer, '#', sizeof(buffer));
    // Choice 0 reads "Priority 1". A capacity of 4 leaves room for three characters and the
    // terminator, so index 4 must keep its '#'.
    ASSERT_TRUE(params->value_to_text(plugin, hostIdFor("linear_priority_bd"), 0.0, buffer, 4));
    EXPECT_STREQ(buffer, "Pri");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_FALSE(params->value_to_text(plugin, hostIdFor("linear_priority_bd"), 0.0, buffer, 0));
}

TEST_F(ClapParamsTest, HostChangesApplyInProcessAndFlushWithoutEcho)
{
    // Inactive: through flush on the main thread; out-of-range values are held to the range.
    EXPECT_TRUE(instance->setParameter("bd_chaos", 100.0));
    EventList in, out;
    in.add(makeParamValue(hostIdFor("hh_chaos"), 1000.0));
    // NaN compares false with both ends of a range, so a plain clamp would not catch it; sn_chaos
    // has to stay at its default of 0. The unknown id that follows must not disturb the other
    // events.
    in.add(makeParamValue(hostIdFor("sn_chaos"), std::nan("")));
    in.add(makeParamValue(hostIdFor("no_such_parameter"), 3.0));
    params->flush(plugin, in.input(), out.output());
    EXPECT_EQ(instance->parameter("hh_chaos"), 127.0);
    EXPECT_EQ(instance->parameter("sn_chaos"), 0.0);

    ASSERT_TRUE(instance->activate(48000.0, 256));
    in.clear();
    out.clear();
    in.add(makeParamValue(hostIdFor("bd_clock_ratio"), 15.0));
    in.add(makeParamValue(hostIdFor("bd_swing"), 12.3));
    ASSERT_EQ(instance->process(256, nullptr, in, out), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(instance->parameter("bd_clock_ratio"), 15.0);
    EXPECT_NEAR(instance->parameter("bd_swing"), 12.3, 1e-4);

    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NE(out.at(i)->type, CLAP_EVENT_PARAM_VALUE) << "a host change came back to the host";
}

TEST_F(ClapParamsTest, StateRoundTripsEveryParameterThroughPartialStreams)
{
    const auto defaults = saveState(7);
    ASSERT_FALSE(defaults.empty());

    const auto table = expectedParameters();
    // Float parameters stop one step short of max because the two probabilities have max as their
    // default: 100 would look the same before and after a load, while 99 does not.
    for (const auto& p : table)
        instance->setParameter(p.id, p.kind == Kind::Float ? p.max - p.step : p.max);
    const auto changed = saveState(4096);
    ASSERT_FALSE(changed.empty());

    ASSERT_TRUE(loadState(defaults, 5));
    for (const auto& p : table)
        EXPECT_NEAR(instance->parameter(p.id), p.def, 1e-4) << p.id;

    // Taken after setParameter and the first load, so only requests made during the second load
    // count.
    const auto flushesBefore = host.flushRequests;
    ASSERT_TRUE(loadState(changed, 1));
    for (const auto& p : table)
        EXPECT_NEAR(instance->parameter(p.id), p.kind == Kind::Float ? p.max - p.step : p.max, 1e-4) << p.id;

    // The host loaded these values and reads them itself: none is echoed back as a change.
    EXPECT_EQ(host.flushRequests, flushesBefore);
    EventList in, out;
    params->flush(plugin, in.input(), out.output());
    EXPECT_EQ(out.size(), 0u);
}

TEST_F(ClapParamsTest, EmptyOrFailingStreamsLoadNothing)
{
    EXPECT_FALSE(loadState({}, 16));

    // The callback ignores its stream argument, so a null context is enough. A CLAP stream reports
    // an error as -1, while the empty vector above yields 0, the end of the data, on the first
    // read.
    clap_istream_t failing { nullptr, [](const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; } };
    EXPECT_FALSE(extension<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->load(plugin, &failing));

    clap_ostream_t full { nullptr, [](const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; } };
    // Saving to a working stream succeeds first, so the refusal below comes from the stream and
    // not from the state.
    ASSERT_FALSE(saveState(64).empty());
    EXPECT_FALSE(extension<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->save(plugin, &full));
}
}
}
