/*
 * Lets the user pick MIDI note 0 to 127 in one of two drag styles. Normally a drag previews and
 * the release commits and flings; in live mode each new note is committed during the drag and the
 * release does nothing more.
 */
#include "editor/widgets/ScrollableMidiNoteDisplay.h"

#include "library/MidiMappingManager.h"

#include <cmath>

ScrollableMidiNoteDisplay::ScrollableMidiNoteDisplay()
    : ScrollableParameterDisplay(36.0)
{
    slider.setRange(0.0, 127.0, 1.0);
    kinetic.rangeMin = 0.0;
    kinetic.rangeMax = 127.0;
}

ScrollableMidiNoteDisplay::~ScrollableMidiNoteDisplay() = default;

void ScrollableMidiNoteDisplay::mouseDown(const juce::MouseEvent& event)
{
    ScrollableParameterDisplay::mouseDown(event);
    // Set on the press, so shownValue reads dragValue even before the first movement.
    isDragging = true;
}

void ScrollableMidiNoteDisplay::mouseDrag(const juce::MouseEvent& event)
{
    if (! liveMode)
    {
        dragValue = std::round(kinetic.dragTo(event.y, 0.05));
        repaint();
        return;
    }

    const double note = std::round(kinetic.dragTo(event.y, 0.025));
    // Movement within one note is ignored: from 36, a drag that rounds to 36 returns here, and one
    // that reaches 37 commits and reports once.
    if (static_cast<int>(note) == static_cast<int>(dragValue))
        return;

    dragValue = note;
    commit(note);

    if (onLiveNoteChange)
        onLiveNoteChange(static_cast<int>(note));
}

void ScrollableMidiNoteDisplay::mouseUp(const juce::MouseEvent&)
{
    isDragging = false;

    // Live mode committed every step while dragging.
    if (liveMode)
        return;

    commit(dragValue);
    kinetic.startFling(0.05);
}

void ScrollableMidiNoteDisplay::paint(juce::Graphics& g)
{
    const int note = shownValue();
    const int half = getWidth() / 2;

    g.setColour(textColour);
    g.setFont(font);
    g.drawText(juce::String(note), 0, 0, half, getHeight(), juce::Justification::centredRight, true);
    g.drawText("-" + MidiMappingManager::getNoteName(note), half, 0, half, getHeight(),
               juce::Justification::centredLeft, true);
}
