/*
 * Asks for the opposite of the shown state on a press and takes the shown state from a timer that
 * polls isPlaying, so a refused request never shows.
 */
#include "editor/widgets/TransportButton.h"

#include "editor/widgets/IconFrame.h"
#include "library/ThemeColourIds.h"

TransportButton::~TransportButton() { stopTimer(); }

void TransportButton::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick(! playing);
}

void TransportButton::paint(juce::Graphics& g)
{
    const IconFrame frame(getWidth(), getHeight());
    const auto centre = frame.centre();
    const float radius = 0.49f * frame.s;
    g.setColour(findColour(playing ? ThemeColourIds::accentColourId : ThemeColourIds::textHeaderColourId));

    if (playing)
    {
        const float side = 0.8f * radius;
        g.fillRect(juce::Rectangle<float>(side, side).withCentre(centre));
        return;
    }

    // The triangle is 0.866 radius wide and one radius high, which makes it equilateral; the extra
    // 0.1 radius moves it right to look centred.
    const float left = centre.x - 0.433f * radius + 0.1f * radius;
    juce::Path triangle;
    triangle.addTriangle(left, centre.y - 0.5f * radius, left, centre.y + 0.5f * radius,
                         centre.x + 0.433f * radius + 0.1f * radius, centre.y);
    g.fillPath(triangle);
}

void TransportButton::timerCallback()
{
    // Without a poll function the shown state stays as it is.
    if (! isPlaying)
        return;

    const bool nowPlaying = isPlaying();
    if (nowPlaying != playing)
    {
        playing = nowPlaying;
        repaint();
    }
}
