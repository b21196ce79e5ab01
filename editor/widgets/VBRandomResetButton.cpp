/*
 * Draws a dice or a bar depending on the mode, and lights the rim on a press until a one-shot
 * timer puts it out. The press changes only the flash; the mode comes in through setMode.
 */
#include "editor/widgets/VBRandomResetButton.h"

#include "editor/widgets/IconFrame.h"
#include "library/ThemeColourIds.h"

VBRandomResetButton::~VBRandomResetButton() { stopTimer(); }

void VBRandomResetButton::setMode(const juce::String& mode)
{
    randomMode = mode == "RANDOM";
    repaint();
}

void VBRandomResetButton::mouseDown(const juce::MouseEvent&)
{
    isFlashing = true;
    repaint();
    // Starting a running timer restarts it, so a second press within 100 ms keeps the rim lit for
    // a full 100 ms more.
    startTimer(100);

    if (onClick)
        onClick();
}

void VBRandomResetButton::paint(juce::Graphics& g)
{
    const IconFrame frame(getWidth(), getHeight());
    const float corner = 0.2f * frame.s;
    const auto fill = findColour(ThemeColourIds::fillColourId);
    const auto accent = findColour(ThemeColourIds::accentColourId);

    g.setColour(fill);
    g.fillRoundedRectangle(frame.x0, frame.y0, frame.s, frame.s, corner);

    // The rim is 2.5 thick and inset by half of that, so its outer edge falls on the frame: with a
    // side of 24 it is 21.5 wide from 1.25.
    const float rimSide = std::max(frame.s - 2.5f, 0.0f);
    g.setColour(isFlashing ? accent : fill);
    g.drawRoundedRectangle(frame.x0 + 1.25f, frame.y0 + 1.25f, rimSide, rimSide, corner, 2.5f);

    g.setColour(accent);
    const float u = frame.u;

    if (! randomMode)
    {
        juce::Path bar;
        bar.startNewSubPath(frame.gridPoint(5.0f, 12.0f));
        bar.lineTo(frame.gridPoint(19.0f, 12.0f));
        g.strokePath(bar, frame.lineStroke());
        return;
    }

    const auto diceOrigin = frame.gridPoint(2.0f, 2.0f);
    g.drawRoundedRectangle(diceOrigin.x, diceOrigin.y, 20.0f * u, 20.0f * u, 2.5f * u, 2.0f * u);

    static constexpr float pips[6][2] = { { 8.0f, 6.0f },  { 8.0f, 12.0f },  { 8.0f, 18.0f },
                                          { 16.0f, 6.0f }, { 16.0f, 12.0f }, { 16.0f, 18.0f } };
    for (const auto& grid : pips)
    {
        const auto pip = frame.gridPoint(grid[0], grid[1]);
        g.fillEllipse(pip.x - 1.2f * u, pip.y - 1.2f * u, 2.4f * u, 2.4f * u);
    }
}

void VBRandomResetButton::timerCallback()
{
    isFlashing = false;
    // The timer would repeat otherwise; one tick is enough.
    stopTimer();
    repaint();
}
