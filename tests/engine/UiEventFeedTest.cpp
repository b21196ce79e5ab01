/*
 * Checks a queue of fixed size that passes events to the user interface. Posting adds an event
 * while the feed is enabled, and draining hands the waiting ones to a callback, oldest first, and
 * frees their places. When the queue is full, new events are dropped and counted.
 */
#include "engine/UiEventFeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The voice serves as a serial number here, so the tests can tell which events survived and in
// what order.
UiEvent eventFor(int voice)
{
    UiEvent e;
    e.kind = UiEvent::voiceStep;
    e.voice = voice;
    return e;
}

std::vector<int> drainVoices(UiEventFeed& feed)
{
    std::vector<int> voices;
    feed.drain([&](const UiEvent& e) { voices.push_back(e.voice); });
    return voices;
}
}

TEST(UiEventFeed, HoldsAtMost511EventsAndCountsTheRest)
{
    auto feed = std::make_unique<UiEventFeed>();
    feed->setEnabled(true);
    for (int i = 0; i < 600; ++i)
        feed->post(eventFor(i));
    const auto voices = drainVoices(*feed);
    ASSERT_EQ(voices.size(), 511u);
    EXPECT_EQ(voices.front(), 0);
    EXPECT_EQ(voices.back(), 510);
    // 600 - 511 = 89: the newest are refused and the ones already waiting stay untouched.
    EXPECT_EQ(feed->getDroppedCount(), 89);
}

TEST(UiEventFeed, PostsNothingWhileDisabled)
{
    auto feed = std::make_unique<UiEventFeed>();
    EXPECT_FALSE(feed->isEnabled());
    feed->post(eventFor(1));
    feed->setEnabled(true);
    feed->post(eventFor(2));
    feed->setEnabled(false);
    feed->post(eventFor(3));
    // Disabling does not discard what is already waiting, and events refused while disabled do not
    // count as dropped.
    EXPECT_EQ(drainVoices(*feed), std::vector<int> { 2 });
    EXPECT_EQ(feed->getDroppedCount(), 0);
}

// Draining across the end of the ring keeps the order and frees every slot it read.
TEST(UiEventFeed, DrainsInOrderAcrossTheWrapAndFreesTheSlots)
{
    auto feed = std::make_unique<UiEventFeed>();
    feed->setEnabled(true);
    for (int round = 0; round < 3; ++round)
    {
        std::vector<int> expected;
        // 400 fit into the empty queue, but two rounds do not: if draining left its slots taken,
        // the second round would find room for only 111.
        for (int i = 0; i < 400; ++i)
        {
            feed->post(eventFor(round * 1000 + i));
            expected.push_back(round * 1000 + i);
        }
        EXPECT_EQ(drainVoices(*feed), expected) << "round " << round;
    }
    EXPECT_EQ(feed->drain([](const UiEvent&) {}), 0);
    EXPECT_EQ(feed->getDroppedCount(), 0);
}
