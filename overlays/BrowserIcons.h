#pragma once

#include <juce_graphics/juce_graphics.h>

// The browser's symbols on a 24 x 24 grid: `stroke` is drawn with a line two units wide,
// `fill` is filled, both in the same colour.
struct IconPaths
{
    juce::Path stroke, fill;
};

namespace BrowserIcons
{
IconPaths save();
IconPaths open();
IconPaths pencil();
IconPaths newFolder();
IconPaths deleteBin();
IconPaths die();
IconPaths close();
IconPaths starOutline();
IconPaths starFilled();
IconPaths checkBox(bool ticked);

// The outline alone, for marks that are only filled.
juce::Path starPolygon();

// Draws the icon with its grid's top left corner at (x, y), k pixels per grid unit, in the
// context's current colour: strokes 2 k wide with curved joints and rounded ends.
void draw(juce::Graphics& g, const IconPaths& icon, float x, float y, float k);
}
