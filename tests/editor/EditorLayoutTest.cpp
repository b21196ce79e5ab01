/*
 * Pins down the editor's pixel geometry: where the parts sit at the default size, how the
 * plug-in's top bar differs from the standalone's, how the grid scales between the smallest and
 * largest windows, and how the tutorial box and the settings rows take a resize. Positions are
 * compared as whole pixels, so even a changed rounding in the layout shows up here. The grid's
 * arithmetic is checked by itself before real widgets are measured, which tells a wrong number
 * from a wrong placement.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/LinearDrummingMatrix.h"
#include "editor/PresetPanel.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/DrumIconButton.h"
#include "editor/widgets/PatternLED.h"
#include "editor/widgets/ScrollableClockDisplay.h"
#include "editor/widgets/ScrollableMidiNoteDisplay.h"
#include "editor/widgets/ScrollableNumberDisplay.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/widgets/TransportButton.h"
#include "editor/widgets/VBRandomResetButton.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TutorialOverlay.h"
#include "overlays/UnifiedBrowserOverlay.h"

namespace zeltvesk::test
{
namespace
{
using Editor = CorvaneZeltVeskEditor;
using R = juce::Rectangle<int>;

class EditorLayoutTest : public EditorFixture
{
};

TEST_F(EditorLayoutTest, StandaloneBoundsAtTheDefaultSize)
{
    auto& e = open(true);
    auto& bd = e.voiceControls[0];
    auto& hh = e.voiceControls[2];
    struct Placed
    {
        juce::Component* component;
        R bounds;
    };
    // Many of these numbers follow cells of 72 by 58 px, the upper block starting at (236, 84) and
    // the lower one at (20, 288). A 48 px knob is centred in its cell: the first voice's density
    // knob is in the second column, at 236 + 72 + 12 = 320 and 84 + 5 = 89. The third voice lies
    // two rows down, so its clock is at 84 + 2 * 58 = 200.
    const Placed expected[] {
        { e.presetPanel.get(), { 20, 10, 288, 39 } },
        { e.titleLabel.get(), { 308, 10, 504, 44 } },
        { e.drumIconButton.get(), { 812, 10, 72, 44 } },
        { e.settingsButton.get(), { 884, 10, 72, 44 } },
        { e.transportButton.get(), { 956, 10, 72, 44 } },
        { e.xyMapHeader.get(), { 20, 63, 174, 21 } },
        { e.upperHeaders[0].get(), { 236, 63, 72, 21 } },
        { e.upperHeaders[10].get(), { 956, 63, 72, 21 } },
        { e.xyPad.get(), { 20, 84, 174, 174 } },
        { bd.nameA.get(), { 236, 84, 72, 58 } },
        { bd.knobs[Editor::densityKnob].get(), { 320, 89, 48, 48 } },
        { bd.steps.get(), { 524, 84, 72, 58 } },
        { hh.knobs[Editor::humanizeKnob].get(), { 896, 205, 48, 48 } },
        { hh.clock.get(), { 956, 200, 72, 58 } },
        { bd.dots[0].get(), { 374, 109, 9, 9 } },
        { bd.dots[1].get(), { 446, 109, 9, 9 } },
        { bd.dots[2].get(), { 518, 109, 9, 9 } },
        { bd.dots[3].get(), { 654, 109, 9, 9 } },
        { bd.dots[4].get(), { 734, 109, 9, 9 } },
        { e.lowerHeaders[0].get(), { 20, 267, 72, 21 } },
        { e.lowerHeaders[2].get(), { 164, 267, 216, 21 } },
        { e.lowerHeaders[3].get(), { 380, 267, 72, 21 } },
        { e.lowerHeaders[6].get(), { 812, 267, 144, 21 } },
        { e.benderHeaders[0].get(), { 596, 267, 72, 21 } },
        { e.drumWordLabel.get(), { 956, 267, 72, 21 } },
        { bd.nameB.get(), { 20, 288, 72, 58 } },
        { bd.knobs[Editor::probabilityPreKnob].get(), { 104, 293, 48, 48 } },
        { hh.knobs[Editor::randomKnob].get(), { 536, 409, 48, 48 } },
        { hh.note.get(), { 812, 404, 144, 58 } },
        { hh.led.get(), { 956, 404, 72, 58 } },
        { bd.dots[5].get(), { 158, 313, 9, 9 } },
        { bd.dots[6].get(), { 446, 313, 9, 9 } },
        { bd.dots[7].get(), { 518, 313, 9, 9 } },
        { e.matrix.get(), { 189, 288, 166, 174 } },
        { e.benderKnobs[0].get(), { 608, 293, 48, 48 } },
        { e.benderKnobs[2].get(), { 752, 293, 48, 48 } },
        { e.benderHeaders[3].get(), { 596, 375, 72, 29 } },
        { e.benderHeaders[4].get(), { 668, 375, 72, 29 } },
        { e.benderActionLabel.get(), { 740, 375, 72, 29 } },
        { e.benderKnobs[3].get(), { 608, 409, 48, 48 } },
        { e.benderKnobs[4].get(), { 680, 409, 48, 48 } },
        { e.benderButton.get(), { 754, 411, 43, 43 } },
        { e.settingsMask.get(), { 0, 63, 1050, 404 } },
        { e.browserMask.get(), { 0, 63, 1050, 404 } },
        { e.browserBackdrop.get(), { 0, 63, 1050, 404 } },
        { e.settingsOverlay.get(), { 10, 73, 1030, 384 } },
        { e.browser.get(), { 10, 73, 1030, 384 } },
    };
    for (const auto& p : expected)
    {
        // Stops at a null pointer, which the next check would dereference; the expected bounds in
        // the message tell which entry it was.
        ASSERT_NE(p.component, nullptr) << p.bounds.toString();
        EXPECT_EQ(p.component->getBounds(), p.bounds) << p.bounds.toString();
    }
    EXPECT_FLOAT_EQ(e.xyPad->handleRadius, 9.6f);
    EXPECT_FLOAT_EQ(e.xyPad->animation.baseRadius, 9.6f);
    EXPECT_FLOAT_EQ(e.presetPanel->fontHeight, 16.0f);

    // The priority LEDs: 23 px at (205 + 55c, 305 + 58v) in the editor.
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < 3; ++c)
        {
            auto* led = e.matrix->leds[(size_t) v][(size_t) c].get();
            // The LEDs are children of the matrix, so their own bounds are converted to editor
            // coordinates first. For v = 2 and c = 1 that gives (260, 421).
            EXPECT_EQ(e.getLocalArea(led, led->getLocalBounds()), R(205 + 55 * c, 305 + 58 * v, 23, 23));
        }
}

// The gear takes the place that the transport button has in the standalone, one 72 px column
// further right (884 to 956), and the drum icon moves along with it (812 to 884). The title keeps
// the bounds it has there.
TEST_F(EditorLayoutTest, PlugInTopBarEndsWithTheGear)
{
    auto& e = open(false);
    EXPECT_EQ(e.drumIconButton->getBounds(), R(884, 10, 72, 44));
    EXPECT_EQ(e.settingsButton->getBounds(), R(956, 10, 72, 44));
    EXPECT_EQ(e.titleLabel->getBounds(), R(308, 10, 504, 44));
    // Below the top bar the grid is the same for both kinds: one row above the third voice's LED,
    // 404 - 58 = 346.
    EXPECT_EQ(e.voiceControls[1].led->getBounds(), R(956, 346, 72, 58));
}

TEST_F(EditorLayoutTest, SmallestAndLargestWindows)
{
    struct Case
    {
        int width, height, col, d, b, c, avail, a, l, o, xy;
        float valueFont;
    };
    for (const auto& c : { Case { 667, 296, 45, 27, 13, 5, 223, 37, 27, 6, 93, 14.8f },
                           Case { 2000, 889, 140, 83, 39, 17, 684, 114, 104, 19, 342, 45.6f },
                           Case { 1050, 467, 72, 44, 21, 9, 353, 58, 48, 9, 174, 23.2f } })
    {
        // Needs no editor, so a failure in this loop lies in the arithmetic and not in how widgets
        // are placed.
        const auto g = Editor::Grid::forSize(c.width, c.height);
        EXPECT_EQ(g.col, c.col);
        EXPECT_EQ(g.d, c.d);
        EXPECT_EQ(g.b, c.b);
        EXPECT_EQ(g.c, c.c);
        EXPECT_EQ(g.avail, c.avail);
        EXPECT_EQ(g.a, c.a);
        EXPECT_EQ(g.l, c.l);
        EXPECT_EQ(g.o, c.o);
        EXPECT_EQ(g.xy, c.xy);
        // The floor of 14 is not reached at any of these sizes: 0.4 * 37 = 14.8 for the smallest,
        // 0.4 * 58 = 23.2 for the default and 0.4 * 114 = 45.6 for the largest.
        EXPECT_FLOAT_EQ(juce::jmax(0.4f * (float) g.a, 14.0f), c.valueFont);
    }

    auto& e = open();
    e.setSize(667, 296);
    // These widths are the l, o and xy numbers of the matching Case, 27, 6 and 93 here and 104, 19
    // and 342 below, now read from the widgets. A change to the grid has to be carried into both
    // places.
    EXPECT_EQ(e.voiceControls[0].knobs[0]->getWidth(), 27);
    EXPECT_EQ(e.voiceControls[0].dots[0]->getWidth(), 6);
    EXPECT_EQ(e.xyPad->getWidth(), 93);
    EXPECT_EQ(e.titleLabel->getFont().getHeight(), 14.8f);
    e.setSize(2000, 889);
    EXPECT_EQ(e.voiceControls[0].knobs[0]->getWidth(), 104);
    EXPECT_EQ(e.voiceControls[0].dots[0]->getWidth(), 19);
    EXPECT_EQ(e.xyPad->getWidth(), 342);
    EXPECT_FLOAT_EQ(e.voiceControls[0].nameA->getFont().getHeight(), 45.6f);
    EXPECT_FLOAT_EQ(e.voiceControls[0].steps->font.getHeight(), 45.6f);
}

TEST_F(EditorLayoutTest, VisibleTutorialFollowsResizesAndAHiddenOneStays)
{
    auto& e = open();
    // Fractions of the editor's size, cut down to whole pixels: at 1050 by 467 they give 525, 93.4
    // to 93, 315 and 186.8 to 186.
    e.tutorialX = 0.5f;
    e.tutorialY = 0.2f;
    e.tutorialW = 0.3f;
    e.tutorialH = 0.4f;
    // Bounds that the fractions could not produce, so it is plain whether a resize has touched the
    // box.
    e.tutorialOverlay->setBounds(1, 2, 3, 4);
    e.setSize(1200, 534);
    EXPECT_EQ(e.tutorialOverlay->getBounds(), R(1, 2, 3, 4));
    e.tutorialOverlay->setVisible(true);
    // Has to differ from the 1200 by 534 before it, since JUCE calls resized only when the size
    // really changes.
    e.setSize(1050, 467);
    EXPECT_EQ(e.tutorialOverlay->getBounds(), R(525, 93, 315, 186));
}

TEST_F(EditorLayoutTest, SettingsRowsStayInsideThePanelAtEverySize)
{
    for (const bool standalone : { true, false })
    {
        auto& e = open(standalone);
        auto& overlay = *e.settingsOverlay;
        // Both limits, the default and one size between the smallest and the default, where
        // rounding falls differently.
        for (const auto size :
             { juce::Point<int>(Editor::minimumWidth, Editor::minimumHeight), juce::Point<int>(800, 356),
               juce::Point<int>(Editor::defaultWidth, Editor::defaultHeight),
               juce::Point<int>(Editor::maximumWidth, Editor::maximumHeight) })
        {
            SCOPED_TRACE((standalone ? "standalone " : "plug-in ") + size.toString());
            e.setSize(size.x, size.y);
            overlay.refreshValues();
            // Every row ends above the panel's bottom border; the last column's boxes reach its
            // right edge, as the layout has them at every size.
            for (auto* child : overlay.getChildren())
            {
                // Only what is on screen has to fit; hidden children may have any bounds.
                if (! child->isVisible())
                    continue;
                // Touching an edge still counts as contained, so the bottom gets its own stricter
                // check: in a panel 384 px high a row may end at 382 at the latest.
                EXPECT_TRUE(overlay.getLocalBounds().contains(child->getBounds()))
                    << child->getName() << " " << child->getBounds().toString();
                EXPECT_LE(child->getBottom(), overlay.getHeight() - 2)
                    << child->getName() << " " << child->getBounds().toString();
            }
        }
        // Drops the processor as well as the editor. Otherwise open would reuse it in the second
        // round and the plug-in case would run on a standalone processor. The fixture's own
        // TearDown later finds empty pointers and does nothing more.
        TearDown();
    }
}
}
}
