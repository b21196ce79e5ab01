/*
 * Shared drawing and text-layout helpers for the overlays; they keep no state.
 */
#include "overlays/OverlayDrawing.h"

namespace OverlayDrawing
{
void drawCloseCross(juce::Graphics& g, juce::Rectangle<int> area, float heightFraction, juce::Colour colour)
{
    // The cross is laid out on a 24-unit square centred in the area. A height of 48 with fraction
    // 0.5 gives u = 1, so the arms span 12 pixels and the line is 2 wide.
    const float u = (float) area.getHeight() * heightFraction / 24.0f;
    const auto centre = area.toFloat().getCentre();
    const float ox = centre.x - 12.0f * u;
    const float oy = centre.y - 12.0f * u;

    juce::Path cross;
    cross.startNewSubPath(ox + 18.0f * u, oy + 6.0f * u);
    cross.lineTo(ox + 6.0f * u, oy + 18.0f * u);
    cross.startNewSubPath(ox + 6.0f * u, oy + 6.0f * u);
    cross.lineTo(ox + 18.0f * u, oy + 18.0f * u);

    g.setColour(colour);
    g.strokePath(cross, juce::PathStrokeType(2.0f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::TextLayout layoutWrappedText(const juce::String& text, const juce::Font& font, juce::Colour colour, float width,
                                   float lineSpacing)
{
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::topLeft);
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setLineSpacing(lineSpacing);
    attributed.append(text, font, colour);

    juce::TextLayout layout;
    layout.createLayout(attributed, width);
    return layout;
}

int wrappedTextWidth(const juce::Component& viewport)
{
    const int width = viewport.getWidth() - 10;
    // A viewport not yet laid out has width 0, which gives -10; anything under 20 becomes 200, so
    // text is not wrapped to a sliver.
    return width < 20 ? 200 : width;
}
}
