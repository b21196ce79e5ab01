/*
 * Shows the preset name and marks it once a listened parameter changes. Changes on the message
 * thread update the text at once, while those on other threads raise an atomic flag that the timer
 * later turns into the same update. Loads started from the arrows set `isLoading`, so the
 * parameter changes they cause are not taken for edits. The preset manager and parameter tree are
 * held by pointer and must outlive the panel.
 */
#include "editor/PresetPanel.h"

#include "library/Fonts.h"
#include "library/ThemeColourIds.h"

namespace
{
// The host's automation only raises a flag, which the timer looks at: every frame while the
// window is busy, a few times a second while it rests.
constexpr int pendingPollMs = 20;
constexpr int restingPollMs = 250;

// Parameters left out here can change without marking the preset as modified.
bool isListened(const juce::String& id)
{
    return id.isNotEmpty() && ! id.endsWith("_note") && id != "beat_monitor" && id != "master_limit_tick";
}
}

PresetPanel::PresetPanel(PresetManager& presets, juce::AudioProcessorValueTreeState& tree)
    : presetManager(&presets),
      parameterTree(&tree)
{
    for (auto* parameter : tree.processor.getParameters())
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
        {
            if (! isListened(withId->paramID))
                continue;
            // Remembers exactly what was registered, so the destructor can undo it.
            listenedIds.add(withId->paramID);
            tree.addParameterListener(withId->paramID, this);
        }
    }
    refresh();
    startTimer(pendingPollMs);
}

PresetPanel::~PresetPanel()
{
    // No tick may reach a panel that is being taken apart, and the tree must drop its pointers to
    // this listener.
    stopTimer();
    for (const auto& id : listenedIds)
        parameterTree->removeParameterListener(id, this);
}

void PresetPanel::refresh()
{
    auto text = presetManager->currentName;
    if (presetManager->modified.load() && text.isNotEmpty())
        text << " *";
    // The marker is added only to a real name: a modified "Dusk" reads "Dusk *", but a nameless
    // preset reads "Untitled" either way.
    if (text.isEmpty())
        text = "Untitled";
    displayText = text;
    repaint();
}

void PresetPanel::markModified()
{
    // The values a load writes are not edits, yet the text is rebuilt in both cases.
    if (! presetManager->loading.load())
        presetManager->modified.store(true);
    refresh();
}

void PresetPanel::parameterChanged(const juce::String&, float)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (! isLoading)
            markModified();
        return;
    }
    // Host automation on the audio thread: no allocation, no message posting.
    if (! presetManager->loading.load() && ! presetManager->modified.load())
        pendingModified.store(true);
}

void PresetPanel::setResting(bool resting)
{
    const int interval = resting ? restingPollMs : pendingPollMs;
    // Calling startTimer again restarts the countdown, so repeated calls with the same state leave
    // it alone.
    if (getTimerInterval() != interval)
        startTimer(interval);
}

void PresetPanel::timerCallback()
{
    // Reading and clearing in one step means a change raised during markModified stays pending for
    // the next tick.
    if (pendingModified.exchange(false))
        markModified();
}

// Takes the load as a member pointer so both arrows share the guard. The earlier flag value is put
// back rather than false, which keeps a nested call from ending an outer one's guard. A failed
// load leaves the text as it was.
void PresetPanel::step(bool (PresetManager::*load)())
{
    const bool wasLoading = isLoading;
    isLoading = true;
    const bool loaded = (presetManager->*load)();
    isLoading = wasLoading;
    if (loaded)
        refresh();
}

void PresetPanel::mouseDown(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    if (previousZone.contains(p))
        step(&PresetManager::loadPreviousPreset);
    else if (nextZone.contains(p))
        step(&PresetManager::loadNextPreset);
    else if (nameZone.contains(p) && onNameClicked)
        onNameClicked();
}

void PresetPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The left arrow gets its width first, the right one what remains, and the name the rest.
    // Width 200 gives 30, 140 and 30; width 40 gives 30, 0 and 10, never a negative width.
    const int pw = juce::jmin(w, 30);
    const int nw = juce::jmin(w - pw, 30);
    previousZone = { 0, 0, pw, h };
    nextZone = { w - nw, 0, nw, h };
    nameZone = { pw, 0, w - pw - nw, h };
}

void PresetPanel::paint(juce::Graphics& g)
{
    const float corner = 6.0f * Fonts::getScale(this);
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.setColour(findColour(ThemeColourIds::backgroundColourId));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
    const auto border = findColour(ThemeColourIds::borderColourId);
    g.setColour(border);
    // The half-pixel inset keeps the one-pixel stroke inside the bounds.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), corner, 1.0f);

    const juce::PathStrokeType arrowStroke(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // A direction of 1 puts the tip 2 pixels left of the centre and points left; -1 mirrors it.
    const auto arrow = [&](juce::Rectangle<int> zone, float direction) {
        const auto c = zone.toFloat().getCentre();
        juce::Path path;
        path.startNewSubPath(c.x + 2.0f * direction, c.y - 4.0f);
        path.lineTo(c.x - 2.0f * direction, c.y);
        path.lineTo(c.x + 2.0f * direction, c.y + 4.0f);
        g.strokePath(path, arrowStroke);
    };
    arrow(previousZone, 1.0f);
    arrow(nextZone, -1.0f);

    g.setColour(findColour(ThemeColourIds::textPrimaryColourId));
    g.setFont(juce::Font(fontHeight));
    g.drawText(displayText, nameZone, juce::Justification::centred, true);
}
