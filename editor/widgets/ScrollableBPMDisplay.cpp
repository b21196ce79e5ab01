/*
 * Shows a whole-number tempo from 40 to 240 and passes each change of the hidden slider on as an
 * int.
 */
#include "editor/widgets/ScrollableBPMDisplay.h"

ScrollableBPMDisplay::ScrollableBPMDisplay()
    : ScrollableDisplay(120.0)
{
    slider.setRange(40.0, 240.0, 1.0);
    kinetic.rangeMin = 40.0;
    kinetic.rangeMax = 240.0;
    // Replaces the base class's slider callback, so it has to repaint as well as report.
    slider.onValueChange = [this] {
        repaint();
        if (onValueChanged)
            onValueChanged(static_cast<int>(slider.getValue()));
    };
}

ScrollableBPMDisplay::~ScrollableBPMDisplay() = default;

void ScrollableBPMDisplay::paint(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    g.setColour(motionTextColour());
    g.setFont(font);
    g.drawText(
        juce::String(shownValue()),
        juce::Rectangle<float>(textInset, 0.0f, std::max(width - textInset, 0.0f), static_cast<float>(getHeight())),
        justification, true);
}
