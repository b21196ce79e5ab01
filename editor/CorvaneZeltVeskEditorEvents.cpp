/*
 * Turns the processor's queued UI events into flashes and note animations, on a timer that changes
 * its own speed. Each tick refreshes the matrix, drains the feed through showEvent and updates the
 * labels that depend on settings or knob values. The number of drained events then goes to
 * paceTimer, which picks the fast or the resting interval. wake skips that decision for actions
 * started in the window itself.
 */
#include "editor/CorvaneZeltVeskEditor.h"

#include "editor/LinearDrummingMatrix.h"
#include "editor/PresetPanel.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/ActivityDot.h"
#include "editor/widgets/PatternLED.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/ThemeColourIds.h"

namespace
{
// The fast interval gives about 60 ticks a second and the resting one four. The fast pace is kept
// until a full second has passed without events.
constexpr int activeIntervalMs = 16;
constexpr int restIntervalMs = 250;
constexpr juce::uint32 restAfterMs = 1000;
}

void CorvaneZeltVeskEditor::timerCallback()
{
    // Comes before the drain because showEvent looks up the matrix's priorities to choose the cell
    // to light.
    if (matrix != nullptr)
        matrix->refreshFromParameters();

    const int shown = processor.getUiEventFeed().drain([this](const UiEvent& event) { showEvent(event); });

    updateBenderMode();

    const int chaosType = getSettings().chaosType.load();
    if (upperHeaders[2] != nullptr && chaosType != shownChaosType)
    {
        shownChaosType = chaosType;
        upperHeaders[2]->setText(chaosHeaderText(chaosType), juce::dontSendNotification);
    }

    paceTimer(shown > 0);
}

// While the transport plays or events keep coming, the editor drains them every frame; at rest
// it looks a few times a second for a start, a host's parameter moves and changed settings.
void CorvaneZeltVeskEditor::paceTimer(bool eventsShown)
{
    const auto now = millisecondCounter();
    if (eventsShown)
        lastActivityTime = now;
    // With the transport stopped and the last event at 5000 ms, a tick at 5990 stays fast and one
    // at 6000 goes to rest.
    setActivePace(processor.transport.isPlayingShared() || now - lastActivityTime < restAfterMs);
}

// What the window itself sets going (the clock, an audition) shows from its first event.
void CorvaneZeltVeskEditor::wake()
{
    lastActivityTime = millisecondCounter();
    setActivePace(true);
}

void CorvaneZeltVeskEditor::setActivePace(bool active)
{
    const int interval = active ? activeIntervalMs : restIntervalMs;
    // Starting a running timer again restarts its countdown, so repeated calls at the same pace
    // would keep delaying the next tick. A stopped timer reports 0 and is therefore started here.
    if (getTimerInterval() == interval)
        return;
    startTimer(interval);
    if (presetPanel != nullptr)
        presetPanel->setResting(! active);
}

void CorvaneZeltVeskEditor::showEvent(const UiEvent& event)
{
    const int v = event.voice;
    // The voice indexes arrays of three, so others are dropped. The comparison relies on the
    // enum's order: a kind handled below must not rank above velocityResult.
    if (v < 0 || v > 2 || event.kind > UiEvent::velocityResult)
        return;
    // With the beat monitor off, scheduled notes still light the LED and the pad, while the dots
    // and matrix stay dark.
    if (event.kind != UiEvent::noteScheduled && ! beatMonitor)
        return;

    auto& voice = voiceControls[(size_t) v];
    const auto bpm = event.bpm;
    // A normal flash for what was taken, a held one in the fill colour for what was not.
    auto flashDot = [&](int k, bool taken) {
        if (auto* dot = voice.dots[(size_t) k].get())
        {
            if (taken)
                dot->flash(bpm);
            else
                dot->flashWithColour(findColour(ThemeColourIds::fillLightColourId), bpm);
        }
    };

    switch (event.kind)
    {
        case UiEvent::noteScheduled:
            if (xyPad != nullptr && xyPad->animation.enabled && xyPad->animation.getWidth() > 0
                && xyPad->animation.getHeight() > 0)
                xyPad->animation.addNote(v, event.velocity, event.ppq);
            if (voice.led != nullptr)
                voice.led->trigger(bpm);
            break;

        case UiEvent::voiceStep:
            // Each generator that hit flashes its own dot, in the voice colour if it was chosen
            // and in the fill colour if not. A map hit that loses to a chosen euclidean hit gives
            // a held dot 0, a normal dot 3 and a normal dot 2, since dot 2 marks that the chosen
            // side had a hit.
            if (event.mapHit)
                flashDot(0, event.topographicChosen);
            if (event.chaosHit)
                flashDot(1, event.topographicChosen);
            if (event.euclideanHit)
            {
                flashDot(3, event.euclideanChosen);
                if (event.euclideanStartStep)
                    flashDot(4, event.euclideanChosen);
            }
            if ((event.topographicChosen && (event.mapHit || event.chaosHit))
                || (event.euclideanChosen && event.euclideanHit))
                flashDot(2, true);
            break;

        case UiEvent::preProbability:
            flashDot(5, event.result);
            break;

        case UiEvent::postProbability:
            flashDot(6, event.result);
            break;

        case UiEvent::velocityResult:
            flashDot(7, event.result);
            break;

        case UiEvent::linearDrumming:
        {
            if (matrix == nullptr)
                break;
            if (event.result)
            {
                // A hit that passes lights its own row in the column of its own priority.
                const int column = matrix->priorities[(size_t) v];
                if (column >= 0 && column <= 2)
                    matrix->leds[(size_t) v][(size_t) column]->flash(bpm);
            }
            else if (event.chokingVoice >= 0 && event.chokingVoice <= 2)
            {
                // A silenced hit lights its own row in the column of the voice that silenced it.
                const int column = matrix->priorities[(size_t) event.chokingVoice];
                if (column >= 0 && column <= 2)
                {
                    auto& led = *matrix->leds[(size_t) v][(size_t) column];
                    led.flashWithColour(led.findColour(ThemeColourIds::fillLightColourId), bpm);
                }
            }
            break;
        }

        default:
            break;
    }
}
