/*
 * Draws popup menus as flat text rows in theme colours. Background and ordinary rows use the same
 * darkened fill, so only the highlighted row stands out.
 */
#include "editor/look/CustomComboBoxLookAndFeel.h"

#include "library/ThemeColourIds.h"

void CustomComboBoxLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(ColorScheme::darken(findColour(ThemeColourIds::fillColourId), 0.1f));
}

// Of the state flags only `isHighlighted` changes how a row looks.
void CustomComboBoxLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                                  bool isHighlighted, bool, bool, const juce::String& text,
                                                  const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    g.setColour(isHighlighted ? ColorScheme::darken(findColour(ThemeColourIds::fillLightColourId), 0.06f)
                              : ColorScheme::darken(findColour(ThemeColourIds::fillColourId), 0.1f));
    g.fillRect(area);

    g.setColour(findColour(ThemeColourIds::textPrimaryColourId));
    g.setFont(getPopupMenuFont());
    // Leaves 8 pixels on each side; a row narrower than 16 gets width 0 instead of a negative one.
    g.drawText(text,
               juce::Rectangle<int>(area.getX() + 8, area.getY(), std::max(area.getWidth() - 16, 0),
                                    std::max(area.getHeight(), 0)),
               juce::Justification::centredLeft, true);
}

void CustomComboBoxLookAndFeel::getIdealPopupMenuItemSize(const juce::String&, bool, int standardMenuItemHeight,
                                                          int& idealWidth, int& idealHeight)
{
    // The ideal width ignores the text. A standard height of 24 is kept, while zero or less falls
    // back to 20.
    idealWidth = 60;
    idealHeight = standardMenuItemHeight >= 1 ? standardMenuItemHeight : 20;
}

int CustomComboBoxLookAndFeel::getPopupMenuBorderSize() { return 1; }
