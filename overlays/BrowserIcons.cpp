/*
 * Builds small symbols as vector paths in grid units and draws them at a chosen size. Each builder
 * returns fresh paths made from the two helpers or from JUCE shapes, and draw maps them to pixels.
 * Colour is not stored, so callers set it on the graphics context first.
 */
#include "overlays/BrowserIcons.h"

#include <initializer_list>

namespace BrowserIcons
{
namespace
{
// Needs at least one point, because the first is read unchecked. Every call starts a new sub-path,
// so several chains can share one path without being joined.
void addChain(juce::Path& path, std::initializer_list<juce::Point<float>> points, bool closed = false)
{
    auto p = points.begin();
    path.startNewSubPath(*p);
    for (++p; p != points.end(); ++p)
        path.lineTo(*p);
    if (closed)
        path.closeSubPath();
}

void addLine(juce::Path& path, float x1, float y1, float x2, float y2) { addChain(path, { { x1, y1 }, { x2, y2 } }); }
}

IconPaths save()
{
    IconPaths icon;
    addLine(icon.stroke, 12, 17, 12, 3);
    addChain(icon.stroke, { { 7, 12 }, { 12, 17 }, { 17, 12 } });
    addLine(icon.stroke, 5, 21, 19, 21);
    return icon;
}

IconPaths open()
{
    IconPaths icon;
    icon.stroke.addRoundedRectangle(3.0f, 5.0f, 18.0f, 16.0f, 2.0f);
    addLine(icon.stroke, 21, 13, 21, 19);
    addLine(icon.stroke, 21, 3, 13, 3);
    addLine(icon.stroke, 21, 3, 13, 11);
    return icon;
}

IconPaths pencil()
{
    IconPaths icon;
    addChain(icon.stroke, { { 12, 20 }, { 20.56f, 11.44f }, { 16.56f, 7.44f } });
    addLine(icon.stroke, 20.56f, 11.44f, 16.56f, 7.44f);
    addChain(icon.stroke, { { 13.45f, 9.55f }, { 5, 18 }, { 5, 22 }, { 9, 22 } });
    return icon;
}

IconPaths newFolder()
{
    IconPaths icon;
    // Closing the chain draws the folder's left-out last edge, from (20, 7) back to (20, 20).
    addChain(icon.stroke, { { 20, 20 }, { 4, 20 }, { 4, 4 }, { 10, 4 }, { 12, 7 }, { 20, 7 } }, true);
    addLine(icon.stroke, 12, 10, 12, 16);
    addLine(icon.stroke, 9, 13, 15, 13);
    return icon;
}

IconPaths deleteBin()
{
    IconPaths icon;
    addLine(icon.stroke, 3, 6, 21, 6);
    addChain(icon.stroke, { { 19, 6 }, { 18, 20 }, { 6, 20 }, { 5, 6 } });
    addChain(icon.stroke, { { 8, 6 }, { 8, 4 }, { 16, 4 }, { 16, 6 } });
    return icon;
}

IconPaths die()
{
    IconPaths icon;
    icon.stroke.addRoundedRectangle(3.0f, 3.0f, 18.0f, 18.0f, 2.0f);
    constexpr float diameter = 2.4f;
    for (const float x : { 8.0f, 16.0f })
        for (const float y : { 8.0f, 12.0f, 16.0f })
            icon.fill.addEllipse(x - diameter / 2, y - diameter / 2, diameter, diameter);
    return icon;
}

IconPaths close()
{
    IconPaths icon;
    addLine(icon.stroke, 18, 6, 6, 18);
    addLine(icon.stroke, 6, 6, 18, 18);
    return icon;
}

// Ten corners, alternating between the outer tips and the inner notches, starting at the top tip.
juce::Path starPolygon()
{
    juce::Path path;
    addChain(path,
             { { 12, 2 },
               { 15.09f, 8.26f },
               { 22, 9.27f },
               { 17, 14.14f },
               { 18.18f, 21.02f },
               { 12, 17.77f },
               { 5.82f, 21.02f },
               { 7, 14.14f },
               { 2, 9.27f },
               { 8.91f, 8.26f } },
             true);
    return path;
}

IconPaths starOutline() { return { starPolygon(), {} }; }

// The stroke is kept along with the fill, so the filled star has the same outer size as the
// outline one.
IconPaths starFilled() { return { starPolygon(), starPolygon() }; }

IconPaths checkBox(bool ticked)
{
    IconPaths icon;
    icon.stroke.addRoundedRectangle(3.0f, 3.0f, 18.0f, 18.0f, 5.0f);
    if (ticked)
        addChain(icon.stroke, { { 9, 12 }, { 11, 14 }, { 15, 10 } });
    return icon;
}

// The scale comes before the shift, so x and y stay in pixels: with k = 0.5 and x = 10, grid x 12
// lands on 16.
void draw(juce::Graphics& g, const IconPaths& icon, float x, float y, float k)
{
    const auto transform = juce::AffineTransform::scale(k).translated(x, y);
    if (! icon.fill.isEmpty())
        g.fillPath(icon.fill, transform);
    // JUCE applies the transform to the path's points and not to the line width, so the width has
    // to be multiplied by k here.
    if (! icon.stroke.isEmpty())
        g.strokePath(icon.stroke,
                     juce::PathStrokeType(2.0f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     transform);
}
}
