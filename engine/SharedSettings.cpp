/*
 * Applies themes and passes change notices to optional callbacks, which raise runs at once on the
 * message thread or posts to it.
 */
#include "engine/SharedSettings.h"

SharedSettings::~SharedSettings() { alive->store(false); }

void SharedSettings::applyTheme(const juce::String& name)
{
    themeName = name;
    ColorScheme::loadTheme(themeList, themeName, colourScheme);
    raise(false, [this] {
        if (onThemeChanged)
            onThemeChanged(themeName);
    });
}

void SharedSettings::notifyBeatMonitorChanged(bool on)
{
    raise(false, [this, on] {
        if (onBeatMonitorChanged)
            onBeatMonitorChanged(on);
    });
}

void SharedSettings::notifySettingsRefresh()
{
    // Posted even from the message thread, so the callback runs after the caller has returned.
    raise(true, [this] {
        if (onSettingsRefresh)
            onSettingsRefresh();
    });
}

void SharedSettings::raise(bool alwaysPost, std::function<void()> call)
{
    if (! alwaysPost && juce::MessageManager::existsAndIsCurrentThread())
    {
        call();
        return;
    }
    // The message holds its own copy of alive, so it can check the flag after the destructor has
    // cleared it and skip the call.
    juce::MessageManager::callAsync([call = std::move(call), flag = alive] {
        if (flag->load())
            call();
    });
}
