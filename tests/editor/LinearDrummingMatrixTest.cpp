/*
 * Tests the 3 x 3 grid in which a row is a voice and a column its priority, with column 0, 1 or 2
 * stored as 0, 0.5 or 1 in normalised form. Mouse events go straight to the overlay that covers
 * the LEDs; it turns a position into a cell, and the matrix then writes the parameters and calls
 * the push callback. The fixture counts those pushes and logs the gestures and values that the
 * host sees. Changes made by the host reach the LEDs only after refreshFromParameters().
 */
#include "editor/LinearDrummingMatrix.h"
#include "tests/editor/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zeltvesk::test;

namespace
{
// Indexed by row, in the same order as matrix.leds and matrix.priorities.
const char* const priorityIds[3] { "linear_priority_bd", "linear_priority_sn", "linear_priority_hh" };

// Every gesture and value of the three priority parameters, in order.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    std::vector<juce::String> entries;
    void parameterValueChanged(int index, float value) override
    {
        entries.push_back("value " + juce::String(index) + " " + juce::String(value));
    }
    void parameterGestureChanged(int index, bool starting) override
    {
        entries.push_back((starting ? "begin " : "end ") + juce::String(index));
    }
};

// The matrix as the window lays it out at 1050 x 467: (189, 288, 166, 174).
struct MatrixFixture : ::testing::Test
{
    ParameterHost host;
    ThemedLookAndFeel lookAndFeel;
    int pushes = 0;
    juce::Component parent;
    LinearDrummingMatrix matrix { host.tree, [this] { ++pushes; } };
    GestureLog log;

    MatrixFixture()
    {
        // The matrix has no look of its own and takes this one from its parent.
        parent.setLookAndFeel(&lookAndFeel);
        parent.setSize(1050, 467);
        parent.addAndMakeVisible(matrix);
        matrix.setBounds(189, 288, 166, 174);
        for (auto* id : priorityIds)
            host.parameter(id).addListener(&log);
    }

    ~MatrixFixture() override
    {
        // The log is destroyed before the host, being declared after it, so it must be
        // unregistered while both still exist.
        for (auto* id : priorityIds)
            host.parameter(id).removeListener(&log);
        parent.setLookAndFeel(nullptr);
    }

    // Positions are relative to the overlay, which has the same bounds as the matrix's own area.
    void press(int x, int y) { matrix.overlay->mouseDown(mouseAt(*matrix.overlay, { (float) x, (float) y })); }
    void drag(int x, int y) { matrix.overlay->mouseDrag(mouseAt(*matrix.overlay, { (float) x, (float) y })); }
    void release() { matrix.overlay->mouseUp(mouseAt(*matrix.overlay, { 0.0f, 0.0f })); }

    std::array<float, 3> normalisedPriorities()
    {
        return { host.parameter(priorityIds[0]).getValue(), host.parameter(priorityIds[1]).getValue(),
                 host.parameter(priorityIds[2]).getValue() };
    }

    int litCount(int row)
    {
        int n = 0;
        for (auto& led : matrix.leds[(size_t) row])
            n += led->lit ? 1 : 0;
        return n;
    }
};
}

TEST_F(MatrixFixture, LaysOutLedsPerCellAndTitlesThemByParameter)
{
    // Cells are 166 / 3 = 55 wide and 174 / 3 = 58 high. A 23 px LED is centred in its cell: (55 -
    // 23) / 2 = 16 gives x = 189 + 16 = 205, and (58 - 23) / 2 = 17 gives y = 288 + 17 = 305.
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(matrix.leds[(size_t) v][(size_t) c]->getBoundsInParent().translated(189, 288),
                      juce::Rectangle<int>(205 + 55 * c, 305 + 58 * v, 23, 23));
    EXPECT_EQ(matrix.overlay->getBounds(), matrix.getLocalBounds());
    // Index 9 puts the overlay after the nine LEDs and so in front of them, which lets it receive
    // the mouse in their place.
    EXPECT_EQ(matrix.getIndexOfChildComponent(matrix.overlay.get()), 9);
    EXPECT_EQ(matrix.leds[0][0]->getTitle(), "BD Linear Drumming Priority 1");
    EXPECT_EQ(matrix.leds[2][1]->getTitle(), "HH Linear Drumming Priority 2");

    matrix.setSize(90, 60);
    // With cells of 30 x 20 the LED shrinks to 12 px: x = 2 * 30 + 9 = 69 and y = 20 + 4 = 24.
    EXPECT_EQ(matrix.leds[1][2]->getBoundsInParent(), juce::Rectangle<int>(69, 24, 12, 12));
    EXPECT_EQ(matrix.overlay->cellWidth, 30);
    EXPECT_EQ(matrix.overlay->cellHeight, 20);
}

TEST_F(MatrixFixture, PressWritesAllThreePrioritiesEachInItsOwnGesture)
{
    press(2 * 55 + 10, 58 + 10); // snare row, third LED
    release();

    // Column 2 is the top of the range and becomes 1.0; the other two voices are written again
    // with the value they had.
    EXPECT_EQ(normalisedPriorities(), (std::array<float, 3> { 0.0f, 1.0f, 0.0f }));
    EXPECT_TRUE(matrix.leds[1][2]->lit);
    EXPECT_EQ(litCount(1), 1);
    EXPECT_EQ(pushes, 1);
    const int bd = host.parameter(priorityIds[0]).getParameterIndex();
    // The three priorities have consecutive indices in the layout, in row order. The expected log
    // depends on that.
    const int sn = bd + 1;
    const int hh = bd + 2;
    const std::vector<juce::String> expected {
        "begin " + juce::String(bd), "value " + juce::String(bd) + " 0", "end " + juce::String(bd),
        "begin " + juce::String(sn), "value " + juce::String(sn) + " 1", "end " + juce::String(sn),
        "begin " + juce::String(hh), "value " + juce::String(hh) + " 0", "end " + juce::String(hh),
    };
    EXPECT_EQ(log.entries, expected);
}

TEST_F(MatrixFixture, DragSetsEachEnteredCellOnceAndIgnoresCellsOffTheGrid)
{
    // Starts with no voice in the first column, so that the first visit to each row is a real
    // change.
    host.set(priorityIds[0], 1.0f);
    host.set(priorityIds[1], 2.0f);
    host.set(priorityIds[2], 1.0f);
    matrix.refreshFromParameters();

    press(10, 10);  // row 0 -> priority 1
    drag(12, 20);   // same cell: nothing
    drag(10, 70);   // row 1
    drag(10, 130);  // row 2
    drag(10, 75);   // back to row 1: already at 0, nothing pushed
    // Integer division drops the fraction towards zero: -20 / 55 and -30 / 58 are both 0, whereas
    // -60 / 55 is -1 and lies off the grid.
    drag(-20, -30); // less than a cell outside counts as (0, 0), already 0
    drag(-60, 10);  // a whole cell outside: ignored
    release();

    EXPECT_EQ(pushes, 3);
    EXPECT_EQ(normalisedPriorities(), (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
    for (int v = 0; v < 3; ++v)
        EXPECT_TRUE(matrix.leds[(size_t) v][0]->lit);
}

TEST_F(MatrixFixture, StripBelowTheLastFullCellIsIgnored)
{
    matrix.setSize(166, 176); // cells 58 high; y 174..175 is row 3
    // 175 / 58 = 3, one row past the last, so neither a gesture nor a push may follow.
    press(120, 175);
    release();
    EXPECT_EQ(pushes, 0);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(MatrixFixture, DoubleClickSetsTheColumnForAllAndAlwaysPushes)
{
    // x = 80 is column 1, which gives 0.5 to all three voices whatever row was hit. The second
    // double click changes no value but still counts as a push.
    matrix.overlay->mouseDoubleClick(mouseAt(*matrix.overlay, { 80.0f, 160.0f }, 2));
    EXPECT_EQ(normalisedPriorities(), (std::array<float, 3> { 0.5f, 0.5f, 0.5f }));
    matrix.overlay->mouseDoubleClick(mouseAt(*matrix.overlay, { 80.0f, 10.0f }, 2));
    EXPECT_EQ(pushes, 2);
    // 170 / 55 = 3 is off the grid, and then even a double click does not push.
    matrix.overlay->mouseDoubleClick(mouseAt(*matrix.overlay, { 170.0f, 10.0f }, 2));
    EXPECT_EQ(pushes, 2);
}

TEST_F(MatrixFixture, HostChangesShowOnRefreshAndArePreservedByTheNextPress)
{
    host.set(priorityIds[1], 2.0f); // the host moves the snare to priority 3 between ticks
    // The copy in the matrix is stale until a refresh. A press that wrote this 0 back would undo
    // the host's change, so the snare has to be read from its parameter.
    EXPECT_EQ(matrix.priorities[1], 0);

    press(60, 10); // bass drum to priority 2
    release();
    EXPECT_EQ(normalisedPriorities(), (std::array<float, 3> { 0.5f, 1.0f, 0.0f }));

    host.set(priorityIds[2], 1.0f);
    matrix.refreshFromParameters();
    // Voices may share a priority; what must hold is one lit LED per row.
    EXPECT_EQ(matrix.priorities, (std::array<int, 3> { 1, 2, 1 }));
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(litCount(v), 1);
}

TEST_F(MatrixFixture, LedsShowRingsForLitStateAndFillWhileFlashing)
{
    matrix.setVoiceColours(ColorScheme::getDarkScheme());
    const auto& dark = ColorScheme::getDarkScheme();
    auto& litLed = *matrix.leds[0][0];
    auto& unlitLed = *matrix.leds[1][1];
    EXPECT_EQ(litLed.ledColour, dark.bd);
    EXPECT_EQ(matrix.leds[2][2]->ledColour, dark.hh);

    // 23 px: ring of radius 8.5 around (11.5, 11.5), fill of radius 7.5 while flashing.
    auto snapshot = [](PriorityLEDButton& led) {
        return led.createComponentSnapshot(led.getLocalBounds(), true, 1.0f);
    };
    // Row 3 is 8 px above the middle, so this probe meets the ring but not the flash fill.
    EXPECT_EQ(pixelAt(snapshot(litLed), 11, 3), dark.bd.getARGB());
    EXPECT_EQ(pixelAt(snapshot(unlitLed), 11, 3), dark.fill.getARGB());
    EXPECT_EQ(pixelAt(snapshot(unlitLed), 11, 11), 0u);

    double now = 0.0;
    // The clock is replaced before the flash starts, so that start and later ticks are measured on
    // the same time scale.
    unlitLed.clock = [&now] { return now; };
    unlitLed.flash(120.0);
    EXPECT_FALSE(unlitLed.isHeld);
    EXPECT_EQ(unlitLed.flashColour, dark.sn);
    EXPECT_EQ(pixelAt(snapshot(unlitLed), 11, 11), dark.sn.getARGB());

    unlitLed.flashWithColour(dark.fillLight, 120.0);
    EXPECT_TRUE(unlitLed.isHeld);
    EXPECT_EQ(pixelAt(snapshot(unlitLed), 11, 11), dark.fillLight.getARGB());
    // At 120 bpm the flash lasts 125 ms, and a held one is still at full level 1 ms before its
    // end.
    now = 124.0;
    unlitLed.timerCallback();
    EXPECT_EQ(unlitLed.brightness, 1.0f);
    now = 125.0;
    unlitLed.timerCallback();
    EXPECT_EQ(unlitLed.brightness, 0.0f);
    EXPECT_EQ(pixelAt(snapshot(unlitLed), 11, 11), 0u);
}
