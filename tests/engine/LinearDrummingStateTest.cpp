/*
 * Tests how hits close together are thinned out by voice priority, where the lower number wins.
 * Hits up to 64 samples apart form a group decided by priority; a winning hit also opens a window
 * for the voices below it, in which their later hits are suppressed. Windows are kept in absolute
 * samples, block clock plus offset, and carry over from one resolve call to the next, so tests
 * with several calls either build on that or reset the windows first.
 */
#include "engine/LinearDrummingState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int bd = 0, sn = 1, hh = 2;

HitCandidate hit(int voice, int offset) { return { voice, offset, 36 + voice, 100, 0 }; }

std::vector<int> suppressedFlags(const std::vector<HitCandidate>& hits)
{
    std::vector<int> flags;
    for (const auto& h : hits)
        flags.push_back(h.suppressed);
    return flags;
}

struct RecordingSink : LinearDrummingState::EventSink
{
    std::vector<UiEvent> events;
    void post(const UiEvent& event) override { events.push_back(event); }
};

class LinearDrumming : public ::testing::Test
{
protected:
    LinearDrumming() { state.setSampleRate(48000.0); }

    void setPriorities(int b, int s, int h)
    {
        state.setPriority(bd, b);
        state.setPriority(sn, s);
        state.setPriority(hh, h);
    }

    // Takes the list by value, because resolve writes the suppressed flags into it, and returns
    // those flags in list order.
    std::vector<int> resolve(std::vector<HitCandidate> hits, int64_t clock = 0)
    {
        state.resolve(hits, clock, 120.0, &sink);
        return suppressedFlags(hits);
    }

    LinearDrummingState state;
    RecordingSink sink;
};

TEST_F(LinearDrumming, EqualPrioritiesNeverSuppressUnderAnyGrid)
{
    // The fixture leaves the priorities at their defaults, which are equal, so no voice ranks
    // below another and no window may open.
    for (int grid = 0; grid <= 5; ++grid)
    {
        state.setGridIndex(grid);
        EXPECT_EQ(resolve({ hit(bd, 0), hit(sn, 0), hit(hh, 0), hit(hh, 30), hit(bd, 500) }),
                  (std::vector<int> { 0, 0, 0, 0, 0 }))
            << "grid " << grid;
        for (int v = 0; v < 3; ++v)
            EXPECT_FALSE(state.getWindow(v).active);
    }
}

TEST_F(LinearDrumming, HigherPriorityChokesTheLowerForOneGridLength)
{
    setPriorities(0, 0, 1);
    // Both hits share offset 0: bd wins with priority 0 against 1, and hh is suppressed.
    EXPECT_EQ(resolve({ hit(bd, 0), hit(hh, 0) }), (std::vector<int> { 0, 1 }));

    const auto& window = state.getWindow(hh);
    EXPECT_TRUE(window.active);
    EXPECT_EQ(window.start, 0);
    EXPECT_EQ(window.end, 6000); // 16n at 120 BPM and 48 kHz
    EXPECT_EQ(window.chokingVoice, bd);

    // The window reaches into the next block and ends there.
    EXPECT_EQ(resolve({ hit(hh, 5999 - 4096), hit(hh, 6000 - 4096) }, 4096), (std::vector<int> { 1, 0 }));
    // Closing is decided at the start of a block: this one began at 4096, before the end at 6000,
    // so the window stays active although a hit at 6000 already passed.
    EXPECT_TRUE(state.getWindow(hh).active);

    // The first block starting at or after its end closes it.
    resolve({ hit(hh, 0) }, 8192);
    EXPECT_FALSE(state.getWindow(hh).active);
}

TEST_F(LinearDrumming, SixtyFourSamplesGroupSixtyFiveOnlyChokeThroughTheWindow)
{
    setPriorities(0, 0, 1);
    // Grids 0 to 4 follow the tempo, doubling from 1500 samples up to one beat of 24000 at 120
    // BPM. Grid 5 is just 65 samples long.
    const std::vector<std::pair<int, int64_t>> grids { { 0, 1500 },  { 1, 3000 },  { 2, 6000 },
                                                       { 3, 12000 }, { 4, 24000 }, { 5, 65 } };
    int64_t clock = 0;
    for (const auto& [grid, length] : grids)
    {
        state.setGridIndex(grid);
        state.resetWindows();
        EXPECT_EQ(resolve({ hit(bd, 100), hit(hh, 164) }, clock), (std::vector<int> { 0, 1 })) << "grid " << grid;
        EXPECT_EQ(state.getWindow(hh).end - state.getWindow(hh).start, length) << "grid " << grid;

        state.resetWindows();
        // 65 samples apart is too far for a group, so the window alone decides. On grid 5 it runs
        // from 100 to 165 with the end excluded, so the hit at 165 plays; the longer grids still
        // cover it.
        const std::vector<int> expected { 0, grid == 5 ? 0 : 1 };
        EXPECT_EQ(resolve({ hit(bd, 100), hit(hh, 165) }, clock), expected) << "grid " << grid;
        clock += 100000;
    }
}

TEST_F(LinearDrumming, ThreePrioritiesLeaveOnlyTheHighest)
{
    setPriorities(0, 1, 2);
    EXPECT_EQ(resolve({ hit(bd, 10), hit(sn, 10), hit(hh, 10) }, 1000), (std::vector<int> { 0, 1, 1 }));
    for (const int v : { sn, hh })
    {
        EXPECT_TRUE(state.getWindow(v).active);
        // Block clock 1000 plus offset 10.
        EXPECT_EQ(state.getWindow(v).start, 1010);
        EXPECT_EQ(state.getWindow(v).chokingVoice, bd);
    }
    EXPECT_FALSE(state.getWindow(bd).active);
}

TEST_F(LinearDrumming, ALosingLeaderOpensNothingAndTheWinnerOpensItsWindow)
{
    setPriorities(1, 0, 0);
    // bd comes first and leads the group, but sn follows 30 samples later with the better
    // priority, so the earlier hit is the one suppressed.
    EXPECT_EQ(resolve({ hit(bd, 100), hit(sn, 130) }), (std::vector<int> { 1, 0 }));
    EXPECT_EQ(state.getWindow(bd).start, 130);
    EXPECT_EQ(state.getWindow(bd).chokingVoice, sn);
    // hh has the same priority as the winner sn, so no window opens for it.
    EXPECT_FALSE(state.getWindow(hh).active);
}

TEST_F(LinearDrumming, HitsAreResolvedInOffsetOrderNotListOrder)
{
    // A delayed hh hit listed after bd but lying before it: hh leads the group and loses.
    setPriorities(0, 0, 1);
    EXPECT_EQ(resolve({ hit(bd, 50), hit(hh, 0) }), (std::vector<int> { 0, 1 }));
    // The window starts at the winner's offset, not at that of the earlier loser.
    EXPECT_EQ(state.getWindow(hh).start, 50);
}

TEST_F(LinearDrumming, WindowsAreExtendedOnlyByHitsReachingFurther)
{
    setPriorities(0, 0, 2);
    // Both windows would end at 6000, so bd, which opened it, stays the choking voice.
    resolve({ hit(bd, 0), hit(sn, 0) }); // equal winners: the second reaches no further
    EXPECT_EQ(state.getWindow(hh).chokingVoice, bd);

    // A lone sn hit is enough to extend the window: 3000 + 6000 = 9000 lies beyond 6000, so the
    // end and the choking voice change while the start stays.
    resolve({ hit(sn, 3000) }, 0);
    const auto& window = state.getWindow(hh);
    EXPECT_EQ(window.start, 0);
    EXPECT_EQ(window.end, 9000);
    EXPECT_EQ(window.chokingVoice, sn);
}

TEST_F(LinearDrumming, PostsOneEventPerHitWithItsChokingVoice)
{
    setPriorities(0, 1, 0);
    std::vector<HitCandidate> hits { hit(bd, 0), hit(sn, 0), hit(hh, 7000) };
    // A hit that arrives already suppressed posts no event here, hence two events for three hits.
    hits[2].suppressed = 1; // suppressed before, with no window of its voice open
    state.setGridIndex(0);
    state.resolve(hits, 0, 97.0, &sink);

    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].kind, UiEvent::linearDrumming);
    EXPECT_EQ(sink.events[0].voice, bd);
    // In an event, 1 means the hit plays and 0 that it was suppressed; a playing hit names no
    // choking voice and carries -1.
    EXPECT_EQ(sink.events[0].result, 1);
    EXPECT_EQ(sink.events[0].chokingVoice, -1);
    EXPECT_DOUBLE_EQ(sink.events[0].bpm, 97.0);
    EXPECT_EQ(sink.events[1].voice, sn);
    EXPECT_EQ(sink.events[1].result, 0);
    EXPECT_EQ(sink.events[1].chokingVoice, bd);

    sink.events.clear();
    // Without a sink the hits are still resolved, and nothing may reach the sink of the earlier
    // call.
    state.resolve(hits, 0, 97.0, nullptr);
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(LinearDrumming, SettingsAreClamped)
{
    // An index outside 0 to 5 ends at 2, not at the nearest limit, whereas priorities are clamped
    // to 0 and 2.
    state.setGridIndex(6);
    EXPECT_EQ(state.getGridIndex(), 2);
    state.setGridIndex(-1);
    EXPECT_EQ(state.getGridIndex(), 2);
    state.setGridIndex(5);
    EXPECT_EQ(state.getGridIndex(), 5);
    state.setPriority(sn, 7);
    EXPECT_EQ(state.getPriority(sn), 2);
    state.setPriority(sn, -3);
    EXPECT_EQ(state.getPriority(sn), 0);
}

TEST_F(LinearDrumming, ResetClosesEveryWindow)
{
    setPriorities(0, 1, 2);
    // With priorities 0, 1, 2 this hit opens windows for sn and hh, so the reset has something to
    // close.
    resolve({ hit(bd, 0) });
    state.resetWindows();
    for (int v = 0; v < 3; ++v)
    {
        const auto& w = state.getWindow(v);
        EXPECT_FALSE(w.active);
        EXPECT_EQ(w.start, -1);
        EXPECT_EQ(w.end, -1);
        EXPECT_EQ(w.chokingVoice, -1);
    }
}
}
