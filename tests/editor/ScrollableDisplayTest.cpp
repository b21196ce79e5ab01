/*
 * Checks the number displays that are changed by dragging, flinging, wheel and double click, and
 * the kinetic helper behind them. The helper turns the last drag samples into a speed, moves a
 * value on each timer tick and reports whole steps; a display passes such reports on to its
 * slider. The tests feed the helper a clock of their own and call timerCallback directly, and hand
 * mouse events straight to the displays. A gesture counter on a real parameter shows how often a
 * change is announced to the host. The last test renders the displays in each factory theme and
 * looks for the colour of the text.
 */
#include "editor/look/VeskLookAndFeel.h"
#include "editor/widgets/ScrollableBPMDisplay.h"
#include "editor/widgets/ScrollableClockDisplay.h"
#include "editor/widgets/ScrollableMidiNoteDisplay.h"
#include "editor/widgets/ScrollableNumberDisplay.h"
#include "library/ColorScheme.h"
#include "library/ThemeColourIds.h"

#include "WidgetTesting.h"
#include "tests/StubProcessor.h"

#include <gtest/gtest.h>

namespace
{
using zeltvesk::test::mouseAt;

// The helper with a hand-driven clock and a record of what it reports.
struct Kinetic
{
    Kinetic()
    {
        // Both lambdas hold this, so a Kinetic must not be copied or moved.
        helper.clock = [this] { return now; };
        helper.onValueChange = [this](double v) { reports.push_back(v); };
    }

    void sampleAt(int y, double ms)
    {
        now = ms;
        helper.addSample(y);
    }

    double now = 0.0;
    std::vector<double> reports;
    KineticScrollHelper helper;
};

TEST(KineticScrollHelper, FlingSpeedComesFromTheLastHundredMilliseconds)
{
    struct Case
    {
        std::vector<std::pair<int, double>> samples;
        double velocity;
    };
    // The speed is in value steps per 16 ms tick, positive when moving up: 30 px / 50 ms * 16 ms *
    // 0.05 per px = 0.48. In the clamped case the same sum gives 64 and is cut to 20; 2 px in 50
    // ms gives 0.032, under the 0.1 that a fling needs. In the slow drag the first sample is 150
    // ms old, which leaves one sample and therefore no speed.
    const Case cases[] = {
        { { { 130, 0.0 }, { 100, 50.0 } }, 0.48 }, // 30 px up in 50 ms
        { { { 100, 0.0 }, { 130, 50.0 } }, -0.48 },
        { { { 130, 0.0 }, { 130, 0.0 }, { 100, 0.0 } }, 0.0 },      // no time passed
        { { { 200, 0.0 }, { 130, 200.0 }, { 100, 250.0 } }, 0.48 }, // the old sample is left out
        { { { 130, 0.0 }, { 100, 150.0 } }, 0.0 },                  // slow drag
        { { { 102, 0.0 }, { 100, 50.0 } }, 0.0 },                   // below 0.1 per tick
        { { { 900, 0.0 }, { 100, 10.0 } }, 20.0 },                  // clamped
        { { { 100, 0.0 } }, 0.0 },
    };

    for (const auto& c : cases)
    {
        Kinetic k;
        for (const auto& [y, ms] : c.samples)
            k.sampleAt(y, ms);
        k.helper.startFling(0.05);

        EXPECT_NEAR(k.helper.velocity, c.velocity, 1e-9) << "first y " << c.samples.front().first;
        EXPECT_EQ(k.helper.isFlinging, c.velocity != 0.0);
        EXPECT_EQ(k.helper.isTimerRunning(), c.velocity != 0.0);
    }
}

TEST(KineticScrollHelper, KeepsOnlyTheNewestFourSamples)
{
    Kinetic k;
    for (int i = 0; i < 6; ++i)
        k.sampleAt(i, i * 10.0);

    // Samples 0 and 1 have been pushed out, and the rest stay in order with the oldest first.
    ASSERT_EQ(k.helper.sampleCount, 4);
    EXPECT_EQ(k.helper.samples[0].y, 2);
    EXPECT_EQ(k.helper.samples[3].y, 5);
    EXPECT_EQ(k.helper.samples[3].timeMs, 50.0);
}

TEST(KineticScrollHelper, FlingReportsEachNewValueAndTheFinalOneAgain)
{
    Kinetic k;
    k.helper.value = 16.0;
    k.helper.velocity = 0.48;
    k.helper.lastReported = 16.0;
    k.helper.isFlinging = true;

    std::vector<std::pair<int, double>> seen;
    // The limit of 40 ticks keeps a fling that never ends from hanging the test; the checks after
    // the loop then fail instead.
    for (int tick = 1; tick <= 40 && (tick == 1 || k.helper.isFlinging); ++tick)
    {
        const auto before = k.reports.size();
        k.helper.timerCallback();
        for (auto i = before; i < k.reports.size(); ++i)
            seen.emplace_back(tick, k.reports[i]);
    }

    // Each tick adds the speed and then lowers it. The first reaches 16.48, which still rounds to
    // 16 and reports nothing; the second passes 16.5 and reports 17. The ticks listed fit a loss
    // of 7 percent per tick: after tick 22 the speed is 0.48 * 0.93^22 = 0.097, under 0.1, so the
    // fling ends and 21 is reported once more although it has not changed.
    const std::vector<std::pair<int, double>> expected { { 2, 17.0 },  { 4, 18.0 },  { 7, 19.0 },
                                                         { 10, 20.0 }, { 15, 21.0 }, { 22, 21.0 } };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(k.helper.isFlinging);
    EXPECT_EQ(k.helper.velocity, 0.0);
}

TEST(KineticScrollHelper, FlingIntoTheRangeEndKeepsRunningUntilTheSpeedDecays)
{
    Kinetic k;
    k.helper.rangeMax = 18.0;
    k.helper.value = 16.0;
    k.helper.velocity = 0.48;
    k.helper.lastReported = 16.0;

    // The value is clamped at 18 but the speed goes on falling as if there were no end, so the
    // closing report comes on tick 22, just as in the free fling.
    for (int tick = 1; tick <= 21; ++tick)
        k.helper.timerCallback();
    EXPECT_EQ(k.helper.value, 18.0);
    EXPECT_EQ(k.reports, std::vector<double>({ 17.0, 18.0 }));

    k.helper.timerCallback();
    EXPECT_EQ(k.reports, std::vector<double>({ 17.0, 18.0, 18.0 }));
}

// Counts the host gestures of one parameter.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { (starting ? begins : ends)++; }
    int begins = 0, ends = 0;
};

class Displays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The processor owns the parameter; the member is only a way to reach it.
        processor.addParameter(parameter = new juce::AudioParameterInt("steps", "Steps", 0, 127, 16));
        parameter->addListener(&gestures);
    }

    // gestures is declared after processor and so is destroyed before it, which is why the
    // listener has to be taken off here.
    void TearDown() override { parameter->removeListener(&gestures); }

    template <typename Display>
    void drag(Display& display, std::initializer_list<int> ys)
    {
        // The first y is the press and the others are moves. There is no release, so a caller that
        // needs the commit sends mouseUp itself.
        display.mouseDown(mouseAt(display, 10, *ys.begin()));
        for (auto y = ys.begin() + 1; y != ys.end(); ++y)
            display.mouseDrag(mouseAt(display, 10, *y));
    }

    zeltvesk::test::StubProcessor processor;
    juce::AudioParameterInt* parameter = nullptr;
    GestureCounter gestures;
};

TEST_F(Displays, DraggingShowsOneStepPerTwentyPixelsAndCommitsOnRelease)
{
    ScrollableNumberDisplay display;
    display.slider.setRange(0.0, 127.0, 1.0);
    display.slider.setValue(16.0);
    // With the clock standing still no time passes between samples, so the release starts no fling
    // and the committed value is exactly the dragged one.
    display.kinetic.clock = [] { return 0.0; };

    // Travel is measured from the press and rounded: 10 px is half a step, 16.5, and gives 17; 20
    // px is 17 as well; 31 px is 17.55 and gives 18.
    drag(display, { 100, 90 });
    EXPECT_EQ(display.dragValue, 17.0);
    display.mouseDrag(mouseAt(display, 10, 80));
    EXPECT_EQ(display.dragValue, 17.0);
    display.mouseDrag(mouseAt(display, 10, 69));
    EXPECT_EQ(display.dragValue, 18.0);
    EXPECT_EQ(display.slider.getValue(), 16.0);

    display.mouseUp(mouseAt(display, 10, 69));
    EXPECT_EQ(display.slider.getValue(), 18.0);
    EXPECT_FALSE(display.isDragging);
}

TEST_F(Displays, DraggedValuesStayInsideTheKineticRange)
{
    ScrollableNumberDisplay display;
    display.slider.setRange(0.0, 127.0, 1.0);
    display.slider.setValue(16.0);
    display.kinetic.rangeMin = 2.0;
    display.kinetic.rangeMax = 32.0;

    // 500 px would be 25 steps, to 41 upwards and to -9 downwards from 16. The slider's range
    // would allow 41, so the limit of 32 comes from the helper.
    drag(display, { 500, 0 });
    EXPECT_EQ(display.dragValue, 32.0);
    display.mouseDrag(mouseAt(display, 10, 1000));
    EXPECT_EQ(display.dragValue, 2.0);
}

TEST_F(Displays, EveryCommitIsOneGesture)
{
    ScrollableNumberDisplay display;
    display.slider.setRange(0.0, 127.0, 1.0);
    display.slider.setValue(16.0);
    display.parameter = parameter;

    display.mouseDown(mouseAt(display, 10, 100));
    display.mouseUp(mouseAt(display, 10, 100));
    display.mouseWheelMove(mouseAt(display, 10, 100), juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    display.mouseDoubleClick(mouseAt(display, 10, 100));
    display.kinetic.onValueChange(20.0);

    // The four are the click without movement, the wheel, the double click and the report of a
    // fling. Begins and ends must match, or the host would be left with an open gesture.
    EXPECT_EQ(gestures.begins, 4);
    EXPECT_EQ(gestures.ends, 4);
    EXPECT_EQ(display.slider.getValue(), 20.0);
}

TEST_F(Displays, WheelAndDoubleClickEndAFlingAndUseTheSliderRange)
{
    ScrollableClockDisplay display;
    display.slider.setValue(22.0);
    display.kinetic.velocity = 5.0;
    display.kinetic.isFlinging = true;
    display.kinetic.startTimer(16);

    // The value is already at the top and does not change, yet the wheel must still stop the
    // fling, or the running timer would go on moving the value.
    display.mouseWheelMove(mouseAt(display, 0, 0), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_EQ(display.slider.getValue(), 22.0);
    EXPECT_FALSE(display.kinetic.isFlinging);
    EXPECT_FALSE(display.kinetic.isTimerRunning());

    display.mouseWheelMove(mouseAt(display, 0, 0), juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    EXPECT_EQ(display.slider.getValue(), 21.0);
    // Only the horizontal delta is set here, and that is not taken as a step.
    display.mouseWheelMove(mouseAt(display, 0, 0), juce::MouseWheelDetails { 0.3f, 0.0f, false, false, false });
    EXPECT_EQ(display.slider.getValue(), 21.0);

    display.mouseDoubleClick(mouseAt(display, 0, 0));
    EXPECT_EQ(display.slider.getValue(), 11.0);
}

TEST_F(Displays, LiveNoteModeCommitsAndAuditionsEachNewNoteOnce)
{
    ScrollableMidiNoteDisplay display;
    display.slider.setValue(36.0);
    display.parameter = parameter;
    display.liveMode = true;
    std::vector<int> auditioned;
    display.onLiveNoteChange = [&](int note) { auditioned.push_back(note); };

    drag(display, { 100, 90, 80, 60, 40 });
    // The note display needs more travel per step: 60 px go from 36 to 38, where 20 px per step
    // would reach 39. The repeated 37 is neither auditioned nor committed again, which leaves one
    // gesture for each of the two notes.
    EXPECT_EQ(auditioned, std::vector<int>({ 37, 38 }));
    EXPECT_EQ(display.slider.getValue(), 38.0);
    EXPECT_EQ(gestures.begins, 2);

    // Live mode has committed during the drag, so the release adds no gesture and starts no fling.
    display.mouseUp(mouseAt(display, 10, 40));
    EXPECT_EQ(gestures.begins, 2);
    EXPECT_FALSE(display.kinetic.isTimerRunning());
    EXPECT_FALSE(display.isDragging);
}

TEST_F(Displays, BpmDisplayReportsOnlyRealChangesWithoutGestures)
{
    ScrollableBPMDisplay display;
    display.slider.setValue(97.0);
    std::vector<int> reported;
    display.onValueChanged = [&](int bpm) { reported.push_back(bpm); };

    display.mouseDoubleClick(mouseAt(display, 0, 0));
    display.mouseDoubleClick(mouseAt(display, 0, 0));
    display.slider.setValue(240.0, juce::sendNotificationSync);
    display.mouseWheelMove(mouseAt(display, 0, 0), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });

    // The first double click goes from 97 to 120 and the second changes nothing. 240 is reported
    // when it is set, and the wheel cannot go above it.
    EXPECT_EQ(reported, std::vector<int>({ 120, 240 }));
}

namespace
{
double relativeLuminance(juce::Colour colour)
{
    // Undoes the sRGB curve so that the weighted sum below works on linear light.
    const auto channel = [](juce::uint8 value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) + 0.0722 * channel(colour.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter; black against
    // white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}

// Every factory theme: the value in motion is drawn in a colour of at least 3:1 against the
// background the displays sit on; the note display keeps its voice colour.
TEST_F(Displays, ValuesInMotionStayLegibleInEveryFactoryTheme)
{
    const auto themes = EmbeddedResourceTable::factoryThemes();
    // A theme added or removed has to be counted here too.
    ASSERT_EQ(themes.count, 36);
    const juce::Colour voice(0xffff4757);
    for (int i = 0; i < themes.count; ++i)
    {
        SCOPED_TRACE(themes.sourceFileNames[i]);
        int size = 0;
        const auto* data = themes.getNamedResource(themes.resourceNames[i], size);
        const auto xml = juce::parseXML(juce::String::fromUTF8(data, size));
        ASSERT_NE(xml, nullptr);
        const auto scheme = ColorScheme::fromXml(*xml);
        VeskLookAndFeel look;
        look.setColourScheme(scheme);
        // Counts the pixels of one colour in a rendered display, so more than 0 means that the
        // text was drawn in it.
        const auto textPixels = [&](juce::Component& display, juce::Colour colour) {
            return zeltvesk::test::countPixels(zeltvesk::test::snapshot(display, look, 120, 40), colour);
        };

        EXPECT_GE(contrast(scheme.textPrimary, scheme.background), 3.0);

        ScrollableNumberDisplay number;
        number.slider.setRange(0.0, 127.0, 1.0);
        number.textColour = voice;
        EXPECT_GT(textPixels(number, voice), 0);
        // The drag is left unreleased on purpose, because the colour in motion is seen only while
        // it lasts.
        drag(number, { 100, 90 });
        EXPECT_EQ(textPixels(number, voice), 0);
        EXPECT_GT(textPixels(number, scheme.textPrimary), 0);
        number.mouseUp(mouseAt(number, 10, 90));
        number.kinetic.isFlinging = true; // as a quick release leaves it
        EXPECT_GT(textPixels(number, scheme.textPrimary), 0);
        // Ends the state that was set by hand, so the display does not go out of scope in the
        // middle of a fling.
        number.kinetic.stopFling();

        ScrollableMidiNoteDisplay note;
        note.textColour = voice;
        drag(note, { 100, 90 });
        EXPECT_GT(textPixels(note, voice), 0);
        EXPECT_EQ(textPixels(note, scheme.textPrimary), 0);
    }
}
}
