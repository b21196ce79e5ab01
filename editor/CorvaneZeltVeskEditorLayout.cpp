/*
 * Places every control from one set of measures, computed anew from the window size.
 * layoutControls derives the grid, places the top bar, hands the panel to layoutPanel and then
 * fits the masks and overlays below the bar. layoutPanel sets the bounds of each row and ends with
 * layoutFonts, which scales the value text with the row height. Controls that do not exist are
 * skipped, and rows and columns share the same arithmetic, so a changed measure moves everything
 * that uses it.
 */
#include "editor/CorvaneZeltVeskEditor.h"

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
#include "library/Fonts.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TutorialOverlay.h"
#include "overlays/UnifiedBrowserOverlay.h"

CorvaneZeltVeskEditor::Grid CorvaneZeltVeskEditor::Grid::forSize(int width, int height)
{
    // Single-precision products, truncated: a double product gives b = 20 at a height of 467.
    const auto h = (float) height;
    Grid g;
    // The width is split into 14 equal columns. A window of 1010 by 600 gives col = 980 / 14 = 70,
    // and the next lines give d = 56, b = 26 and c = 11.
    g.col = (width - 30) / 14;
    g.d = (int) (h * 0.09421842f);
    g.b = (int) (h * 0.04496788f);
    g.c = (int) (h * 0.01927195f);
    // What remains for the six voice rows after two header rows, two gaps, the top bar and a 10
    // pixel margin. At 600 high that is 600 - 52 - 22 - 56 - 10 = 460, so a = 76, and the 4 pixels
    // lost in the division stay empty at the bottom.
    g.avail = height - 2 * g.b - 2 * g.c - g.d - 10;
    g.a = g.avail / 6;
    // A knob is a square that fits the smaller side of its cell with 10 pixels to spare: 60 for a
    // cell of 70 by 76.
    g.l = juce::jmin(g.a, g.col) - 10;
    g.o = juce::jmax(4, g.avail / 36);
    g.e = (g.a - g.o) / 2;
    // The pad is square, so the tighter of two limits counts: three rows high, or three columns
    // wide less 42. In the example that is the smaller of 228 and 168.
    g.xy = juce::jmin(3 * g.a, 3 * g.col - 42);
    g.r = (juce::jmax(0.4f * (float) g.a, 12.0f) - 4.0f) * 0.5f;
    return g;
}

// Only the size of the area is used; positions are counted from 0, 0.
void CorvaneZeltVeskEditor::layoutControls(juce::Rectangle<int> area)
{
    const int width = area.getWidth();
    const int height = area.getHeight();
    const auto g = Grid::forSize(width, height);
    const int col = g.col;
    const int d = g.d;

    if (presetPanel != nullptr)
    {
        presetPanel->setBounds(20, 10, 4 * col, d - 5);
        // Both the font height and the repaint are needed, because the height is a plain field
        // that the panel reads when it draws.
        presetPanel->fontHeight = Fonts::makeFont(Fonts::getScheme().fontBody, this).getHeight();
        presetPanel->repaint();
    }

    // The transport button takes the last column when it exists, and the other two then move one
    // column to the left so the group still ends at the right edge.
    const int buttonsFrom = transportButton != nullptr ? 11 : 12;
    if (drumIconButton != nullptr)
        drumIconButton->setBounds(g.x(buttonsFrom), 10, col, d);
    if (settingsButton != nullptr)
        settingsButton->setBounds(g.x(buttonsFrom + 1), 10, col, d);
    if (transportButton != nullptr)
        transportButton->setBounds(g.x(13), 10, col, d);

    layoutPanel(g);

    // Equal to the top of the upper headers in layoutPanel, so the masks cover the whole panel and
    // leave the top bar free. At 600 high, t is 77 and an overlay runs from 87 to 590, 10 pixels
    // inside its mask.
    const int t = d + g.c + 10;
    for (auto* mask :
         { static_cast<juce::Component*>(settingsMask.get()), static_cast<juce::Component*>(browserBackdrop.get()),
           static_cast<juce::Component*>(browserMask.get()) })
        if (mask != nullptr)
            mask->setBounds(0, t, width, height - t);
    for (auto* overlay :
         { static_cast<juce::Component*>(settingsOverlay.get()), static_cast<juce::Component*>(browser.get()) })
        if (overlay != nullptr)
            overlay->setBounds(10, t + 10, width - 20, height - t - 20);

    if (tutorialOverlay != nullptr && tutorialOverlay->isVisible())
    {
        tutorialOverlay->setBounds(getTutorialBounds());
        // Brought to the front after the rest is placed, without taking the keyboard focus.
        tutorialOverlay->toFront(false);
    }
}

juce::Rectangle<int> CorvaneZeltVeskEditor::getTutorialBounds() const
{
    // The stored position and size go through placeBox together with root's current size, so the
    // box is worked out again for each layout.
    return TutorialOverlay::placeBox({ tutorialX, tutorialY, tutorialW, tutorialH }, root.getWidth(), root.getHeight());
}

void CorvaneZeltVeskEditor::layoutPanel(const Grid& g)
{
    const int col = g.col;
    const int a = g.a;
    const int upperHeaderTop = g.d + g.c + 10;
    // Follows directly after the three upper rows and one gap. Together with the two row functions
    // below, it has to add up the same parts that Grid::forSize subtracts, or the last row would
    // run out of the window.
    const int lowerHeaderTop = g.d + 2 * g.c + g.b + 3 * a + 10;
    auto upperRow = [&](int v) { return g.d + g.c + g.b + 10 + v * a; };
    auto lowerRow = [&](int v) { return g.d + 2 * g.c + 2 * g.b + 3 * a + 10 + v * a; };

    // Accepts a smart pointer to any component type and ignores null, so optional controls need no
    // check of their own.
    auto place = [](auto& component, juce::Rectangle<int> bounds) {
        if (component != nullptr)
            component->setBounds(bounds);
    };
    auto cell = [&](int k, int y) { return juce::Rectangle<int>(g.x(k), y, col, a); };
    auto knob = [&](int k, int y) {
        return juce::Rectangle<int>(g.x(k) + (col - g.l) / 2, y + (a - g.l) / 2, g.l, g.l);
    };
    auto header = [&](int k, int top) { return juce::Rectangle<int>(g.x(k), top, col, g.b); };
    // m is the horizontal centre of the dot, not its left edge; y is the top of the row, and g.e
    // centres the dot in it vertically.
    auto dot = [&](int m, int y) { return juce::Rectangle<int>(m - g.o / 2, y + g.e + 1, g.o, g.o); };

    // With the audio-device notice the title moves up and the notice takes the line below it.
    if (audioDeviceNotice != nullptr && audioDeviceNotice->isVisible())
    {
        // Multiplied before dividing, to keep the integer result exact: 56 * 3 / 5 = 33, whereas 3
        // / 5 first would give 0. The notice gets the remaining 23 pixels.
        const int titleHeight = g.d * 3 / 5;
        place(titleLabel, { g.x(4), 10, 7 * col, titleHeight });
        place(audioDeviceNotice, { g.x(4), 10 + titleHeight, 7 * col, g.d - titleHeight });
    }
    else
    {
        place(titleLabel, { g.x(4), 10, 7 * col, g.d });
    }

    place(xyMapHeader, { 20, upperHeaderTop, 3 * col - 42, g.b });
    for (int i = 0; i < 11; ++i)
        place(upperHeaders[(size_t) i], header(i + 3, upperHeaderTop));
    if (xyPad != nullptr)
    {
        xyPad->setBounds(20, upperRow(0), g.xy, g.xy);
        // The pad's handle and its note animation use the same radius, so both scale with the row
        // height.
        xyPad->handleRadius = g.r;
        xyPad->animation.baseRadius = g.r;
        xyPad->repaint();
    }

    // Centres for dots 0 to 4; the lower array holds those for dots 5 to 7. The order must match
    // the dot numbers that showEvent flashes.
    const int upperDotCentres[5] { 5 * col + 18, 6 * col + 18, 7 * col + 18, 9 * col + 10, 10 * col + 18 };
    const int lowerDotCentres[3] { 2 * col + 18, 6 * col + 18, 7 * col + 18 };
    for (int v = 0; v < 3; ++v)
    {
        auto& voice = voiceControls[(size_t) v];
        const int y = upperRow(v);
        place(voice.nameA, cell(3, y));
        place(voice.knobs[densityKnob], knob(4, y));
        place(voice.knobs[chaosKnob], knob(5, y));
        place(voice.knobs[blendKnob], knob(6, y));
        place(voice.steps, cell(7, y));
        place(voice.pulses, cell(8, y));
        place(voice.start, cell(9, y));
        place(voice.knobs[swingKnob], knob(10, y));
        place(voice.knobs[shiftKnob], knob(11, y));
        place(voice.knobs[humanizeKnob], knob(12, y));
        place(voice.clock, cell(13, y));
        for (int k = 0; k < 5; ++k)
            place(voice.dots[(size_t) k], dot(upperDotCentres[k], y));

        const int lower = lowerRow(v);
        place(voice.nameB, cell(0, lower));
        place(voice.knobs[probabilityPreKnob], knob(1, lower));
        place(voice.knobs[probabilityPostKnob], knob(5, lower));
        place(voice.knobs[levelKnob], knob(6, lower));
        place(voice.knobs[randomKnob], knob(7, lower));
        place(voice.note, { g.x(11), lower, 2 * col, a });
        place(voice.led, cell(13, lower));
        // The lower three dots follow the five upper ones in the same array, hence the offset of
        // 5.
        for (int k = 0; k < 3; ++k)
            place(voice.dots[(size_t) k + 5], dot(lowerDotCentres[k], lower));
    }

    const int lowerHeaderColumns[7] { 0, 1, 2, 5, 6, 7, 11 };
    for (int i = 0; i < 7; ++i)
        place(lowerHeaders[(size_t) i], header(lowerHeaderColumns[i], lowerHeaderTop));
    // The loop above gave these two headers a single column. They are placed again here because
    // their controls span three and two columns.
    place(lowerHeaders[2], { g.x(2), lowerHeaderTop, 3 * col, g.b });
    place(lowerHeaders[6], { g.x(11), lowerHeaderTop, 2 * col, g.b });
    for (int i = 0; i < 3; ++i)
        place(benderHeaders[(size_t) i], header(8 + i, lowerHeaderTop));
    place(drumWordLabel, header(13, lowerHeaderTop));

    // Three rows high, starting at the first lower row, so it stands beside all three voices.
    place(matrix, { 2 * col + 45, lowerRow(0), 3 * col - 50, 3 * a });

    for (int i = 0; i < 3; ++i)
        place(benderKnobs[(size_t) i], knob(8 + i, lowerRow(0)));
    // About half a row. The middle row has no bender knobs, so its lower half holds the captions
    // for the knobs and button beneath: with rows of 76 pixels they start 38 down and end where
    // the last row begins.
    const int labelHeight = g.avail / 12;
    const int labelTop = lowerRow(1) + labelHeight;
    place(benderHeaders[3], { g.x(8), labelTop, col, labelHeight });
    place(benderHeaders[4], { g.x(9), labelTop, col, labelHeight });
    place(benderActionLabel, { g.x(10), labelTop, col, labelHeight });
    place(benderKnobs[3], knob(8, lowerRow(2)));
    place(benderKnobs[4], knob(9, lowerRow(2)));
    // The button is a square slightly smaller than a knob, 54 against 60 in the example, and is
    // centred in its cell.
    const auto s = (int) (0.9f * (float) g.l);
    place(benderButton, { g.x(10) + (col - s) / 2, lowerRow(2) + (a - s) / 2, s, s });

    layoutFonts(g);
}

void CorvaneZeltVeskEditor::layoutFonts(const Grid& g)
{
    auto setFont = [](juce::Label* label, const juce::Font& font) {
        // Fonts are compared first, so a layout that changes no font causes no needless repaints
        // here.
        if (label != nullptr && label->getFont() != font)
        {
            label->setFont(font);
            label->repaint();
        }
    };

    const auto labelFont = Fonts::makeFont(Fonts::getScheme().fontParameterName, this);
    setFont(xyMapHeader.get(), labelFont);
    for (auto& label : upperHeaders)
        setFont(label.get(), labelFont);
    for (auto& label : lowerHeaders)
        setFont(label.get(), labelFont);
    setFont(drumWordLabel.get(), labelFont);
    setFont(audioDeviceNotice.get(), labelFont);
    for (auto& label : benderHeaders)
        setFont(label.get(), labelFont);
    setFont(benderActionLabel.get(), labelFont);

    // Value text is 40 percent of the row height but at least 14: rows of 76 give 30.4, and rows
    // of 30 would give 12 and are raised to 14. The parameter labels take their font from the font
    // scheme instead.
    const auto valueHeight = juce::jmax(0.4f * (float) g.a, 14.0f);
    const juce::Font valueFont(valueHeight);
    setFont(titleLabel.get(), valueFont);
    for (auto& voice : voiceControls)
    {
        setFont(voice.nameA.get(), valueFont);
        setFont(voice.nameB.get(), valueFont);
        // The displays hold their font as a plain field, so it is set without comparing and each
        // one is redrawn.
        for (ScrollableDisplay* display :
             { (ScrollableDisplay*) voice.steps.get(), (ScrollableDisplay*) voice.pulses.get(),
               (ScrollableDisplay*) voice.start.get(), (ScrollableDisplay*) voice.clock.get(),
               (ScrollableDisplay*) voice.note.get() })
            if (display != nullptr)
            {
                display->font = juce::Font(valueHeight);
                display->repaint();
            }
    }
}
