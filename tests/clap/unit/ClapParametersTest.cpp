/*
 * Exercises ClapParameters, which queues parameter changes made in the plugin for the host and
 * applies values the host sends. The tests build it from a processor that has only integer
 * parameters and change those as an editor would. They then drain the queue with
 * sendQueuedEvents() into a capturing list, or push one event through applyHostEvents(). The two
 * directions are linked: a parameter ignores host values from the start of its gesture until the
 * end of that gesture has been drained.
 */
#include "platform/clap/ClapParameters.h"
#include "tests/StubProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeltvesk::clap
{
namespace
{
// Parameters run from 0 to 10 with default 3, so plain 7 is 0.7 normalised. addParameter() passes
// ownership to the processor; `ints` only keeps typed pointers for the tests.
class ParameterOnlyProcessor : public zeltvesk::test::StubProcessor
{
public:
    explicit ParameterOnlyProcessor(const juce::StringArray& ids)
    {
        for (const auto& id : ids)
        {
            ints.push_back(new juce::AudioParameterInt(juce::ParameterID { id, 1 }, id, 0, 10, 3));
            addParameter(ints.back());
        }
    }

    std::vector<juce::AudioParameterInt*> ints;
};

// An output list that copies each event's bytes, using the size in its header so that the fields
// after the header survive. The list stores `this` as its context, so a Captured must stay where
// it was constructed.
struct Captured
{
    std::vector<std::vector<uint8_t>> events;
    clap_output_events_t list { this, [](const clap_output_events_t* l, const clap_event_header_t* e) {
                                   const auto* bytes = reinterpret_cast<const uint8_t*>(e);
                                   static_cast<Captured*>(l->ctx)->events.emplace_back(bytes, bytes + e->size);
                                   return true;
                               } };
    // The pointer refers to storage in `events`, so it holds only while that entry exists, and `i`
    // must be below the event count.
    const clap_event_header_t* at(size_t i) const
    {
        return reinterpret_cast<const clap_event_header_t*>(events[i].data());
    }
};

TEST(ClapParametersTest, CollidingOrInvalidHostIdsFailTheBuild)
{
    // "Aa" and "BB" share the hash 2112; the host could not tell them apart.
    ParameterOnlyProcessor colliding({ "gain", "Aa", "BB" });
    ClapParameters parameters;
    juce::String error;
    EXPECT_FALSE(parameters.build(colliding, error));
    EXPECT_TRUE(error.contains("\"BB\""));
    // One bad id rejects the whole set: even "gain", which clashes with nothing, is not kept.
    EXPECT_EQ(parameters.count(), 0u);

    // This id hashes to 0xffffffff, the value CLAP reserves for "no id".
    ParameterOnlyProcessor invalid({ "gain", juce::String::fromUTF8("invalid_1770000\xf2\x9a\xab\xa8") });
    ClapParameters refused;
    EXPECT_FALSE(refused.build(invalid, error));
    EXPECT_TRUE(error.contains("invalid host id"));

    // "Aa" alone is accepted, which shows that the first failure came from the pair and not from
    // the id.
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
    parameters.onChangeQueued = [&] { ++flushRequests; };

    auto* parameter = processor.ints[0];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(7.0f));
    parameter->endChangeGesture();
    // Begin, value and end each ask for a flush, which makes three.
    EXPECT_EQ(flushRequests, 3);

    Captured out;
    parameters.sendQueuedEvents(&out.list);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.at(0)->type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.at(1)->type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.at(2)->type, CLAP_EVENT_PARAM_GESTURE_END);
    const auto* value = reinterpret_cast<const clap_event_param_value_t*>(out.at(1));
    EXPECT_EQ(value->param_id, static_cast<clap_id>(juce::String("gain").hashCode()));
    // The host receives the plain value 7, not the normalised 0.7.
    EXPECT_EQ(value->value, 7.0);
    EXPECT_EQ(reinterpret_cast<const clap_event_param_gesture_t*>(out.at(2))->param_id, value->param_id);

    // Sending empties the queue, so a second call has nothing to deliver.
    Captured drained;
    parameters.sendQueuedEvents(&drained.list);
    EXPECT_TRUE(drained.events.empty());
}

// Builds a value event as a host would send it. The id is the same string hash that build()
// assigns, and -1 in the note, port, channel and key fields is CLAP's wildcard, so the event
// addresses the parameter as a whole.
clap_event_param_value_t hostValue(const char* id, double value)
{
    clap_event_param_value_t event {};
    event.header = { sizeof(event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = static_cast<clap_id>(juce::String(id).hashCode());
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// An input list of one event: the size is fixed at 1 and the index is ignored. The returned header
// is the start of the full event, so the receiver can cast it back to the value type.
struct OneEvent
{
    explicit OneEvent(const clap_event_param_value_t& e)
        : event(e)
    {
    }
    clap_event_param_value_t event;
    clap_input_events_t list { this, [](const clap_input_events_t*) -> uint32_t { return 1; },
                               [](const clap_input_events_t* l, uint32_t) {
                                   return &static_cast<const OneEvent*>(l->ctx)->event.header;
                               } };
};

// Hosts send back values they held or automated before they saw the editor's gesture end; those
// must not throw the dragged control back (the host records the editor's values meanwhile).
TEST(ClapParametersTest, HostValuesWaitUntilTheHostHasSeenTheEditorsGestureEnd)
{
    ParameterOnlyProcessor processor({ "gain", "other" });
    ClapParameters parameters;
    juce::String error;
    ASSERT_TRUE(parameters.build(processor, error));
    auto* gain = processor.ints[0];
    auto* other = processor.ints[1];

    gain->beginChangeGesture();
    gain->setValueNotifyingHost(gain->convertTo0to1(8.0f));
    OneEvent stale(hostValue("gain", 2.0));
    parameters.applyHostEvents(&stale.list);
    EXPECT_EQ(gain->get(), 8) << "a host value overrode the open gesture";
    OneEvent otherValue(hostValue("other", 5.0));
    parameters.applyHostEvents(&otherValue.list);
    EXPECT_EQ(other->get(), 5) << "a gesture held back another parameter";

    // Ended in the editor, but the host has not been told yet: its values are still older.
    gain->endChangeGesture();
    parameters.applyHostEvents(&stale.list);
    EXPECT_EQ(gain->get(), 8);

    Captured out;
    parameters.sendQueuedEvents(&out.list);
    // Begin, value and end only: the refused host values left nothing in the queue.
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(reinterpret_cast<const clap_event_param_value_t*>(out.at(1))->value, 8.0);
    // The same event that was refused twice is now applied, because the drain above delivered the
    // gesture's end.
    parameters.applyHostEvents(&stale.list);
    EXPECT_EQ(gain->get(), 2) << "host values stayed ignored after the gesture reached the host";

    // Without an output list (a flush the host cannot take events from) the gesture still closes.
    gain->beginChangeGesture();
    gain->endChangeGesture();
    parameters.sendQueuedEvents(nullptr);
    OneEvent later(hostValue("gain", 9.0));
    parameters.applyHostEvents(&later.list);
    EXPECT_EQ(gain->get(), 9);
}

TEST(ClapParametersTest, AFullQueueDropsChangesWithoutBlocking)
{
    ParameterOnlyProcessor processor({ "gain" });
    ClapParameters parameters;
    juce::String error;
    ASSERT_TRUE(parameters.build(processor, error));

    auto* parameter = processor.ints[0];
    // Nothing drains during this loop. i % 11 runs through 0 to 10, so every write differs from
    // the one before and counts as a change.
    for (int i = 0; i < 3000; ++i)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(i % 11)));

    Captured out;
    parameters.sendQueuedEvents(&out.list);
    // Between 1001 and 1023 of the 3000 changes survive; the others are dropped while the writer
    // carries on.
    EXPECT_GT(out.events.size(), 1000u);
    EXPECT_LT(out.events.size(), 1024u);

    // Gestures that found the queue full hold nothing back once it drains.
    for (int i = 0; i < 1100; ++i)
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(i % 11)));
    // The 1100 writes have already filled the queue, so neither the begin nor the end fits. If the
    // parameter waited for that lost end, it would refuse host values from then on. The last write
    // left it at 10 (1099 % 11), so reading 4 proves that the host value got through.
    parameter->beginChangeGesture();
    parameter->endChangeGesture();
    parameters.sendQueuedEvents(nullptr);
    OneEvent host(hostValue("gain", 4.0));
    parameters.applyHostEvents(&host.list);
    EXPECT_EQ(parameter->get(), 4);
}
}
}
