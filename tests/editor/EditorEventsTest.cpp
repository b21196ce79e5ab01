/*
 * Posts hand-built UiEvents into the processor's feed, runs the editor's timer callback by hand
 * and reads back what lit up: a voice's dots and LED, the priority matrix and the moving dots on
 * the XY pad. Lights are condensed into short strings, so a table of cases can compare whole rows
 * at once. The usual order is open, post, tick, because the tick is what drains the feed into the
 * widgets; the last test posts before opening on purpose. The resting test also swaps the editor's
 * millisecond counter, so seconds pass without waiting.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/LinearDrummingMatrix.h"
#include "editor/PresetPanel.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/PatternLED.h"
#include "engine/params/ParameterIds.h"

namespace zeltvesk::test
{
namespace
{
class EditorEventsTest : public EditorFixture
{
public:
    // Fills in only what the cases have in common; flags such as mapHit, result and chokingVoice
    // keep UiEvent's defaults until a case sets them.
    static UiEvent event(UiEvent::Kind kind, int voice)
    {
        UiEvent e;
        e.kind = kind;
        e.voice = voice;
        e.bpm = 120.0;
        e.velocity = 100;
        e.ppq = 1.0;
        return e;
    }

    // Goes straight into the feed, so no audio block has to be processed to produce an event.
    void post(const UiEvent& e) { processor->getUiEventFeed().post(e); }

    // One character per light: '.' dark, 'f' a normal flash, 'h' a held flash in the fill colour.
    static char state(float brightness, bool held, juce::Colour colour)
    {
        // Brightness is tested first, so a dark light reads as '.' whatever held flag or colour an
        // earlier flash left on it.
        if (brightness <= 0.0f)
            return '.';
        if (! held)
            return 'f';
        // No expected string contains '?', so a held light in another colour fails the comparison
        // and can be spotted in its message.
        return colour == juce::Colour(0xff3c3c40) ? 'h' : '?';
    }

    std::string dots(int v)
    {
        std::string s;
        for (auto& dot : editor->voiceControls[(size_t) v].dots)
            s += state(dot->brightness, dot->isHeld, dot->flashColour);
        return s;
    }

    std::string matrixLeds()
    {
        std::string s;
        // Row by row, three to a row: the LED in row 1, column 2 is character 3 * 1 + 2 = 5.
        for (auto& row : editor->matrix->leds)
            for (auto& led : row)
                s += state(led->brightness, led->isHeld, led->flashColour);
        return s;
    }
};

TEST_F(EditorEventsTest, EachEventLightsItsDotsOrMatrixLed)
{
    struct Row
    {
        const char* what;
        // The lambdas capture nothing and get the fixture as an argument; event() can be called
        // without it because it is static.
        std::function<void(EditorEventsTest&)> send;
        int voice;
        std::string dots;
        std::string matrix;
    };
    const std::vector<Row> rows {
        { "map hit, topographic chosen",
          [](auto& t) {
              // Strings are read by position: the map hit flashes dot 0, the choice flashes dot 2,
              // and dots 3 and 4 stay dark without a Euclidean hit.
              auto e = event(UiEvent::voiceStep, 0);
              e.mapHit = e.topographicChosen = 1;
              t.post(e);
          },
          0, "f.f.....", "........." },
        { "map and Euclidean hit, Euclidean chosen",
          [](auto& t) {
              // Both sources hit but the Euclidean one is chosen, so the map's dot 0 is merely
              // held while dots 2 and 3 flash.
              auto e = event(UiEvent::voiceStep, 1);
              e.mapHit = e.euclideanHit = e.euclideanChosen = 1;
              t.post(e);
          },
          1, "h.ff....", "........." },
        { "Euclidean start step, nothing chosen",
          [](auto& t) {
              auto e = event(UiEvent::voiceStep, 2);
              e.euclideanHit = e.euclideanStartStep = 1;
              t.post(e);
          },
          2, "...hh...", "........." },
        { "first gate failed", [](auto& t) { t.post(event(UiEvent::preProbability, 0)); }, 0, ".....h..", "........." },
        { "second gate passed",
          [](auto& t) {
              // The failed first gate above leaves result at its default and expects a held dot 5;
              // a result of 1 asks for a normal flash, here on dot 6.
              auto e = event(UiEvent::postProbability, 0);
              e.result = 1;
              t.post(e);
          },
          0, "......f.", "........." },
        { "velocity passed",
          [](auto& t) {
              auto e = event(UiEvent::velocityResult, 0);
              e.result = 1;
              t.post(e);
          },
          0, ".......f", "........." },
        { "linear hit sounds in the snare's priority",
          [](auto& t) {
              // Voice 1 gives the row and the priority value 2 the column, which is character 5 of
              // the matrix string.
              t.setParameter(ParameterIds::linearPriorityIds[1], 2.0f);
              auto e = event(UiEvent::linearDrumming, 1);
              e.result = 1;
              t.post(e);
          },
          1, "........", ".....f..." },
        { "linear hit silenced by the bass drum",
          [](auto& t) {
              // With result left unset, the column comes from the choking voice: row 2, column 0
              // is character 6, held instead of flashing.
              auto e = event(UiEvent::linearDrumming, 2);
              e.chokingVoice = 0;
              t.post(e);
          },
          2, "........", "......h.." },
        { "no choker, a fourth voice, an unknown kind",
          [](auto& t) {
              // Three events in one case, none of which may light anything: -1 names no matrix
              // column, and voice 3 lies past the last index, 2.
              auto e = event(UiEvent::linearDrumming, 1);
              e.chokingVoice = -1;
              t.post(e);
              t.post(event(UiEvent::noteScheduled, 3));
              auto unknown = event(UiEvent::preProbability, 0);
              unknown.kind = 6;
              t.post(unknown);
          },
          1, "........", "........." },
    };

    // One processor serves all the cases, while the editor is rebuilt for each, so no light
    // carries over to the next one.
    makeProcessor(false);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        open();
        row.send(*this);
        editor->timerCallback();
        EXPECT_EQ(dots(row.voice), row.dots);
        EXPECT_EQ(matrixLeds(), row.matrix);
        for (int v = 0; v < 3; ++v)
            if (v != row.voice)
                EXPECT_EQ(dots(v), "........") << "voice " << v;
        editor.reset();
        // The processor outlives the editor, so a priority changed by one case has to be set back
        // for those after it.
        setParameter(ParameterIds::linearPriorityIds[1], 0.0f);
    }
}

TEST_F(EditorEventsTest, BeatMonitorOffLeavesOnlyTheNotesMoving)
{
    auto& e = open();
    settings().onBeatMonitorChanged(false);
    auto step = event(UiEvent::voiceStep, 0);
    step.mapHit = step.topographicChosen = 1;
    post(step);
    // The note shares the tick with the step: its lit LED proves the feed was drained, so the dark
    // dots are due to the setting.
    post(event(UiEvent::noteScheduled, 0));
    e.timerCallback();
    EXPECT_EQ(dots(0), "........");
    EXPECT_GT(e.voiceControls[0].led->brightness, 0.0f);
    EXPECT_TRUE(std::any_of(e.xyPad->animation.dots.begin(), e.xyPad->animation.dots.end(),
                            [](const auto& d) { return d.active; }));
}

TEST_F(EditorEventsTest, AnimationSwitchedOffStillFlashesTheLed)
{
    auto& e = open();
    e.xyPad->animation.enabled = false;
    post(event(UiEvent::noteScheduled, 2));
    e.timerCallback();
    EXPECT_GT(e.voiceControls[2].led->brightness, 0.0f);
    EXPECT_TRUE(std::none_of(e.xyPad->animation.dots.begin(), e.xyPad->animation.dots.end(),
                             [](const auto& d) { return d.active; }));
}

// Stopped with nothing to show, the editor's timers fire a few times a second; events, a
// started transport and the window's own clock bring back frame-rate draining.
TEST_F(EditorEventsTest, TheEditorRestsWhileNothingMovesAndWakesForEventsAndTheTransport)
{
    auto& e = open();
    auto now = juce::Time::getMillisecondCounter();
    // The counter reads now by reference, so each later addition to it moves the editor's time at
    // once.
    e.millisecondCounter = [&now] { return now; };
    auto& animation = e.xyPad->animation;
    const auto pace = [&e] { return std::make_pair(e.getTimerInterval(), e.presetPanel->getTimerInterval()); };
    // Milliseconds, the editor's timer first and the preset panel's second: 16 is about 60 ticks a
    // second, 20 is 50, and the resting 250 is four.
    const auto busy = std::make_pair(16, 20);
    const auto resting = std::make_pair(250, 250);

    e.timerCallback();
    EXPECT_EQ(pace(), busy);
    EXPECT_FALSE(animation.isTimerRunning());
    now += 1001;
    e.timerCallback();
    EXPECT_EQ(pace(), resting);

    post(event(UiEvent::noteScheduled, 0));
    e.timerCallback();
    EXPECT_EQ(pace(), busy);
    EXPECT_TRUE(animation.isTimerRunning());
    // Ticks the animation by hand until it stops its own timer; the limit of 200 turns a dot that
    // never ends into a failure instead of a hang.
    for (int i = 0; i < 200 && animation.isTimerRunning(); ++i)
        animation.timerCallback();
    EXPECT_FALSE(animation.isTimerRunning());
    now += 1001;
    e.timerCallback();
    EXPECT_EQ(pace(), resting);

    // While the transport plays, even 5000 ms without an event keep the pace busy. Once it stops,
    // the very next tick rests, as the last event is long past.
    processor->transport.setPlaying(true);
    now += 5000;
    e.timerCallback();
    EXPECT_EQ(pace(), busy);
    processor->transport.setPlaying(false);
    e.timerCallback();
    EXPECT_EQ(pace(), resting);
}

TEST_F(EditorEventsTest, AFullQueueDrainsInOneTick)
{
    auto& e = open();
    auto& feed = processor->getUiEventFeed();
    // All 511 are posted before any tick and must fit without a drop; i % 3 gives voice 0 171
    // notes and the other two 170 each.
    for (int i = 0; i < 511; ++i)
        post(event(UiEvent::noteScheduled, i % 3));
    EXPECT_EQ(feed.getDroppedCount(), 0);
    e.timerCallback();
    // A second drain that finds nothing shows that the single callback took everything.
    EXPECT_EQ(feed.drain([](const UiEvent&) {}), 0);
    for (auto& voice : e.voiceControls)
        EXPECT_GT(voice.led->brightness, 0.0f);
}

TEST_F(EditorEventsTest, EventsFromBeforeTheEditorNeverShow)
{
    makeProcessor(false);
    auto& feed = processor->getUiEventFeed();
    feed.setEnabled(true); // as a previous editor left it
    post(event(UiEvent::noteScheduled, 0));
    // The note was posted while the feed was on; opening an editor afterwards must not bring it
    // back.
    feed.setEnabled(false);

    auto& e = open();
    e.timerCallback();
    EXPECT_EQ(e.voiceControls[0].led->brightness, 0.0f);
}
}
}
