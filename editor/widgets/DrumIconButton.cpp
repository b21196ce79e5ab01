/*
 * Strokes a drum from 24 x 24 grid coordinates that IconFrame scales to the component, and calls
 * onClick on the press, not the release.
 */
#include "editor/widgets/DrumIconButton.h"

#include "editor/widgets/IconFrame.h"
#include "library/ThemeColourIds.h"

DrumIconButton::~DrumIconButton() = default;

void DrumIconButton::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void DrumIconButton::paint(juce::Graphics& g)
{
    const IconFrame frame(getWidth(), getHeight());
    const auto stroke = frame.lineStroke();
    const auto at = [&frame](float gx, float gy) { return frame.gridPoint(gx, gy); };
    const auto line = [&](float x1, float y1, float x2, float y2) {
        juce::Path path;
        path.startNewSubPath(at(x1, y1));
        path.lineTo(at(x2, y2));
        g.strokePath(path, stroke);
    };

    g.setColour(findColour(isActive ? ThemeColourIds::accentColourId : ThemeColourIds::textHeaderColourId));

    line(2.0f, 2.0f, 10.0f, 10.0f);
    line(22.0f, 2.0f, 14.0f, 10.0f);

    juce::Path head;
    const auto headOrigin = at(2.0f, 4.0f);
    // addEllipse() takes its size in pixels, so the grid size is scaled by u here.
    head.addEllipse(headOrigin.x, headOrigin.y, 20.0f * frame.u, 10.0f * frame.u);
    g.strokePath(head, stroke);

    juce::Path shell;
    shell.startNewSubPath(at(2.0f, 9.0f));
    shell.lineTo(at(2.0f, 17.0f));
    // Two quarter curves form the lower half of an ellipse centred at (12, 17) with radii 10 and
    // 5.
    shell.cubicTo(at(2.0f, 19.76f), at(6.48f, 22.0f), at(12.0f, 22.0f));
    shell.cubicTo(at(17.52f, 22.0f), at(22.0f, 19.76f), at(22.0f, 17.0f));
    shell.lineTo(at(22.0f, 9.0f));
    g.strokePath(shell, stroke);

    // The outer lines start higher and end at 21.3, where the curved bottom edge runs at x = 7 and
    // 17.
    line(7.0f, 13.4f, 7.0f, 21.3f);
    line(12.0f, 14.0f, 12.0f, 22.0f);
    line(17.0f, 13.4f, 17.0f, 21.3f);
}
