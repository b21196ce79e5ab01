/*
 * Shows one list of folder and item rows and turns clicks into selection changes and callbacks.
 * Row positions are not stored: getRowHeight(), getGapIndex() and getRowTop() derive them from
 * rows and scale each time, and painting and hit testing share these methods. A click runs from
 * ListContent through the gesture rule to handleClick(), which updates the selection first and
 * then reports it. After a change to rows or scale, updateContentSize() has to run so that the
 * scrolled area fits again.
 */
#include "overlays/BrowserColumn.h"

#include "editor/look/VeskLookAndFeel.h"
#include "library/FavoritesStore.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/BrowserIcons.h"

BrowserColumn::BrowserColumn()
{
    viewport.setViewedComponent(&list, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(viewport);
}

// The viewport does not own the list, so it lets go of it before the members are destroyed.
BrowserColumn::~BrowserColumn() { viewport.setViewedComponent(nullptr, false); }

void BrowserColumn::parentHierarchyChanged()
{
    // This is also called on removal, when there is no parent to inherit a look-and-feel from.
    // With another kind of look-and-feel the scroll bar keeps its colour.
    if (getParentComponent() == nullptr)
        return;
    if (auto* look = dynamic_cast<VeskLookAndFeel*>(&getLookAndFeel()))
        applyPalette(look->palette);
}

// The viewport fills the column, so the marker is painted after it to stay on top of the rows.
void BrowserColumn::paintOverChildren(juce::Graphics& g)
{
    if (! showInsertMarker)
        return;
    g.setColour(findColour(ThemeColourIds::accentColourId));
    g.fillRect(0, 0, getWidth(), 3);
}

void BrowserColumn::resized()
{
    viewport.setBounds(getLocalBounds());
    updateContentSize();
}

void BrowserColumn::setEntries(const std::vector<FileMenuEntry>& newRows, const juce::String& fileName,
                               const juce::String& folderName)
{
    rows = newRows;
    selectedFileName = fileName;
    selectedFolderName = folderName;
    // The caller gives only a name, so the key is emptied and isSelected() goes by name until the
    // next click on an item.
    selectedFileKey.clear();
    updateContentSize();
}

void BrowserColumn::clear()
{
    // folderPath, scale and the current item's fields are left as they are.
    rows.clear();
    selectedFileName.clear();
    selectedFolderName.clear();
    selectedFileKey.clear();
    renameTargetName.clear();
    showInsertMarker = false;
    updateContentSize();
}

void BrowserColumn::updateContentSize()
{
    const auto position = viewport.getViewPosition();
    const int contentHeight = getContentHeight();
    // Taller content gives up 10 pixels of width for the scroll bar. Shorter content is stretched
    // to the viewport's height, so that clicks below the last row still reach the list and count
    // as the empty area.
    if (contentHeight > viewport.getHeight())
        list.setSize(viewport.getWidth() - 10, contentHeight);
    else
        list.setSize(viewport.getWidth(), viewport.getHeight());
    // Resizing can move the view, so the earlier position is put back, within the limits of the
    // new height.
    viewport.setViewPosition(position);
    list.repaint();
    viewport.repaint();
    repaint();
}

void BrowserColumn::applyPalette(const ColorScheme& palette)
{
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                              ColorScheme::brighten(palette.border, 0.01f));
}

// Scale 1 gives 36 pixels; scale 0.5 would give 18 and is raised to 26.
int BrowserColumn::getRowHeight() const { return std::max(26, static_cast<int>(scale * 36.0f)); }

// Index of the first item that directly follows a folder, or -1 when the list holds only folders,
// only items or nothing. It relies on the rows being sorted with folders first.
int BrowserColumn::getGapIndex() const
{
    for (size_t i = 1; i < rows.size(); ++i)
        if (! rows[i].isFolder && rows[i - 1].isFolder)
            return static_cast<int>(i);
    return -1;
}

// Rows from the gap on are pushed down by one row height. With height 36 and two folders the gap
// index is 2: row 1 starts at 36, row 2 at 108, and 72 to 107 stays blank.
int BrowserColumn::getRowTop(int index) const
{
    const int h = getRowHeight();
    const int gap = getGapIndex();
    return (gap < 0 || index < gap) ? index * h : (index + 1) * h;
}

// Turns a y in list coordinates into a row index: with height 36 and two folders, y = 120 gives
// (120 - 36) / 36 = 2. The result can lie past the last row, and a small negative y is cut to 0,
// so callers check both y and the index.
int BrowserColumn::getRowAt(int y) const
{
    const int h = getRowHeight();
    const int gap = getGapIndex();
    if (gap < 0 || y <= gap * h + h / 2)
        return y / h;
    return (y - h) / h;
}

// The gap counts as one more row: five rows of 36 with a gap take 216.
int BrowserColumn::getContentHeight() const
{
    const int h = getRowHeight();
    return static_cast<int>(rows.size()) * h + (getGapIndex() >= 0 ? h : 0);
}

// A row's own key wins, as in the favourites view a row's folder need not be folderPath. Otherwise
// the key is built as "folder/name", or just the name at the top level.
juce::String BrowserColumn::getFavoriteKey(const FileMenuEntry& row) const
{
    if (row.key.isNotEmpty())
        return row.key;
    return folderPath.isEmpty() ? row.name : folderPath + "/" + row.name;
}

// Folders and items are matched separately, so a folder and an item of the same name are not
// marked together.
bool BrowserColumn::isSelected(const FileMenuEntry& row) const
{
    if (row.isFolder)
        return row.name == selectedFolderName;
    return row.name == selectedFileName && (selectedFileKey.isEmpty() || row.key == selectedFileKey);
}

void BrowserColumn::handleClick(int y)
{
    const int index = getRowAt(y);
    if (y < 0 || index < 0 || index >= static_cast<int>(rows.size()))
    {
        if (onEmptyAreaClicked)
            onEmptyAreaClicked();
        return;
    }

    // A copy, because a callback may replace rows while it still uses the row it was given.
    const auto row = rows[static_cast<size_t>(index)];
    if (isInert(row))
        return;

    // Taken before the selection changes, since it also decides which callback runs afterwards. A
    // click on a selected row deselects it.
    const bool wasSelected = isSelected(row);
    if (row.isFolder)
    {
        if (wasSelected)
            selectedFolderName.clear();
        else
        {
            // Selecting a folder drops the item selection and the other way round, so a click
            // never leaves both selected.
            selectedFolderName = row.name;
            selectedFileName.clear();
            selectedFileKey.clear();
        }
    }
    else
    {
        if (wasSelected)
        {
            selectedFileName.clear();
            selectedFileKey.clear();
        }
        else
        {
            selectedFileName = row.name;
            selectedFileKey = row.key;
            selectedFolderName.clear();
        }
    }
    list.repaint();

    // Called last, so the callbacks already find the new selection in place.
    if (row.isFolder && wasSelected && onFolderDeselected)
        onFolderDeselected();
    else if (row.isFolder && ! wasSelected && onFolderSelected)
        onFolderSelected(row);
    else if (! row.isFolder && wasSelected && onFileDeselected)
        onFileDeselected();
    else if (! row.isFolder && ! wasSelected && onFileSelected)
        onFileSelected(row);
}

void BrowserColumn::ListContent::mouseDown(const juce::MouseEvent&) { gesture.pressed(); }

void BrowserColumn::ListContent::mouseDrag(const juce::MouseEvent& event) { gesture.dragging(event); }

void BrowserColumn::ListContent::mouseUp(const juce::MouseEvent& event)
{
    // Uses the point where the button went down, so small movement before the release does not
    // choose a neighbouring row.
    if (gesture.releaseChooses())
        owner.handleClick(juce::roundToInt(event.mouseDownPosition.y));
}

void BrowserColumn::ListContent::mouseDoubleClick(const juce::MouseEvent& event)
{
    const int y = event.y;
    const int index = owner.getRowAt(y);
    if (y < 0 || index < 0 || index >= static_cast<int>(owner.rows.size()))
        return;
    const auto row = owner.rows[static_cast<size_t>(index)];
    // Folders and inert rows ignore double clicks.
    if (! row.isFolder && ! isInert(row) && owner.onFileDoubleClicked)
        owner.onFileDoubleClicked(row);
}

void BrowserColumn::ListContent::paint(juce::Graphics& g)
{
    const auto font = Fonts::makeFont(Fonts::getScheme().fontBody, &owner);
    g.setFont(font);

    const int h = owner.getRowHeight();
    const int width = getWidth();
    const int gap = owner.getGapIndex();
    if (gap >= 0)
    {
        g.setColour(findColour(ThemeColourIds::fillColourId));
        // The line runs through the middle of the gap: for a row top of 108 and height 36, at y =
        // 90.
        g.fillRect(0, owner.getRowTop(gap) - h / 2, width, 1);
    }

    const auto textPrimary = findColour(ThemeColourIds::textPrimaryColourId);
    for (size_t i = 0; i < owner.rows.size(); ++i)
    {
        const auto& row = owner.rows[i];
        const int top = owner.getRowTop(static_cast<int>(i));
        const juce::Rectangle<int> area(2, top + 1, width - 4, h - 2);

        if (owner.isSelected(row))
        {
            g.setColour(ColorScheme::darken(findColour(ThemeColourIds::fillLightColourId), 0.06f));
            g.fillRect(area);
        }

        auto textColour = textPrimary;
        // Painted after the selection fill, so the accent colour covers it when the row is both.
        // The type is compared as well, because a folder and an item can share a name.
        if (owner.renameTargetName.isNotEmpty() && owner.renameTargetName == row.name
            && owner.renameTargetIsFolder == row.isFolder)
        {
            g.setColour(findColour(ThemeColourIds::accentColourId));
            g.fillRect(area);
            textColour = findColour(ThemeColourIds::backgroundColourId);
        }

        auto text = row.name;
        if (! row.isFolder && row.isFactory && owner.favoritesView)
            text = "[F] " + text;
        // The folder is compared too, so an item of the same name elsewhere gets no star for
        // unsaved changes.
        if (! row.isFolder && owner.currentItemModified && row.name == owner.currentItemName
            && owner.folderPath == owner.currentItemFolder)
            text += " *";

        g.setColour(textColour);
        // The text ends 24 pixels before the right edge, which leaves room for the chevron or the
        // favourite star.
        g.drawText(text, 8, top, width - 32, h, juce::Justification::centredLeft, true);

        if (row.isFolder)
        {
            const float v = 0.4f * font.getHeight();
            const float x = static_cast<float>(width - 16);
            const float c = static_cast<float>(top + h / 2);
            juce::Path chevron;
            chevron.startNewSubPath(x, c - v);
            chevron.lineTo(x + v, c);
            chevron.lineTo(x, c + v);
            g.strokePath(chevron,
                         juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else if (owner.favorites != nullptr && owner.favorites->contains(owner.getFavoriteKey(row)))
        {
            // Scales the 24 unit star to 45 percent of the row height: at 36 pixels k is 0.675 and
            // the star 16.2 pixels wide, 8 pixels from the right edge and centred vertically.
            const float k = static_cast<float>(h) * 0.45f / 24.0f;
            const float x = static_cast<float>(width) - 24.0f * k - 8.0f;
            const float y = static_cast<float>(top) + (static_cast<float>(h) - 24.0f * k) / 2.0f;
            g.setColour(textPrimary);
            g.fillPath(BrowserIcons::starPolygon(), juce::AffineTransform::scale(k).translated(x, y));
        }
    }
}
