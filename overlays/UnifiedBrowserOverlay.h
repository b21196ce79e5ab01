#pragma once

#include "library/ColorScheme.h"
#include "overlays/FileMenuDataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The browser for presets and kit mappings.
class UnifiedBrowserOverlay : public juce::Component
{
public:
    void open(FileMenuDataSource* source)
    {
        dataSource = source;
        setVisible(true);
        toFront(true);
    }

    void close()
    {
        setVisible(false);
        if (onClose)
            onClose();
    }

    void updateCurrentMarks() {}
    void applyPalette(const ColorScheme&) {}

    std::function<void()> onClose;
    FileMenuDataSource* dataSource = nullptr;
};
