#pragma once

#include "library/ColorScheme.h"
#include "library/ThemeEntry.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The settings the editor, the overlays, the host state and the preset store share. The
// callbacks always run on the message thread: raised from another thread, they are posted.
class SharedSettings
{
public:
    SharedSettings() = default;
    ~SharedSettings();

    std::atomic<float> beatMonitorValue { 1.0f };
    std::function<void(bool)> onBeatMonitorChanged;
    juce::String themeName { "Dark" }; // message thread
    std::function<void(const juce::String&)> onThemeChanged;
    std::function<void()> onSettingsRefresh;
    std::atomic<bool> xyMapAnimation { true };
    std::atomic<int32_t> chaosType { 0 };
    ColorScheme colourScheme { ColorScheme::getDarkScheme() };
    std::atomic<int32_t> editorWidth { 0 }, editorHeight { 0 };
    std::atomic<float> internalClockSync { 1.0f };
    std::atomic<float> internalTempo { 120.0f };
    std::vector<ThemeEntry> themeList;

    // Takes the name, loads its colours from themeList (the built-in Dark when it cannot be
    // read) and raises onThemeChanged.
    void applyTheme(const juce::String& name);
    void notifyBeatMonitorChanged(bool on);
    // Always posted, so a state restore finishes before the editor reads the settings.
    void notifySettingsRefresh();

private:
    // Runs call on the message thread while this object exists.
    void raise(bool alwaysPost, std::function<void()> call);

    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    JUCE_DECLARE_NON_COPYABLE(SharedSettings)
};
