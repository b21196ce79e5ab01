#include "engine/SharedSettings.h"

SharedSettings::~SharedSettings() { alive->store(false); }

void SharedSettings::applyTheme(const juce::String& name)
{
    themeName = name;
    ColorScheme::loadTheme(themeList, themeName, colourScheme);
    raise([this] {
        if (onThemeChanged)
            onThemeChanged(themeName);
    }, false);
}

void SharedSettings::notifyBeatMonitorChanged(bool on)
{
    raise([this, on] {
        if (onBeatMonitorChanged)
            onBeatMonitorChanged(on);
    }, false);
}

void SharedSettings::notifySettingsRefresh()
{
    raise([this] {
        if (onSettingsRefresh)
            onSettingsRefresh();
    }, true);
}

void SharedSettings::raise(std::function<void()> call, bool alwaysPost)
{
    if (! alwaysPost && juce::MessageManager::existsAndIsCurrentThread())
    {
        call();
        return;
    }
    juce::MessageManager::callAsync([call = std::move(call), flag = alive] {
        if (flag->load())
            call();
    });
}
