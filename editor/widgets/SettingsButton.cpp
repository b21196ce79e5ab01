/*
 * Toggles an open flag on each press, reports it and draws one of two icons, both laid out on
 * IconFrame's grid and scaled by its unit.
 */
#include "editor/widgets/SettingsButton.h"

#include "editor/widgets/IconFrame.h"
#include "library/ThemeColourIds.h"

namespace
{
const juce::Path& downloadArrow()
{
    // Built on the first call and kept, so painting never parses the SVG strings again.
    static const juce::Path arrow = [] {
        juce::Path path;
        for (const char* svg : { "M12 15V3", "M21 15v4a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-4", "m7 10 5 5 5-5" })
            path.addPath(juce::Drawable::parseSVGPath(svg));
        return path;
    }();
    return arrow;
}
}

SettingsButton::~SettingsButton() = default;

void SettingsButton::mouseDown(const juce::MouseEvent&)
{
    // Flipped before the callback, which receives the new state.
    isOpen = ! isOpen;
    repaint();

    if (onClick)
        onClick(isOpen);
}

void SettingsButton::paint(juce::Graphics& g)
{
    const IconFrame frame(getWidth(), getHeight());
    g.setColour(findColour(isOpen ? ThemeColourIds::accentColourId : ThemeColourIds::textHeaderColourId));

    if (updateAvailable)
    {
        const auto origin = frame.gridPoint(0.0f, 0.0f);
        // The transform applies to the path before it is stroked, so the line keeps the frame's
        // own thickness.
        g.strokePath(downloadArrow(), frame.lineStroke(),
                     juce::AffineTransform::scale(frame.u).translated(origin.x, origin.y));
        return;
    }

    const auto centre = frame.centre();
    juce::Path gear;
    for (int i = 0; i < 12; ++i)
    {
        const float angle =
            static_cast<float>(i) * juce::MathConstants<float>::twoPi / 12.0f - juce::MathConstants<float>::halfPi;
        // Twelve points alternate between radius 10 and 7.5, which makes six teeth. Point 0 lies
        // at -90 degrees, straight up; point 1 at -60 degrees is the first notch.
        const float distance = (i % 2 == 0 ? 10.0f : 7.5f) * frame.u;
        const juce::Point<float> point { centre.x + std::cos(angle) * distance, centre.y + std::sin(angle) * distance };

        if (i == 0)
            gear.startNewSubPath(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubPath();
    g.strokePath(gear, frame.lineStroke());

    juce::Path hub;
    hub.addEllipse(centre.x - 3.0f * frame.u, centre.y - 3.0f * frame.u, 6.0f * frame.u, 6.0f * frame.u);
    g.strokePath(hub, frame.lineStroke());
}
