/*
 * Lets the user browse a FileMenuDataSource in three columns, with command buttons on the left and
 * details of the selection on the right. The columns report clicks through callbacks; the handlers
 * update columnPath and the selected name and folder, fill the next column and then refresh the
 * buttons and the info panel. The favorites view lists stored keys in the first column instead,
 * and a key is the folder path, a slash and the item name. The handlers end a name edit and commit
 * info edits before they change the selection. resized() and paint() take their measures from the
 * same computeLayout, so areas and drawn lines meet.
 */
#include "overlays/UnifiedBrowserOverlay.h"

#include "editor/look/VeskLookAndFeel.h"
#include "library/FavoritesStore.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/BrowserIcons.h"
#include "overlays/OverlayDrawing.h"

#include <map>

namespace
{
juce::Colour disabledColour(const juce::Component& component)
{
    return ColorScheme::brighten(component.findColour(ThemeColourIds::borderColourId), 0.12f);
}

// Draws both toggles. The icon is 0.45 of the height, so 16.2 px in a 36 px row, and dividing by
// 24 scales a path of 24 units to that size.
void paintToggle(juce::Graphics& g, UnifiedBrowserOverlay::KeepOpenToggle& toggle, const IconPaths& icon,
                 const juce::String& label)
{
    const auto colour = toggle.on ? toggle.findColour(ThemeColourIds::textPrimaryColourId)
                                  : ColorScheme::darken(toggle.findColour(ThemeColourIds::textHeaderColourId), 0.03f);
    const int hh = toggle.getHeight();
    const float k = 0.45f * static_cast<float>(hh);
    g.setColour(colour);
    BrowserIcons::draw(g, icon, 2.0f, static_cast<float>(hh) / 2.0f - k / 2.0f, k / 24.0f);
    g.setFont(toggle.font);
    g.drawText(label, static_cast<int>(k + 8.0f), 0,
               static_cast<int>(static_cast<float>(toggle.getWidth()) - k - 10.0f), hh,
               juce::Justification::centredLeft, true);
}
}

const juce::String UnifiedBrowserOverlay::noticeText =
    "Preset saved by Corvane Zelt. Three accent channels, Master Sliders, Harmonic Drumming,  and some Linear "
    "Drumming controls are not available in Corvane Zelt Vesk - this preset will sound different.";

void UnifiedBrowserOverlay::ClickOutsideDetector::mouseDown(const juce::MouseEvent& event)
{
    overlay.handleOutsidePress(event.eventComponent, juce::Time::getMillisecondCounter());
}

void UnifiedBrowserOverlay::CloseButtonComponent::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void UnifiedBrowserOverlay::KeepOpenToggle::mouseDown(const juce::MouseEvent&)
{
    // The state flips before onToggle runs, so a callback that reads the member sees the new
    // value.
    on = ! on;
    repaint();
    if (onToggle)
        onToggle(on);
}

void UnifiedBrowserOverlay::KeepOpenToggle::paint(juce::Graphics& g)
{
    paintToggle(g, *this, BrowserIcons::checkBox(on), "KEEP OPEN");
}

void UnifiedBrowserOverlay::FavoritesToggle::paint(juce::Graphics& g)
{
    paintToggle(g, *this, on ? BrowserIcons::starFilled() : BrowserIcons::starOutline(), "SHOW");
}

// The note lets the mouse through, so the controls under it keep working while it shows.
UnifiedBrowserOverlay::RefusalNote::RefusalNote() { setInterceptsMouseClicks(false, false); }

void UnifiedBrowserOverlay::RefusalNote::show(const juce::String& reason)
{
    text = reason;
    setVisible(true);
    toFront(false);
    repaint();
    // Starting a running timer again restarts its interval, so a second refusal is shown for the
    // full time.
    startTimer(refusalShowMs);
}

void UnifiedBrowserOverlay::RefusalNote::hide()
{
    // A JUCE timer repeats until stopped, so hiding also ends it; timerCallback relies on this to
    // fire once per note.
    stopTimer();
    setVisible(false);
}

void UnifiedBrowserOverlay::RefusalNote::timerCallback() { hide(); }

void UnifiedBrowserOverlay::RefusalNote::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(findColour(ThemeColourIds::backgroundColourId));
    g.fillRoundedRectangle(bounds, 6.0f);
    g.setColour(juce::Colour(errorColour));
    g.drawRoundedRectangle(bounds, 6.0f, 1.0f);
    g.setFont(font);
    g.drawText(text, getLocalBounds().reduced(8, 0), juce::Justification::centred, true);
}

// Works out the shared measures from the width; the minimums keep rows and buttons usable when it
// is small. At 1050 px: s is 1, the header h 64, a row r 36, the button column c 136, each quarter
// q of the rest 228, the start m of the last quarter 820, and the toggle width t 140.
UnifiedBrowserOverlay::Layout UnifiedBrowserOverlay::computeLayout(int width, int height)
{
    juce::ignoreUnused(height);
    Layout layout;
    layout.s = std::max(static_cast<float>(width) / 1050.0f, 0.5f);
    layout.h = std::max(static_cast<int>(64.0f * layout.s), 48);
    layout.r = std::max(static_cast<int>(36.0f * layout.s), 26);
    layout.c = std::max(static_cast<int>(0.13f * static_cast<float>(width)), 80);
    layout.q = (width - layout.c) / 4;
    layout.m = layout.c + 3 * layout.q;
    layout.t = std::max(static_cast<int>(140.0f * layout.s), 100);
    return layout;
}

// The form in which favorites are stored. An item at the root has the bare name as its key, so
// code that splits a key must treat one without a slash as a root item.
juce::String UnifiedBrowserOverlay::makeKey(const juce::String& folder, const juce::String& name)
{
    return folder.isEmpty() ? name : folder + "/" + name;
}

UnifiedBrowserOverlay::UnifiedBrowserOverlay()
{
    setWantsKeyboardFocus(true);

    closeButton.onClick = [this] { close(); };
    addAndMakeVisible(closeButton);

    const std::pair<juce::TextButton*, const char*> buttons[] = { { &openButton, "OPEN" },
                                                                  { &saveButton, "SAVE" },
                                                                  { &saveAsButton, "SAVE AS" },
                                                                  { &renameButton, "RENAME" },
                                                                  { &newFolderButton, "NEW FOLDER" },
                                                                  { &deleteButton, "DELETE" },
                                                                  { &favoriteButton, "FAVORITE" },
                                                                  { &randomizeButton, "RANDOMIZE" } };
    for (const auto& [button, label] : buttons)
    {
        // The buttons draw nothing visible themselves: paintButton paints icon and label, and
        // reads the label from the title set below.
        for (const int id : { int(juce::TextButton::buttonColourId), int(juce::TextButton::buttonOnColourId),
                              int(juce::TextButton::textColourOffId), int(juce::ComboBox::outlineColourId) })
            button->setColour(id, juce::Colours::transparentBlack);
        button->setTitle(label);
        // Escape must keep reaching the overlay after a button was clicked.
        button->setWantsKeyboardFocus(false);
        addAndMakeVisible(*button);
    }
    // The name editor is dropped before opening, so an unfinished name does not stay on screen.
    openButton.onClick = [this] {
        cancelNameEditor();
        openSelected();
    };
    saveButton.onClick = [this] { saveClicked(); };
    saveAsButton.onClick = [this] { startSaveAs(); };
    renameButton.onClick = [this] { renameClicked(); };
    newFolderButton.onClick = [this] { newFolderClicked(); };
    deleteButton.onClick = [this] { deleteClicked(); };
    favoriteButton.onClick = [this] { favoriteClicked(); };
    randomizeButton.onClick = [this] { randomizeClicked(); };

    keepOpenToggle.setTitle("KEEP OPEN");
    keepOpenToggle.onToggle = [this](bool) {
        cancelNameEditor();
        repaint();
    };
    addAndMakeVisible(keepOpenToggle);
    favoritesToggle.setTitle("SHOW");
    favoritesToggle.onToggle = [this](bool on) { showToggled(on); };
    addAndMakeVisible(favoritesToggle);

    for (int i = 0; i < 3; ++i)
    {
        auto& column = columns[static_cast<size_t>(i)];
        // The column's index is captured by value, which tells the shared handlers which level was
        // clicked.
        column.onFolderSelected = [this, i](const FileMenuEntry& row) { folderSelected(i, row); };
        column.onFolderDeselected = [this, i] { folderDeselected(i); };
        column.onFileSelected = [this, i](const FileMenuEntry& row) { itemSelected(i, row); };
        column.onFileDeselected = [this] { itemDeselected(); };
        column.onFileDoubleClicked = [this, i](const FileMenuEntry& row) { itemDoubleClicked(i, row); };
        column.onEmptyAreaClicked = [this] {
            cancelNameEditor();
            commitInfoEdits();
        };
        addAndMakeVisible(column);
    }

    // Added without being made visible; show() does that when there is a reason to display.
    addChildComponent(refusalNote);

    // One button both starts and commits the edit, depending on infoEditing.
    infoEditButton.onClick = [this] {
        if (infoEditing)
            commitInfoEdits();
        else
            startInfoEditing();
    };
    addAndMakeVisible(infoEditButton);
}

UnifiedBrowserOverlay::~UnifiedBrowserOverlay()
{
    stopTimer();
    // The parent may outlive this overlay, and it must not keep a pointer to the detector, which
    // is a member.
    if (auto* parent = getParentComponent())
        parent->removeMouseListener(&clickOutsideDetector);
    // Detaches the viewed component without deleting it, so the viewport holds no pointer to it
    // while the members are destroyed.
    if (descriptionViewport != nullptr)
        descriptionViewport->setViewedComponent(nullptr, false);
}

// Shows the browser for a source, starting from the item it currently has loaded. A null source
// leaves an empty panel.
void UnifiedBrowserOverlay::open(FileMenuDataSource* source)
{
    cancelNameEditor();
    navigated = false;
    for (size_t i = 0; i < 3; ++i)
    {
        columns[i].clear();
        columnPath[i].clear();
    }

    // Committed before the selection is cleared and the source replaced, so the edits still have
    // the entry they were typed for.
    commitInfoEdits();
    selectedName.clear();
    selectedFolder.clear();
    deleteArmed = false;

    dataSource = source;
    randomizeButton.setVisible(dataSource != nullptr && dataSource->canRandomize());

    if (dataSource != nullptr)
    {
        // The columns keep a pointer to the source's favorites, so the source has to stay alive
        // while they show it.
        for (auto& column : columns)
            column.favorites = &dataSource->getFavorites();
        // The rescan comes first, since pruning compares the favorites with the listing and would
        // drop keys of files added since the last scan.
        dataSource->rescan();
        pruneFavorites();
    }

    showingFavorites = false;
    // Set directly rather than through a click, so onToggle does not run; refresh() below fills
    // the columns for the normal view.
    favoritesToggle.on = false;
    for (auto& column : columns)
        column.favoritesView = false;

    refresh();

    if (auto* look = dynamic_cast<VeskLookAndFeel*>(&getLookAndFeel()))
        applyPalette(look->palette);

    setVisible(true);
    toFront(true);
    repaint();

    // Starts the period in which handleOutsidePress ignores presses.
    openTime = juce::Time::getMillisecondCounter();
    if (auto* parent = getParentComponent())
    {
        // Removed before it is added, so opening an already open browser leaves one registration.
        // The true argument also delivers presses on nested children of the parent.
        parent->removeMouseListener(&clickOutsideDetector);
        parent->addMouseListener(&clickOutsideDetector, true);
    }
}

// Drops favorites whose item no longer exists. It uses dataSource without a check, so the caller
// must have set one.
void UnifiedBrowserOverlay::pruneFavorites()
{
    auto& favorites = dataSource->getFavorites();
    // A library whose folders are missing lists nothing; then every key would look stale.
    if (dataSource->getEntries({}).empty())
        return;

    // Keeps the listing of each folder, so ten favorites in one folder cost one read.
    std::map<juce::String, std::vector<FileMenuEntry>> listings;
    bool removed = false;
    // A copy, because remove() changes the set while the loop walks through the keys.
    const std::set<juce::String> keys = favorites.keys;
    for (const auto& key : keys)
    {
        // Split at the last slash: "House/Deep/Kick" gives the folder "House/Deep" and the name
        // "Kick", while "Kick" gives the root folder.
        const auto folder = key.containsChar('/') ? key.upToLastOccurrenceOf("/", false, false) : juce::String();
        const auto name = key.containsChar('/') ? key.fromLastOccurrenceOf("/", false, false) : key;
        auto found = listings.find(folder);
        if (found == listings.end())
            found = listings.emplace(folder, dataSource->getEntries(folder)).first;

        const auto& rows = found->second;
        // A folder of the same name does not count, as favorites stand for items.
        const bool exists = std::any_of(
            rows.begin(), rows.end(), [&name](const FileMenuEntry& row) { return ! row.isFolder && row.name == name; });
        if (! exists)
        {
            favorites.remove(key);
            removed = true;
        }
    }
    // Written once after the loop, and not at all when nothing was removed.
    if (removed)
        favorites.save();
}

// An open name edit is thrown away, while info edits are kept. Hiding triggers visibilityChanged,
// which removes the outside-click listener, and onClose runs last with the browser already hidden.
void UnifiedBrowserOverlay::close()
{
    cancelNameEditor();
    commitInfoEdits();
    setVisible(false);
    if (onClose)
        onClose();
}

// The time is a parameter rather than read here. With openTime 1000, a press at 1080 is ignored
// and one at 1100 is handled.
void UnifiedBrowserOverlay::handleOutsidePress(juce::Component* clicked, juce::uint32 now)
{
    if (! isVisible())
        return;
    // Unsigned difference, so the counter's wrap-around changes nothing.
    if (now - openTime < 100u)
        return;
    // isParentOf looks through all levels, so a press on a button or a row deep in a column counts
    // as inside.
    if (clicked == this || isParentOf(clicked))
        return;
    close();
}

void UnifiedBrowserOverlay::visibilityChanged()
{
    // Done here rather than in close(), so the listener also goes when something else hides the
    // browser.
    if (! isVisible())
        if (auto* parent = getParentComponent())
            parent->removeMouseListener(&clickOutsideDetector);
}

// Takes the mouse across the whole rectangle, including the corners that the rounded background
// leaves unpainted.
bool UnifiedBrowserOverlay::hitTest(int, int) { return true; }

void UnifiedBrowserOverlay::mouseDown(const juce::MouseEvent& event)
{
    if (nameEditMode == 0)
        return;
    // The event may carry the coordinates of another component, so it is converted before it is
    // compared with the bounds of the field and button, which are relative to this overlay.
    const auto point = event.getEventRelativeTo(this).getPosition();
    const bool onField = nameEditor != nullptr && nameEditor->getBounds().contains(point);
    const bool onOk = okButton != nullptr && okButton->getBounds().contains(point);
    if (! onField && ! onOk)
        cancelNameEditor();
}

// Escape closes the browser. Other keys are reported as unused, so JUCE passes them on to the
// parent.
bool UnifiedBrowserOverlay::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    close();
    return true;
}

// Marks the item that is loaded, which may differ from the one selected. The columns are repainted
// but not read again, so this is cheap enough to call after a change of the modified state.
void UnifiedBrowserOverlay::updateCurrentMarks()
{
    if (dataSource == nullptr)
        return;
    const auto name = dataSource->getCurrentName();
    const auto folder = dataSource->getCurrentFolder();
    const bool modified = dataSource->isCurrentModified();
    for (auto& column : columns)
    {
        column.currentItemName = name;
        column.currentItemFolder = folder;
        column.currentItemModified = modified;
        column.list.repaint();
    }
}

void UnifiedBrowserOverlay::applyPalette(const ColorScheme& palette)
{
    const auto thumb = ColorScheme::brighten(palette.border, 0.01f);
    for (auto& column : columns)
        column.viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, thumb);
    // This viewport may not exist yet, so its colour is set only when it does.
    if (descriptionViewport != nullptr)
        descriptionViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, thumb);
}

// Forgets the paths and the selection but leaves the rows in place; callers fill or clear the
// columns themselves.
void UnifiedBrowserOverlay::clearNavigation()
{
    for (auto& path : columnPath)
        path.clear();
    selectedName.clear();
    selectedFolder.clear();
}

// Rebuilds the columns around the loaded item. For "Kick" in the folder "House", the first column
// marks "House", the second lists that folder and marks "Kick", and the third is empty.
void UnifiedBrowserOverlay::refresh()
{
    if (dataSource == nullptr)
        return;
    clearNavigation();

    const auto rootRows = dataSource->getEntries({});
    const auto folder = dataSource->getCurrentFolder();
    const auto name = dataSource->getCurrentName();

    columns[0].folderPath.clear();
    // The item's name is passed for the root only when it lies there; otherwise a root item of the
    // same name would be marked as well.
    columns[0].setEntries(rootRows, folder.isEmpty() ? name : juce::String(), folder);
    if (folder.isNotEmpty())
    {
        columnPath[0] = folder;
        columns[1].folderPath = folder;
        columns[1].setEntries(dataSource->getEntries(folder), name, {});
    }
    // The loaded item also becomes the selection, so the buttons and the info panel apply to it at
    // once.
    if (name.isNotEmpty())
    {
        selectedName = name;
        selectedFolder = folder;
    }
    columns[2].clear();
    if (folder.isEmpty())
        columns[1].clear();

    // These three run last because they depend on the rows and the selection set above.
    updateCurrentMarks();
    updateButtonStates();
    showSelectionInfo();
}

// Lists the favorites of all folders together in the first column and empties the other two, with
// nothing selected.
void UnifiedBrowserOverlay::showFavorites()
{
    if (dataSource == nullptr)
        return;
    clearNavigation();

    std::vector<FileMenuEntry> rows;
    for (const auto& key : dataSource->getFavorites().getSortedKeys())
    {
        // The row shows the part after the last slash. A key without a slash, or with nothing
        // behind it, is shown whole so that the row is not blank.
        auto name = key.fromLastOccurrenceOf("/", false, false);
        if (! key.containsChar('/') || name.isEmpty())
            name = key;
        // The full key travels with the row, since the folder can no longer be told from the
        // column; folderOfItemRow reads it back from there.
        rows.push_back({ name, key, false, key.startsWith("[Factory]") });
    }
    // A placeholder row with an empty key, so an empty list explains itself.
    if (rows.empty())
        rows.push_back({ "(No favorites)", {}, false, false });

    // This flag makes folderOfItemRow take the folder from the key instead of treating the row as
    // a root item.
    columns[0].favoritesView = true;
    columns[0].folderPath.clear();
    columns[0].setEntries(rows, {}, {});
    columns[1].clear();
    columns[2].clear();

    updateButtonStates();
    showSelectionInfo();
}

// Keeps the column itself and empties those after it; for the last column the loop does not run.
void UnifiedBrowserOverlay::clearColumnsRightOf(int column)
{
    for (int j = column + 1; j < 3; ++j)
    {
        columnPath[static_cast<size_t>(j)].clear();
        columns[static_cast<size_t>(j)].clear();
    }
}

// Opens a folder in the next column and drops the item selection.
void UnifiedBrowserOverlay::folderSelected(int column, const FileMenuEntry& row)
{
    cancelNameEditor();
    commitInfoEdits();
    navigated = true;
    const auto i = static_cast<size_t>(column);
    // The path grows by one level per column: with "House" open in column 0, choosing "Deep" in
    // column 1 gives "House/Deep". The short circuit for column 0 avoids reading columnPath at -1.
    const auto path = column == 0 ? row.name : makeKey(columnPath[i - 1], row.name);
    columnPath[i] = path;
    // Must come before the next column is filled, as it would wipe the new rows.
    clearColumnsRightOf(column);

    // The last column has no neighbour to show its contents, so there the path is just remembered.
    if (column < 2 && dataSource != nullptr)
    {
        auto& next = columns[i + 1];
        next.folderPath = path;
        // The loaded item's name is passed only when this is its folder, so a namesake in another
        // folder is not marked.
        next.setEntries(dataSource->getEntries(path),
                        dataSource->getCurrentFolder() == path ? dataSource->getCurrentName() : juce::String(), {});
    }
    selectedName.clear();
    selectedFolder.clear();
    // A file mark left in any column would contradict the selection that was just cleared.
    for (auto& other : columns)
    {
        other.selectedFileName.clear();
        other.selectedFileKey.clear();
        other.list.repaint();
    }
    updateButtonStates();
    showSelectionInfo();
}

void UnifiedBrowserOverlay::folderDeselected(int column)
{
    cancelNameEditor();
    commitInfoEdits();
    // Closing a folder also closes what was opened from it, so the columns to the right are
    // emptied too.
    columnPath[static_cast<size_t>(column)].clear();
    clearColumnsRightOf(column);
    selectedName.clear();
    selectedFolder.clear();
    updateButtonStates();
    showSelectionInfo();
}

// A row's folder is the path opened in the column before it; the first column lists the root. In
// the favorites view it comes from the key, so "House/Deep/Kick" gives "House/Deep".
juce::String UnifiedBrowserOverlay::folderOfItemRow(int column, const FileMenuEntry& row) const
{
    if (column == 0 && columns[0].favoritesView)
        return row.key.containsChar('/') ? row.key.upToLastOccurrenceOf("/", false, false) : juce::String();
    return column == 0 ? juce::String() : columnPath[static_cast<size_t>(column - 1)];
}

void UnifiedBrowserOverlay::itemSelected(int column, const FileMenuEntry& row)
{
    cancelNameEditor();
    commitInfoEdits();
    selectedName = row.name;
    // Read while columnPath of the column before still holds the open folder; the clearing below
    // starts at this column and leaves that path alone.
    selectedFolder = folderOfItemRow(column, row);
    // The column now has an item selected instead of a folder, so its own path and the columns
    // opened from it no longer apply.
    columnPath[static_cast<size_t>(column)].clear();
    clearColumnsRightOf(column);
    // The clicked column is skipped because it keeps its own mark.
    for (int j = 0; j < 3; ++j)
    {
        if (j == column)
            continue;
        auto& other = columns[static_cast<size_t>(j)];
        other.selectedFileName.clear();
        other.selectedFileKey.clear();
        other.list.repaint();
    }
    updateButtonStates();
    showSelectionInfo();
}

void UnifiedBrowserOverlay::itemDeselected()
{
    cancelNameEditor();
    commitInfoEdits();
    selectedName.clear();
    selectedFolder.clear();
    updateButtonStates();
    showSelectionInfo();
}

// Sets the selection itself before opening, so it does not depend on an earlier single click
// having been reported.
void UnifiedBrowserOverlay::itemDoubleClicked(int column, const FileMenuEntry& row)
{
    cancelNameEditor();
    commitInfoEdits();
    selectedName = row.name;
    selectedFolder = folderOfItemRow(column, row);
    openSelected();
}

juce::Font UnifiedBrowserOverlay::bodyFont() const { return Fonts::makeFont(Fonts::getScheme().fontBody, this); }

void UnifiedBrowserOverlay::resized()
{
    const auto layout = computeLayout(getWidth(), getHeight());
    const int W = getWidth();
    const int H = getHeight();
    const auto body = bodyFont();

    keepOpenToggle.font = body;
    // Centred in the header above the last quarter. At a width of 1050 it starts at 820 + (230 -
    // 140) / 2 = 865.
    keepOpenToggle.setBounds(layout.m + (W - layout.m - layout.t) / 2, (layout.h - layout.r) / 2, layout.t, layout.r);
    closeButton.setBounds(W - 47, (layout.h - 39) / 2, 39, 39);
    // The field and its button exist only during a name edit. At 1050 px the field runs from 364
    // to 773 and the button from 777 to 816, above the second and third columns.
    if (nameEditor != nullptr && okButton != nullptr)
    {
        nameEditor->setBounds(layout.c + layout.q, (layout.h - 39) / 2, 2 * layout.q - 47, 39);
        okButton->setBounds(layout.m - 43, (layout.h - 39) / 2, 39, 39);
    }

    juce::TextButton* buttons[] = { &openButton,      &saveButton,   &saveAsButton,  &renameButton,
                                    &newFolderButton, &deleteButton, &favoriteButton };
    // One row per button below the header. The favorites toggle takes the eighth row and the
    // randomize button the ninth, at y 316 and 352 for a width of 1050.
    for (int k = 0; k < 7; ++k)
        buttons[k]->setBounds(8, layout.h + k * layout.r, layout.c - 16, layout.r);
    favoritesToggle.font = body;
    favoritesToggle.setBounds(8, layout.h + 7 * layout.r, layout.c - 16, layout.r);
    randomizeButton.setBounds(8, layout.h + 8 * layout.r, layout.c - 16, layout.r);

    for (int i = 0; i < 3; ++i)
    {
        auto& column = columns[static_cast<size_t>(i)];
        // Each column starts one pixel late and is one narrower than q, which leaves the pixel
        // free for the separator that paint() draws there.
        column.setBounds(layout.c + 1 + i * layout.q, layout.h, layout.q - 1, H - layout.h);
        column.scale = layout.s;
        // Follows the new bounds and scale, as the content size should be worked out from both.
        column.updateContentSize();
    }
    layoutInfoPanel(layout);
}

void UnifiedBrowserOverlay::paint(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto background = findColour(ThemeColourIds::backgroundColourId);
    g.setColour(background);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
    // The rest needs the title and rows of a source, so without one the plain background is all
    // that is drawn.
    if (dataSource == nullptr)
        return;

    const auto layout = computeLayout(W, H);
    const float w = static_cast<float>(W);
    const float h = static_cast<float>(layout.h);
    const float rx = std::min(w / 2.0f, 8.0f);
    const float ry = std::min(h / 2.0f, 8.0f);
    // Rounded at the top corners and square at the bottom, where the header meets the columns. It
    // is filled with the background colour set above.
    juce::Path header;
    header.startNewSubPath(0.0f, ry);
    header.cubicTo(0.0f, 0.45f * ry, 0.45f * rx, 0.0f, rx, 0.0f);
    header.lineTo(w - rx, 0.0f);
    header.cubicTo(w - 0.45f * rx, 0.0f, w, 0.45f * ry, w, ry);
    header.lineTo(w, h);
    header.lineTo(0.0f, h);
    header.closeSubPath();
    g.fillPath(header);

    const auto fill = findColour(ThemeColourIds::fillColourId);
    // A plate behind the name field. Children are painted after their parent, so it stays under
    // the text.
    if (nameEditor != nullptr && nameEditor->isVisible())
    {
        g.setColour(ColorScheme::darken(fill, 0.03f));
        g.fillRoundedRectangle(nameEditor->getBounds().toFloat(), 6.0f);
    }

    g.setColour(findColour(ThemeColourIds::accentColourId));
    g.setFont(Fonts::makeFont(Fonts::getScheme().fontTitle, this));
    g.drawText(dataSource->getTitle(), 12, 0, keepOpenToggle.getX() - 12, layout.h, juce::Justification::centredLeft,
               true);

    const auto textPrimary = findColour(ThemeColourIds::textPrimaryColourId);
    OverlayDrawing::drawCloseCross(g, closeButton.getBounds(), 0.65f, textPrimary);

    g.setColour(fill);
    if (layout.h < H)
        g.fillRect(layout.c, layout.h, 1, H - layout.h);
    if (W > 0)
        g.fillRect(0, layout.h - 1, W, 1);
    // Lines at the end of each of the three columns; the last one separates them from the info
    // panel.
    if (layout.h < H)
        for (int k = 1; k <= 3; ++k)
            g.fillRect(layout.c + k * layout.q, layout.h, 1, H - layout.h);

    if (infoShown)
        paintInfoPanel(g, layout);

    g.setColour(findColour(ThemeColourIds::borderColourId));
    // Half a pixel inwards, so a stroke 1 px wide falls on whole pixels. The limits keep the size
    // from going negative in an empty component.
    g.drawRoundedRectangle(0.5f, 0.5f, static_cast<float>(std::max(W - 1, 0)), static_cast<float>(std::max(H - 1, 0)),
                           8.0f, 1.0f);

    // The position in this array is the index paintButton uses to pick the icon, so the order must
    // match its switch.
    juce::TextButton* buttons[] = { &openButton,      &saveButton,   &saveAsButton,   &renameButton,
                                    &newFolderButton, &deleteButton, &favoriteButton, &randomizeButton };
    for (int i = 0; i < 8; ++i)
        if (buttons[i]->isVisible())
            paintButton(g, *buttons[i], i);
}

// Paints a button's icon and label over its transparent body, so that temporary states can replace
// the label without changing the button.
void UnifiedBrowserOverlay::paintButton(juce::Graphics& g, juce::TextButton& button, int index)
{
    const auto bounds = button.getBounds().toFloat();
    const float k = 0.45f * bounds.getHeight();

    auto colour = button.isEnabled() ? findColour(ThemeColourIds::textPrimaryColourId) : disabledColour(*this);
    auto label = button.getTitle();
    // The question wins when both flags are set, because a press is then awaited as the
    // confirmation.
    if (&button == &deleteButton && (deleteArmed || deleteFailedShown))
    {
        colour = juce::Colour(errorColour);
        label = deleteArmed ? "YOU SURE?" : "FAILED";
    }
    if (&button == &saveButton && savedShown)
    {
        colour = juce::Colour(0xFF4CAF50);
        label = "SAVED";
    }

    IconPaths icon;
    switch (index)
    {
        case 0:
            icon = BrowserIcons::open();
            break;
        case 1:
        case 2:
            icon = BrowserIcons::save();
            break;
        case 3:
            icon = BrowserIcons::pencil();
            break;
        case 4:
            icon = BrowserIcons::newFolder();
            break;
        case 5:
            icon = BrowserIcons::deleteBin();
            break;
        case 6:
        {
            // The star is filled when the selected item is a favorite. It is looked up on each
            // paint, so a change shows after a repaint without a state of its own.
            const bool favourite = button.isEnabled() && dataSource != nullptr && selectedName.isNotEmpty()
                && dataSource->getFavorites().contains(makeKey(selectedFolder, selectedName));
            icon = favourite ? BrowserIcons::starFilled() : BrowserIcons::starOutline();
            break;
        }
        default:
            icon = BrowserIcons::die();
            break;
    }

    g.setColour(colour);
    BrowserIcons::draw(g, icon, bounds.getX() + 4.0f, bounds.getY() + bounds.getHeight() / 2.0f - k / 2.0f, k / 24.0f);
    g.setFont(bodyFont());
    // The text starts 8 px after the icon and is cut off 4 px before the button's right edge.
    g.drawText(label, static_cast<int>(bounds.getX() + k + 8.0f), button.getY(),
               static_cast<int>(bounds.getWidth() - k - 12.0f), button.getHeight(), juce::Justification::centredLeft,
               true);
}

// While a text field is open the overlay does not take the keyboard itself. In a host's window
// every click moves the X focus to the host and back, and JUCE then returns the keyboard to the
// component that held it before if that one still wants it: that must be the field, not the overlay.
void UnifiedBrowserOverlay::setTextFieldOpen(bool open) { setWantsKeyboardFocus(! open); }

// Takes ownership of a component that may be in the middle of its own callback. It is hidden and
// removed now, and the empty message holds the last reference, so it is deleted once the message
// loop gets there. The shared pointer is needed because a std::function has to be copyable.
void UnifiedBrowserOverlay::discardLater(std::unique_ptr<juce::Component> component)
{
    if (component == nullptr)
        return;
    component->setVisible(false);
    removeChildComponent(component.get());
    std::shared_ptr<juce::Component> doomed(std::move(component));
    juce::MessageManager::callAsync([doomed] {});
}
