/*
 * Helpers that drive the overlay's columns with synthetic mouse events and read back its pixels. A
 * BrowserRig sets the overlay in a themed parent over an in-memory library: a test fills source,
 * calls open, clicks rows by key, then looks at the library's recorded calls, closeCount or a
 * snapshot.
 */
#pragma once

#include "library/ThemeColourIds.h"
#include "overlays/UnifiedBrowserOverlay.h"
#include "tests/editor/WidgetTesting.h"
#include "tests/overlays/FakeDataSource.h"

#include <gtest/gtest.h>

namespace zeltvesk::test
{
// A press and release in the middle of a row.
inline void clickRow(BrowserColumn& column, int index)
{
    const int y = column.getRowTop(index) + column.getRowHeight() / 2;
    column.list.mouseDown(mouseAt(column.list, 20, y));
    column.list.mouseUp(mouseAt(column.list, 20, y));
}

inline int rowIndex(const BrowserColumn& column, const juce::String& key)
{
    for (size_t i = 0; i < column.rows.size(); ++i)
        if (column.rows[i].key == key)
            return static_cast<int>(i);
    // A missing key fails the test without stopping it, so clickKey goes on and clicks at the
    // position computed for row -1.
    ADD_FAILURE() << "no row with key " << key;
    return -1;
}

inline void clickKey(BrowserColumn& column, const juce::String& key) { clickRow(column, rowIndex(column, key)); }

// The overlay inside a parent that carries the Dark theme, on a fake library.
struct BrowserRig
{
    explicit BrowserRig(int width = 1050, int height = 467)
    {
        parent.setLookAndFeel(&look.lookAndFeel);
        // Leaves a margin of 20 px on all four sides of the overlay.
        parent.setSize(width + 40, height + 40);
        parent.addChildComponent(overlay);
        overlay.setBounds(20, 20, width, height);
        overlay.onClose = [this] { ++closeCount; };
    }
    ~BrowserRig()
    {
        parent.removeChildComponent(&overlay);
        parent.setLookAndFeel(nullptr);
    }

    void open() { overlay.open(&source); }
    BrowserColumn& column(int i) { return overlay.columns[static_cast<size_t>(i)]; }
    juce::Image snapshot() { return overlay.createComponentSnapshot(overlay.getLocalBounds()); }
    juce::Colour colour(int id) { return overlay.findColour(id); }

    // Declaration order matters: the overlay is destroyed first, while its parent, the look and
    // the source still exist.
    FakeDataSource source;
    DarkLook look;
    juce::Component parent;
    UnifiedBrowserOverlay overlay;
    int closeCount = 0;
};

inline int countInside(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    return countPixels(image.getClippedImage(area), colour);
}
}
