/*
 * Replaces how popup menus are measured and drawn on top of the themed base look. JUCE asks for
 * the item sizes and the border while it lays a menu out and then passes the resulting areas to
 * the drawing overrides, so the measuring and the drawing have to agree.
 */
#pragma once

#include "editor/look/VeskLookAndFeel.h"

// Flat popup menus: every item, a separator too, is a plain text row.
class CustomComboBoxLookAndFeel : public VeskLookAndFeel
{
public:
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;
};
