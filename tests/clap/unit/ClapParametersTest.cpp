/*
 * Checks how a processor's parameters become host parameters, and how changes made on the plug-in
 * side travel to the host. Each test builds a table from a processor with only integer parameters;
 * listeners then queue every change until sendQueuedEvents writes it to an output list. build must
 * succeed before any change is made, since the later tests rely on what it connected.
 */
#include "platform/clap/ClapParameters.h"
#include "tests/StubProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeltvesk::clap
{
namespace
{
class ParameterOnlyProcessor : public zeltvesk::test::StubProcessor
{
public:
    // Each id doubles as the display name; all parameters run from 0 to 10 and start at 3.
    explicit ParameterOnlyProcessor(const juce::StringArray& ids)
    {
        for (const auto& id : ids)
        {
            ints.push_back(new juce::AudioParameterInt(juce::ParameterID { id, 1 }, id, 0, 10, 3));
            addParameter(ints.back());
        }
    }

    // Not owned: addParameter hands ownership to the processor, so these pointers live as long as
    // it does.
    std::vector<juce::AudioParameterInt*> ints;
};

// Its list carries a pointer to the object itself, so a copied or moved Captured would still
// record into the old one.
struct Captured
{
    std::vector<std::vector<uint8_t>> events;
    // The sender's event need only last for the call, so all of its size bytes are copied,
    // including the part behind the header.
    clap_output_events_t list { this, [](const clap_output_events_t* l, const clap_event_header_t* e) {
                                   const auto* bytes = reinterpret_cast<const uint8_t*>(e);
                                   static_cast<Captured*>(l->ctx)->events.emplace_back(bytes, bytes + e->size);
                                   return true;
                               } };
    const clap_event_header_t* at(size_t i) const
    {
        return reinterpret_cast<const clap_event_header_t*>(events[i].data());
    }
};

// The collision is 31 * 65 + 97 = 31 * 66 + 66. The error names the later id of the pair, and not
// even the valid "gain" stays in the table.
TEST(ClapParametersTest, CollidingOrInvalidHostIdsFailTheBuild)
{
    // "Aa" and "BB" share the hash 2112; the host could not tell them apart.
    ParameterOnlyProcessor colliding({ "gain", "Aa", "BB" });
    ClapParameters parameters;
    juce::String error;
    EXPECT_FALSE(parameters.build(colliding, error));
    EXPECT_TRUE(error.contains("\"BB\""));
    EXPECT_EQ(parameters.count(), 0u);

    // This id hashes to 0xffffffff, the value CLAP reserves for "no id".
    ParameterOnlyProcessor invalid({ "gain", juce::String::fromUTF8("invalid_1770000\xf2\x9a\xab\xa8") });
    ClapParameters refused;
    EXPECT_FALSE(refused.build(invalid, error));
    EXPECT_TRUE(error.contains("invalid host id"));

    // "Aa" alone is accepted, so it was the pair that failed above.
    ParameterOnlyProcessor distinct({ "gain", "Aa" });
    ClapParameters ok;
    EXPECT_TRUE(ok.build(distinct, error));
    EXPECT_EQ(ok.count(), 2u);
}

TEST(ClapParametersTest, EditorGesturesReachTheHostInOrderAndAskForAFlush)
{
    ParameterOnlyProcessor processor({ "gain" });
    ClapParameters parameters;
    juce::String error;
    ASSERT_TRUE(parameters.build(processor, error));
    int flushRequests = 0;
    // Called once per queued entry: begin, value and end make three.
    parameters.onChangeQueued = [&] { ++flushRequests; };

    auto* parameter = processor.ints[0];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(7.0f));
    parameter->endChangeGesture();
    EXPECT_EQ(flushRequests, 3);

    Captured out;
    parameters.sendQueuedEvents(&out.list);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.at(0)->type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.at(1)->type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.at(2)->type, CLAP_EVENT_PARAM_GESTURE_END);
    const auto* value = reinterpret_cast<const clap_event_param_value_t*>(out.at(1));
    EXPECT_EQ(value->param_id, static_cast<clap_id>(juce::String("gain").hashCode()));
    // The host gets the plain value 7, not the normalized 0.7.
    EXPECT_EQ(value->value, 7.0);
    EXPECT_EQ(reinterpret_cast<const clap_event_param_gesture_t*>(out.at(2))->param_id, value->param_id);

    // Sending empties the queue, so a second send has nothing to repeat.
    Captured drained;
    parameters.sendQueuedEvents(&drained.list);
    EXPECT_TRUE(drained.events.empty());
}

TEST(ClapParametersTest, AFullQueueDropsChangesWithoutBlocking)
{
    ParameterOnlyProcessor processor({ "gain" });
    ClapParameters parameters;
    juce::String error;
    ASSERT_TRUE(parameters.build(processor, error));

    auto* parameter = processor.ints[0];
    // Neighbouring values always differ, as i % 11 runs 0 to 10 and wraps. At most 1023 of the
    // 3000 changes may survive, so at least 1977 are dropped.
    for (int i = 0; i < 3000; ++i)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(i % 11)));

    Captured out;
    parameters.sendQueuedEvents(&out.list);
    EXPECT_GT(out.events.size(), 1000u);
    EXPECT_LT(out.events.size(), 1024u);
}
}
}
