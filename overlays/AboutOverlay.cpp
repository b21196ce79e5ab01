/*
 * Draws and runs the about page: a box with icon, texts, two clickable lines that open the product
 * page and a scrolling acknowledgements block. measure() derives sizes and line tops from the
 * component size and the fonts, layoutContent() turns them into the rectangles that the mouse
 * handlers test, and paint() uses both. The acknowledgements are wrapped only while the page is
 * visible, so visibilityChanged() runs the layout again on each showing. The page closes by hiding
 * itself, on Escape, the cross or a click outside the box.
 */
#include "overlays/AboutOverlay.h"

#include "AcknowledgementsData.h"
#include "IconResourceData.h"
#include "core/bindings/update/ProgramVersion.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/LinkAddresses.h"
#include "overlays/OverlayDrawing.h"

#include <cmath>

namespace
{
juce::String getWebLine() { return LinkAddresses::withoutScheme(LinkAddresses::get().productPage); }

// Without a product page the version line is plain text.
bool hasProductPage() { return LinkAddresses::get().productPage.isNotEmpty(); }
}

void AboutOverlay::AcknowledgementsContent::setTextColour(juce::Colour colour)
{
    // Colours are stored in the runs of the finished layout, so they can be swapped here without
    // wrapping the text again.
    for (int i = 0; i < layout.getNumLines(); ++i)
        for (auto* run : layout.getLine(i).runs)
            run->colour = colour;
    repaint();
}

void AboutOverlay::AcknowledgementsContent::relayout(const juce::Font& newFont, int width)
{
    const auto textColour = findColour(ThemeColourIds::textPrimaryColourId);
    // An unchanged font and width keep the line breaks, so only the colour is refreshed, which
    // covers a theme change between two showings. getWidth() is the width that setBounds() below
    // stored on the last run.
    if (layout.getNumLines() > 0 && newFont == font && width == getWidth())
    {
        setTextColour(textColour);
        return;
    }

    font = newFont;
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::topLeft);
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.append(text, font, textColour);
    layout.createLayout(attributed, (float) width);

    // The wrapped text decides the height, which is what the viewport scrolls over: a layout 200.3
    // high gives 201 + 4 = 205.
    setBounds(getX(), getY(), width, (int) std::ceil(layout.getHeight()) + 4);
    repaint();
}

void AboutOverlay::AcknowledgementsContent::paint(juce::Graphics& g) { layout.draw(g, getLocalBounds().toFloat()); }

AboutOverlay::AboutOverlay(const ColorScheme& scheme)
{
    lookAndFeel.setColourScheme(scheme);
    // Child components inherit this look-and-feel, so findColour() inside the acknowledgements
    // resolves to the theme's colours too.
    setLookAndFeel(&lookAndFeel);

    icon = juce::Drawable::createFromImageData(IconResourceData::icon_svg, IconResourceData::icon_svgSize);
    acknowledgements.text = getAcknowledgementsText();

    // Keeps the focus on the overlay when the text is clicked, so that Escape still reaches
    // keyPressed().
    viewport.setWantsKeyboardFocus(false);
    // false: the content is a member of this class, so the viewport must not delete it.
    viewport.setViewedComponent(&acknowledgements, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(viewport);

    setAlwaysOnTop(true);
    // Children take clicks too, so the text can be scrolled by dragging it.
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(true);
}

// The look-and-feel is a member and is destroyed before the Component base, which must not keep
// pointing to it.
AboutOverlay::~AboutOverlay() { setLookAndFeel(nullptr); }

juce::String AboutOverlay::getAcknowledgementsText()
{
    return juce::String::fromUTF8(AcknowledgementsData::acknowledgements_txt,
                                  AcknowledgementsData::acknowledgements_txtSize);
}

juce::String AboutOverlay::getVersionLine() const
{
    return juce::String("Version ") + core::bindings::update::programVersion;
}

// Works in overlay coordinates from the current size and fonts, and stores nothing. At 1000 x 800
// with scale 1, body height 16 and title height 24, the box starts at (340, 96) and is 350 wide,
// so cx = 340 + 175 = 515. The name is at 96 + 16 + 90 + 16 = 218, the description at 242, the
// version at 274 and the web line at 306.
AboutOverlay::Measures AboutOverlay::measure() const
{
    Measures m {};
    const int bx = (int) (0.34f * (float) getWidth());
    const int by = (int) (0.12f * (float) getHeight());
    const int bw = (int) (0.35f * (float) getWidth());
    m.scale = Fonts::getScale(this);
    m.bodyHeight = Fonts::makeFont(Fonts::getScheme().fontBody, this).getHeight();
    m.titleHeight = Fonts::makeFont(Fonts::getScheme().fontTitle, this).getHeight();
    m.iconSize = 90.0f * m.scale;
    m.cx = bx + bw / 2;
    m.nameY = (float) by + (float) (int) m.bodyHeight + m.iconSize + m.bodyHeight;
    m.descriptionY = m.nameY + m.titleHeight;
    m.versionY = m.descriptionY + 2.0f * m.bodyHeight;
    m.webY = m.versionY + 2.0f * m.bodyHeight;
    return m;
}

// Fits the rectangle to the text's width, so a link reacts only on its words and the underline in
// paint() gets the same length. An empty line gives width 0, which contains no point.
juce::Rectangle<int> AboutOverlay::textLineArea(const juce::String& line, float y, float bodyHeight, int cx) const
{
    const auto font = Fonts::makeFont(Fonts::getScheme().fontBody, this);
    const int n = (int) std::ceil(font.getStringWidthFloat(line));
    return { cx - n / 2, (int) y, n, (int) std::ceil(bodyHeight) };
}

// The box fractions must stay equal to those in measure(), or the texts drift away from the box.
void AboutOverlay::layoutContent()
{
    const auto m = measure();
    const int bx = (int) (0.34f * (float) getWidth());
    const int by = (int) (0.12f * (float) getHeight());
    const int bw = (int) (0.35f * (float) getWidth());
    const int bh = (int) (0.86f * (float) getHeight());
    const int a = (int) m.bodyHeight;
    const int t = viewport.getScrollBarThickness();

    // The mouse handlers read these, so they hold before the first paint.
    boxArea = { bx, by, bw, bh };
    versionLinkArea = textLineArea(getVersionLine(), m.versionY, m.bodyHeight, m.cx);
    webLinkArea = textLineArea(getWebLine(), m.webY, m.bodyHeight, m.cx);
    const int c = juce::jmax((int) (1.6f * m.titleHeight), 28);
    // Leaves the scroll bar's thickness plus 4 pixels between the cross and the box's right edge.
    closeArea = { bx + bw - t - c - 4, by + 4, c, c };

    // Starts one body line below the web line. With the numbers of measure(): 90 + 24 + 96 = 210,
    // plus 96 + 16 + 16 gives 338, while the web line ends at 322.
    const int y5 = (int) std::ceil(m.iconSize + m.titleHeight + 6.0f * m.bodyHeight) + by + a + a;
    // In a very low window the text area shrinks to height 0 instead of going negative.
    viewport.setBounds(bx + a, y5, bw - a - 4, juce::jmax(by + bh - a - y5, 0));

    // Wrapping is left out while hidden; visibilityChanged() comes back here once the page shows.
    // The scroll bar's thickness is taken off so that it does not cover the line ends.
    if (isVisible())
        acknowledgements.relayout(Fonts::makeFont(Fonts::getScheme().fontBody, this),
                                  juce::jmax(viewport.getWidth() - t, 20));
}

void AboutOverlay::setHoveredLink(int link)
{
    // Mouse moves arrive in quick succession; only a change of link needs a new paint.
    if (link == hoveredLink)
        return;
    hoveredLink = link;
    repaint();
}

void AboutOverlay::mouseMove(const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo(this).getPosition();
    // 0 is the version line, 1 the web line, -1 neither. Without a product page neither line is
    // underlined or gets the hand cursor.
    setHoveredLink(! hasProductPage() ? -1 : versionLinkArea.contains(p) ? 0 : webLinkArea.contains(p) ? 1 : -1);
    const bool overTarget = hoveredLink >= 0 || closeArea.contains(p);
    setMouseCursor(overTarget ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void AboutOverlay::mouseExit(const juce::MouseEvent&) { setHoveredLink(-1); }

void AboutOverlay::mouseDown(const juce::MouseEvent& event)
{
    // The position is relative to the component that received the click, so one from another
    // component would be tested against the wrong coordinates.
    if (event.eventComponent != this)
        return;

    const auto p = event.getPosition();
    // Links are tested first, so a line wider than the box still opens the page where it sticks
    // out. Clicks elsewhere inside the box do nothing.
    if (hasProductPage() && (versionLinkArea.contains(p) || webLinkArea.contains(p)))
        LinkAddresses::open(LinkAddresses::get().productPage);
    else if (closeArea.contains(p) || ! boxArea.contains(p))
        setVisible(false);
}

void AboutOverlay::visibilityChanged()
{
    if (! isVisible())
        return;

    toFront(true);
    grabKeyboardFocus();
    // Must run while visible, since only then is the text wrapped; the scroll position is reset
    // after that, on the final content size.
    layoutContent();
    viewport.setViewPosition(0, 0);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, findColour(ThemeColourIds::fillColourId));
}

bool AboutOverlay::keyPressed(const juce::KeyPress& key)
{
    // Other keys are reported as unused, so they can travel on to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;
    setVisible(false);
    return true;
}

void AboutOverlay::resized() { layoutContent(); }

void AboutOverlay::paint(juce::Graphics& g)
{
    const auto m = measure();
    const auto textPrimary = findColour(ThemeColourIds::textPrimaryColourId);
    const auto body = Fonts::makeFont(Fonts::getScheme().fontBody, this);
    const auto titleFont = Fonts::makeFont(Fonts::getScheme().fontTitle, this);
    const float corner = 6.0f * m.scale;
    const auto box = boxArea.toFloat();

    // The cast selects the overload that takes 0 to 255, where 128 is about half opaque.
    g.fillAll(juce::Colours::black.withAlpha((juce::uint8) 128));

    g.setColour(findColour(ThemeColourIds::backgroundColourId));
    g.fillRoundedRectangle(box, corner);
    g.setColour(findColour(ThemeColourIds::borderColourId));
    // The half pixel inset puts the one pixel line on whole pixels inside the box.
    g.drawRoundedRectangle(box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax(box.getWidth() - 1.0f, 0.0f),
                           juce::jmax(box.getHeight() - 1.0f, 0.0f), corner, 1.0f);

    // The drawable is null if the image data could not be read; the page then shows without an
    // icon and the texts keep their places.
    if (icon != nullptr)
        icon->drawWithin(
            g,
            { (float) m.cx - m.iconSize / 2.0f, (float) (boxArea.getY() + (int) m.bodyHeight), m.iconSize, m.iconSize },
            juce::RectanglePlacement::centred, 1.0f);

    g.setColour(textPrimary);
    g.setFont(titleFont);
    g.drawText("Corvane Zelt Vesk",
               juce::Rectangle<int>(boxArea.getX(), (int) m.nameY, boxArea.getWidth(), (int) std::ceil(m.titleHeight)),
               juce::Justification::centred, true);
    g.setFont(body);
    g.drawText(
        "Free Generative Drum Sequencer",
        juce::Rectangle<int>(boxArea.getX(), (int) m.descriptionY, boxArea.getWidth(), (int) std::ceil(m.bodyHeight)),
        juce::Justification::centred, true);

    // Draws in the font and colour set last, so body font and text colour must be in place before
    // the calls below. The underline lies one pixel above the line's bottom: 274 + 16 - 1 = 289
    // for the version line.
    const auto drawLink = [&](const juce::String& line, juce::Rectangle<int> area, float lineY, bool underlined) {
        g.drawText(line, area, juce::Justification::centred, false);
        if (underlined)
        {
            const float y = lineY + m.bodyHeight - 1.0f;
            const float half = (float) area.getWidth() / 2.0f;
            g.drawLine((float) m.cx - half, y, (float) m.cx + half, y, 1.0f);
        }
    };
    drawLink(getVersionLine(), versionLinkArea, m.versionY, hoveredLink == 0);
    drawLink(getWebLine(), webLinkArea, m.webY, hoveredLink == 1);

    OverlayDrawing::drawCloseCross(g, closeArea, 0.65f, textPrimary);
}
