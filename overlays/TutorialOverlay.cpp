/*
 * Shows a preset's title and description in a box over the parent component. showForPreset copies
 * the texts from the store, places the box by fractions of the parent and makes it visible; the
 * arrows just call onPrevious and onNext, so the owner loads the preset and shows the box again.
 * The sizes of the areas follow from the width through getScale. The description wraps to the
 * viewport's width, so the viewport has to be placed before the text is laid out, and resized()
 * keeps that order.
 */
#include "overlays/TutorialOverlay.h"

#include "editor/look/VeskLookAndFeel.h"
#include "library/Fonts.h"
#include "library/PresetManager.h"
#include "library/ThemeColourIds.h"
#include "overlays/OverlayDrawing.h"

#include <cmath>

namespace
{
// NaN and infinity become the low bound, since a NaN would pass through the comparisons of jlimit
// unchanged.
float clampFraction(float value, float low, float high)
{
    return std::isfinite(value) ? juce::jlimit(low, high, value) : low;
}
}

void TutorialOverlay::DescriptionContent::setText(const juce::String& newText, const juce::Font& newFont)
{
    text = newText;
    font = newFont;
    relayout();
    repaint();
}

// Used for measuring and for painting, so the height set in relayout fits the lines that are
// drawn.
juce::TextLayout TutorialOverlay::DescriptionContent::makeLayout(float width) const
{
    const auto colour = findColour(ThemeColourIds::textPrimaryColourId).withAlpha((juce::uint8) 230);
    return OverlayDrawing::layoutWrappedText(text, font, colour, width, 0.0f);
}

void TutorialOverlay::DescriptionContent::relayout()
{
    // The parent supplies the width and the minimum height, so nothing can be laid out before the
    // text sits in a viewport.
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    const int width = OverlayDrawing::wrappedTextWidth(*parent);
    const auto layout = makeLayout((float) width);
    const int lines = layout.getNumLines();
    // Matches the line shift in paint: three lines need 2 gaps of 4 px, so 8 px more.
    const float extra = lines > 1 ? 4.0f * (float) (lines - 1) : 0.0f;
    // A layout 50.2 px high with three lines gives 59 + 4 = 63 px; in a parent 100 px high the
    // component still gets 100 px.
    const int height = juce::jmax((int) std::ceil(layout.getHeight() + extra) + 4, parent->getHeight());
    setBounds(getX(), getY(), width, height);
}

void TutorialOverlay::DescriptionContent::paint(juce::Graphics& g)
{
    // A fresh layout on each paint, so the shifts below do not add up from one paint to the next.
    auto layout = makeLayout((float) getWidth());
    // 4 px more between lines than the font gives.
    for (int i = 1; i < layout.getNumLines(); ++i)
        layout.getLine(i).lineOrigin.y += 4.0f * (float) i;
    layout.draw(g, getLocalBounds().toFloat());
}

TutorialOverlay::TutorialOverlay()
{
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(false);

    closeArea.onClick = [this] { setVisible(false); };
    previousArea.onClick = [this] {
        if (onPrevious)
            onPrevious();
    };
    nextArea.onClick = [this] {
        if (onNext)
            onNext();
    };
    addAndMakeVisible(closeArea);
    addAndMakeVisible(previousArea);
    addAndMakeVisible(nextArea);

    // The false argument leaves ownership here, as description is a member. The viewport is
    // declared after it and so is destroyed first.
    viewport.setViewedComponent(&description, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(viewport);
}

void TutorialOverlay::applyPalette(const ColorScheme& scheme)
{
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              ColorScheme::brighten(scheme.border, 0.01f));
}

juce::Rectangle<int> TutorialOverlay::placeBox(const Box& box, int parentWidth, int parentHeight)
{
    // The size is limited first because the position's limit depends on it. With w 0.5 and x 0.8,
    // x becomes 0.5; in a parent 1000 px wide the box runs from 500 to 1000.
    const float w = clampFraction(box.w, 0.0f, 1.0f);
    const float h = clampFraction(box.h, 0.0f, 1.0f);
    const float x = clampFraction(box.x, 0.0f, 1.0f - w);
    const float y = clampFraction(box.y, 0.0f, 1.0f - h);
    const auto pw = (float) parentWidth;
    const auto ph = (float) parentHeight;
    return { (int) (pw * x), (int) (ph * y), (int) (pw * w), (int) (ph * h) };
}

bool TutorialOverlay::hasEarlierPresetInCategory(const PresetManager& presets)
{
    // With no current preset the index is negative, the loop does not run and the answer is false,
    // so entries is not read at that index.
    const int current = presets.getCurrentPresetIndex();
    for (int i = 0; i < current; ++i)
        if (presets.entries[(size_t) i].category == presets.entries[(size_t) current].category)
            return true;
    return false;
}

// Name and category must both match, so a preset of the same name elsewhere is passed over. The
// result is that of the load.
bool TutorialOverlay::loadWelcomePreset(PresetManager& presets)
{
    for (const auto& entry : presets.entries)
        if (entry.name == welcomePresetName && entry.category == tutorialCategory)
            return presets.loadPresetFile(juce::File(entry.path));
    return false;
}

void TutorialOverlay::showForPreset(const PresetManager& presets, const Box& box)
{
    if (auto* parent = getParentComponent())
        setBounds(placeBox(box, parent->getWidth(), parent->getHeight()));

    title = presets.currentName;
    text = presets.description;
    previousEnabled = hasEarlierPresetInCategory(presets);
    // A disabled arrow lets the mouse through to the box, so its onClick cannot run.
    previousArea.setInterceptsMouseClicks(previousEnabled, false);
    nextEnabled = true;
    nextArea.setInterceptsMouseClicks(true, false);

    description.setText(text, Fonts::makeFont(Fonts::getScheme().fontParameterName, this));
    // Back to the top, or a new text would open at the scroll position of the one before.
    viewport.setViewPosition(0, 0);

    setVisible(true);
    toFront(true);
    // Called by hand because setBounds skips it when the size has not changed, as when stepping
    // between presets in the same box.
    resized();
    repaint();
}

// Takes the scroll bar colour from the current palette when the box appears, so a theme change
// made while it was hidden is picked up.
void TutorialOverlay::visibilityChanged()
{
    if (! isVisible())
        return;
    if (auto* look = dynamic_cast<VeskLookAndFeel*>(&getLookAndFeel()))
        applyPalette(look->palette);
}

// 1.0 at a width of 400 px; the lower limit of 0.5 holds from 200 px down.
float TutorialOverlay::getScale() const { return juce::jmax((float) getWidth() / 400.0f, 0.5f); }

void TutorialOverlay::resized()
{
    const float s = getScale();
    const int b = (int) (28.0f * s);
    const int c = (int) (12.0f * s);
    const int w = getWidth();
    const int h = getHeight();

    closeArea.setBounds(w - b - c, c, b, b);
    previousArea.setBounds(c, h - b - c, b, b);
    nextArea.setBounds(w - b - c, h - b - c, b, b);
    // At 400 by 300, b is 28 and c is 12: the viewport runs from y 46 to 254, between the cross
    // that ends at 40 and the arrows that start at 260. The minimum of 20 px keeps the height
    // positive in a very small box.
    viewport.setBounds(c, b + c + c / 2, w - 2 * c, juce::jmax(h - 2 * b - 2 * c - 2 * (c / 2), 20));

    // Set again after the viewport has its bounds, since the wrapping reads its width and the font
    // may depend on the size.
    description.setText(text, Fonts::makeFont(Fonts::getScheme().fontParameterName, this));
}

void TutorialOverlay::paint(juce::Graphics& g)
{
    const float s = getScale();
    const auto textPrimary = findColour(ThemeColourIds::textPrimaryColourId);

    g.setColour(findColour(ThemeColourIds::backgroundColourId));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f * s);
    g.setColour(findColour(ThemeColourIds::accentColourId));
    g.drawRoundedRectangle(1.5f, 1.5f, (float) getWidth() - 3.0f, (float) getHeight() - 3.0f, 10.0f * s, 3.0f);

    const int margin = (int) (12.0f * s);
    g.setFont(Fonts::makeFont(Fonts::getScheme().fontBody, this));
    g.setColour(textPrimary.withAlpha((juce::uint8) 153));
    // The title stops short of the cross: at a width of 400 it runs from 12 to 354, and the cross
    // starts at 360.
    g.drawText(title, juce::Rectangle<int>(margin, margin, closeArea.getX() - margin / 2 - margin, (int) (28.0f * s)),
               juce::Justification::centredLeft, true);

    const juce::PathStrokeType arrowStroke(1.5f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // A direction of 1 puts the tip left of the centre and -1 puts it right, so one routine draws
    // both arrows.
    const auto drawArrow = [&](const HitArea& area, bool enabled, float direction) {
        const auto centre = area.getBounds().toFloat().getCentre();
        juce::Path arrow;
        arrow.startNewSubPath(centre.x + direction * 2.0f * s, centre.y - 4.0f * s);
        arrow.lineTo(centre.x - direction * 2.0f * s, centre.y);
        arrow.lineTo(centre.x + direction * 2.0f * s, centre.y + 4.0f * s);
        g.setColour(enabled ? textPrimary : findColour(ThemeColourIds::fillLightColourId));
        g.strokePath(arrow, arrowStroke);
    };
    drawArrow(previousArea, previousEnabled, 1.0f);
    drawArrow(nextArea, nextEnabled, -1.0f);

    OverlayDrawing::drawCloseCross(g, closeArea.getBounds(), 0.55f, textPrimary);
}
