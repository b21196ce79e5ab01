#pragma once

#include "overlays/EditorServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class AboutOverlay;
class XYPadComponent;

// The settings panel over the main panel.
class SettingsOverlay : public juce::Component
{
public:
    // Closes the settings on a press outside them.
    class ClickOutsideDetector : public juce::MouseListener
    {
    };

    explicit SettingsOverlay(EditorServices& editorServices) : services(editorServices) {}

    void close()
    {
        cancelRename();
        setVisible(false);
        if (onClose)
            onClose();
    }

    void cancelRename() {}
    void applyThemeColours() {}
    void refreshValues() {}
    void refreshUpdateNotice() {}
    void refreshBpmDisplay() {}

    std::function<void()> onClose, onTutorialRequested, onAboutRequested, onWindowSizeReset, onUpdateNoticeClicked;
    AboutOverlay* aboutOverlay = nullptr;
    juce::uint32 openTime = 0;
    ClickOutsideDetector clickOutsideDetector;
    EditorServices& services;
    XYPadComponent* xyPad = nullptr;
};
