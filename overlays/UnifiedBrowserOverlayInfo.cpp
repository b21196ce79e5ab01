#include "overlays/UnifiedBrowserOverlay.h"

#include "editor/look/VeskLookAndFeel.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/BrowserIcons.h"
#include "overlays/OverlayDrawing.h"

namespace
{
// Counted in characters. It limits what can be typed into the description editor and is applied
// again when the edits are committed.
constexpr int maxDescriptionLength = 1000;

// Typed or pasted text keeps tabs and line feeds but no other control characters.
juce::String dropControlCharacters(const juce::String& text)
{
    juce::String result;
    // Steps through whole characters rather than bytes, so accented and other multi-byte text
    // survives. A carriage return is below 32 and is dropped, which turns "a\r\nb" into "a\nb".
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= 32 || c == '\t' || c == '\n')
            result += juce::String::charToString(c);
    }
    return result;
}

void setInfoEditorColours(juce::TextEditor& editor, const juce::Component& overlay, int textColourId)
{
    // Colours are looked up on the overlay because the editor has no parent yet when this runs.
    editor.setColour(juce::TextEditor::backgroundColourId,
                     ColorScheme::darken(overlay.findColour(ThemeColourIds::fillColourId), 0.03f));
    editor.setColour(juce::TextEditor::textColourId, overlay.findColour(textColourId));
    const auto outline = ColorScheme::darken(overlay.findColour(ThemeColourIds::fillLightColourId), 0.06f);
    editor.setColour(juce::TextEditor::outlineColourId, outline);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, outline);
}
}

void UnifiedBrowserOverlay::InfoEditButton::mouseDown(const juce::MouseEvent&)
{
    // Acts on the press, not on the release. showSelectionInfo clears the flag for read-only
    // items, which makes the button inert and dims its icon.
    if (enabled && onClick)
        onClick();
}

void UnifiedBrowserOverlay::InfoEditButton::paint(juce::Graphics& g)
{
    g.setColour(enabled ? findColour(ThemeColourIds::textPrimaryColourId)
                        : ColorScheme::brighten(findColour(ThemeColourIds::borderColourId), 0.12f));
    // The icon is drawn in a 24-unit box. A button 24 high gives k = 0.45, so the icon is 10.8
    // wide, ends 7 short of the right edge and starts at y = 12 - 5.4 = 6.6.
    const float k = 0.45f * static_cast<float>(getHeight()) / 24.0f;
    BrowserIcons::draw(g, active ? BrowserIcons::close() : BrowserIcons::pencil(),
                       static_cast<float>(getWidth()) - 24.0f * k - 7.0f,
                       static_cast<float>(getHeight()) / 2.0f - 12.0f * k, k);
}

// Shared by relayout and paint, so the measured height fits the text that is drawn. The line gap
// is passed as a fraction of the font height: a gap of 4 at height 16 becomes 0.25.
juce::TextLayout UnifiedBrowserOverlay::DescriptionContent::layoutAt(float width) const
{
    return OverlayDrawing::layoutWrappedText(text, font, findColour(ThemeColourIds::textHeaderColourId), width,
                                             lineGap / font.getHeight());
}

// Sizes the content to its parent, so it does nothing until it has been placed in the viewport.
// The height is never less than the parent's: text 130.2 high needs 131 + 4 = 135, which scrolls
// in a parent of 100 but becomes 200 in a parent of 200.
void UnifiedBrowserOverlay::DescriptionContent::relayout()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int width = OverlayDrawing::wrappedTextWidth(*parent);
    const auto layout = layoutAt(static_cast<float>(width));
    setSize(width, std::max(parent->getHeight(), static_cast<int>(std::ceil(layout.getHeight())) + 4));
}

void UnifiedBrowserOverlay::DescriptionContent::paint(juce::Graphics& g)
{
    layoutAt(static_cast<float>(getWidth())).draw(g, getLocalBounds().toFloat());
}

void UnifiedBrowserOverlay::showSelectionInfo()
{
    // This has to come first. The commit compares the editors with infoAuthor and infoDescription
    // and checks infoReadOnly, and the code below overwrites all three with the new item's values.
    if (infoEditing && (selectedName != infoEditName || selectedFolder != infoEditFolder))
        commitInfoEdits();

    if (dataSource != nullptr && selectedName.isNotEmpty())
    {
        const auto info = dataSource->readItemInfo(selectedName, selectedFolder);
        infoAuthor = info.author;
        infoDescription = info.description;
        // The notice belongs to items with this root tag. For others it stays empty, and
        // getNoticeHeight then gives it no room.
        infoNotice = info.rootTag == "CorvaneZelt" ? noticeText : juce::String();
        infoShown = true;
        // Either test is enough to lock the item, and startInfoEditing refuses to open the editors
        // while this is set.
        infoReadOnly = dataSource->isFactoryItem(selectedName, selectedFolder) || isFactoryPath(selectedFolder);
        infoEditButton.enabled = ! infoReadOnly;
        infoEditButton.setVisible(true);
        infoEditButton.repaint();
        // During an edit of the same item the editors keep their text and the description view
        // stays hidden; commitInfoEdits refreshes it later.
        if (! infoEditing)
            updateDescriptionView();
        else
            resized();
    }
    else
    {
        infoShown = false;
        infoAuthor.clear();
        infoDescription.clear();
        infoNotice.clear();
        infoReadOnly = false;
        infoEditButton.setVisible(false);
        if (descriptionViewport != nullptr)
        {
            // The viewport does not own its content, so the content is detached first and
            // destroyed after the viewport that showed it.
            descriptionViewport->setViewedComponent(nullptr, false);
            removeChildComponent(descriptionViewport.get());
            descriptionViewport.reset();
            descriptionContent.reset();
        }
        resized();
    }
    repaint();
}

void UnifiedBrowserOverlay::updateDescriptionView()
{
    // Viewport and content are created together on first use and reset together in
    // showSelectionInfo, so a non-null viewport implies non-null content.
    if (descriptionViewport == nullptr)
    {
        descriptionContent = std::make_unique<DescriptionContent>();
        descriptionViewport = std::make_unique<juce::Viewport>();
        // Passing false leaves ownership with the descriptionContent pointer; otherwise the
        // viewport would delete the content as well.
        descriptionViewport->setViewedComponent(descriptionContent.get(), false);
        descriptionViewport->setScrollBarsShown(true, false, false, false);
        descriptionViewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
        if (auto* look = dynamic_cast<VeskLookAndFeel*>(&getLookAndFeel()))
            descriptionViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                                                  ColorScheme::brighten(look->palette.border, 0.01f));
        addAndMakeVisible(*descriptionViewport);
    }
    // Text and font go in before relayout, which measures them to find the content's height.
    descriptionContent->text = infoDescription;
    descriptionContent->font = bodyFont();
    descriptionContent->relayout();
    descriptionContent->repaint();
    // Starts a newly selected item at the top instead of at the previous item's scroll position.
    descriptionViewport->setViewPosition(0, 0);
    descriptionViewport->setVisible(! infoEditing);
    resized();
}

// Used for both measuring and painting, so the reserved height matches the drawn lines.
juce::AttributedString UnifiedBrowserOverlay::makeNoticeText() const
{
    juce::AttributedString attributed;
    attributed.append(infoNotice, bodyFont(), findColour(ThemeColourIds::textPrimaryColourId));
    attributed.setWordWrap(juce::AttributedString::byWord);
    return attributed;
}

int UnifiedBrowserOverlay::getNoticeHeight(int width) const
{
    if (infoNotice.isEmpty() || width < 1)
        return 0;
    juce::TextLayout layout;
    layout.createLayout(makeNoticeText(), static_cast<float>(width));
    // paintInfoPanel starts the text 8 below the top, so the extra 14 leaves at least 6 beneath
    // it. A text height of 31.2 gives 32 + 14 = 46.
    return static_cast<int>(std::ceil(layout.getHeight())) + 14;
}

void UnifiedBrowserOverlay::startInfoEditing()
{
    if (! infoShown || infoReadOnly)
        return;
    infoEditing = true;
    setTextFieldOpen(true);
    infoEditName = selectedName;
    infoEditFolder = selectedFolder;
    infoEditButton.active = true;
    infoEditButton.repaint();
    if (descriptionViewport != nullptr)
        descriptionViewport->setVisible(false);

    const auto body = bodyFont();
    authorEditor = std::make_unique<juce::TextEditor>();
    setInfoEditorColours(*authorEditor, *this, ThemeColourIds::accentColourId);
    authorEditor->setFont(body);
    authorEditor->setText(infoAuthor, false);
    authorEditor->setInputRestrictions(100);
    // Escape reaches the overlay, which closes and so commits.
    authorEditor->setEscapeAndReturnKeysConsumed(false);
    addAndMakeVisible(*authorEditor);

    descriptionEditor = std::make_unique<juce::TextEditor>();
    descriptionEditor->setMultiLine(true, true);
    descriptionEditor->setReturnKeyStartsNewLine(true);
    setInfoEditorColours(*descriptionEditor, *this, ThemeColourIds::textHeaderColourId);
    descriptionEditor->setIndents(0, 0);
    descriptionEditor->setFont(body);
    descriptionEditor->setText(infoDescription, false);
    descriptionEditor->setInputRestrictions(maxDescriptionLength);
    descriptionEditor->setEscapeAndReturnKeysConsumed(false);
    if (auto* look = dynamic_cast<VeskLookAndFeel*>(&getLookAndFeel()))
        descriptionEditor->setColour(juce::ScrollBar::thumbColourId,
                                     ColorScheme::brighten(look->palette.border, 0.01f));
    addAndMakeVisible(*descriptionEditor);

    resized();
    repaint();
}

void UnifiedBrowserOverlay::commitInfoEdits()
{
    if (! infoEditing)
        return;

    if (dataSource != nullptr && infoEditName.isNotEmpty() && ! infoReadOnly)
    {
        const auto author =
            authorEditor != nullptr ? dropControlCharacters(authorEditor->getText()).trim() : infoAuthor;
        const auto description = descriptionEditor != nullptr
            ? dropControlCharacters(descriptionEditor->getText()).trim().substring(0, maxDescriptionLength)
            : infoDescription;
        if (author != infoAuthor || description != infoDescription)
        {
            dataSource->writeItemInfo(infoEditName, infoEditFolder, author, description);
            if (dataSource->getCurrentName() == infoEditName && dataSource->getCurrentFolder() == infoEditFolder)
            {
                dataSource->setCurrentInfo(author, description);
                if (dataSource->onChange)
                    dataSource->onChange();
            }
            // What the file now holds, so a failed write shows the old values.
            const auto stored = dataSource->readItemInfo(infoEditName, infoEditFolder);
            infoAuthor = stored.author;
            infoDescription = stored.description;
        }
    }

    infoEditing = false;
    setTextFieldOpen(nameEditor != nullptr);
    infoEditButton.active = false;
    infoEditButton.repaint();
    updateDescriptionView();
    discardLater(authorEditor);
    discardLater(descriptionEditor);
    resized();
    repaint();
}

void UnifiedBrowserOverlay::layoutInfoPanel(const Layout& layout)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto body = bodyFont();
    const int a = static_cast<int>(std::ceil(body.getStringWidthFloat("AUTHOR")));
    // Zero without a notice; otherwise every row below moves down by this amount, as y does in
    // paintInfoPanel.
    const int D = getNoticeHeight(layout.q - 16);
    const int m = layout.m;
    const int r = layout.r;

    if (authorEditor != nullptr)
        authorEditor->setBounds(m + a + 20, layout.h + D + 5, W - m - a - 28, r - 7);
    infoEditButton.font = body;
    // Covers the whole row of the DESCRIPTION caption. The button paints nothing but its icon at
    // the right end, so the caption stays visible.
    infoEditButton.setBounds(m + 8, layout.h + D + r, W - m - 16, r);
    // Takes the height that is left, but at least 40. With H = 600, layout.h = 300, D = 0 and r =
    // 24 that is 245; with H = 360 only 5 would remain, so 40 is used.
    const juce::Rectangle<int> description(m + 8, layout.h + D + 2 * r, W - m - 16,
                                           std::max(H - layout.h - D - 2 * r - 7, 40));
    if (descriptionEditor != nullptr)
        descriptionEditor->setBounds(description);
    if (descriptionViewport != nullptr)
    {
        descriptionViewport->setBounds(description);
        // Must follow setBounds, since relayout reads the parent's new size.
        descriptionContent->relayout();
    }
}

void UnifiedBrowserOverlay::paintInfoPanel(juce::Graphics& g, const Layout& layout)
{
    const auto body = bodyFont();
    const int a = static_cast<int>(std::ceil(body.getStringWidthFloat("AUTHOR")));
    const int m = layout.m;
    const int q = layout.q;
    const int r = layout.r;

    int y = layout.h;
    // q > 16 is the same condition as the width of at least 1 in getNoticeHeight, so y ends up at
    // the offset layoutInfoPanel used.
    if (infoNotice.isNotEmpty() && q > 16)
    {
        const int noticeHeight = getNoticeHeight(q - 16);
        juce::TextLayout notice;
        notice.createLayout(makeNoticeText(), static_cast<float>(q - 16));
        notice.draw(g,
                    juce::Rectangle<float>(static_cast<float>(m + 8), static_cast<float>(layout.h + 8),
                                           static_cast<float>(q - 16), notice.getHeight()));
        y += noticeHeight;
    }

    const auto textPrimary = findColour(ThemeColourIds::textPrimaryColourId);
    g.setFont(body);
    g.setColour(textPrimary);
    g.drawText("AUTHOR", m + 8, y, a + 12, r, juce::Justification::centredLeft, true);
    // During an edit the author editor occupies this place, so the stored name is not painted
    // beneath it.
    if (! infoEditing)
    {
        g.setColour(findColour(ThemeColourIds::accentColourId));
        g.drawText(infoAuthor, m + a + 20, y, q - a - 28, r, juce::Justification::centredLeft, true);
    }
    g.setColour(textPrimary);
    g.drawText("DESCRIPTION", m + 8, y + r, static_cast<int>(std::ceil(body.getStringWidthFloat("DESCRIPTION"))) + 12,
               r, juce::Justification::centredLeft, true);
}
