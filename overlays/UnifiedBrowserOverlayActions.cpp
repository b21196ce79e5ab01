/*
 * Carries out the browser's actions on the current data source and then brings the columns, marks
 * and buttons back in line with the result. The open folder paths and the selected name and folder
 * are the shared state: resolveTarget turns them into one target, which decides both which buttons
 * are enabled and what a delete removes. Changes to stored items go through the data source first,
 * and the columns are listed again afterwards. Handlers finish by updating the button states,
 * which also disarms a pending delete.
 */
#include "overlays/UnifiedBrowserOverlay.h"

#include "library/FavoritesStore.h"

#include <algorithm>

juce::String UnifiedBrowserOverlay::getDeepestOpenFolder(int& depth) const
{
    // Scanning from the right lets the deepest folder win: with paths "A", "A/B" and an empty
    // third, the result is "A/B" at depth 1.
    for (int i = 2; i >= 0; --i)
        if (columnPath[static_cast<size_t>(i)].isNotEmpty())
        {
            depth = i;
            return columnPath[static_cast<size_t>(i)];
        }
    depth = -1;
    return {};
}

// Enabling and acting share this answer, so an enabled button always has something to act on.
UnifiedBrowserOverlay::ActionTarget UnifiedBrowserOverlay::resolveTarget()
{
    ActionTarget target;
    if (dataSource == nullptr)
        return target;
    // A selected item takes precedence over the open folder that contains it.
    if (selectedName.isNotEmpty())
    {
        target.isItem = true;
        target.name = selectedName;
        target.folder = selectedFolder;
        target.readOnly = isFactoryPath(selectedFolder) || dataSource->isFactoryItem(selectedName, selectedFolder);
        return target;
    }
    int depth = -1;
    const auto path = getDeepestOpenFolder(depth);
    // The empty test has to come first: with no folder open, depth is -1 and isShownSelected would
    // use it as an array index.
    if (path.isEmpty() || ! isShownSelected(depth, path))
        return target;
    target.path = path;
    target.isFolder = true;
    target.readOnly = isFactoryPath(path);
    return target;
}

// The column lists the folder's row and marks it, so the user sees what RENAME and DELETE take.
bool UnifiedBrowserOverlay::isShownSelected(int depth, const juce::String& path) const
{
    const auto& column = columns[static_cast<size_t>(depth)];
    if (column.selectedFolderName.isEmpty() || makeKey(column.folderPath, column.selectedFolderName) != path)
        return false;
    return std::any_of(column.rows.begin(), column.rows.end(), [&column](const FileMenuEntry& row) {
        return row.isFolder && row.name == column.selectedFolderName;
    });
}

// Uses dataSource without a null check, so callers must test it beforehand.
bool UnifiedBrowserOverlay::canOverwriteCurrent()
{
    const auto name = dataSource->getCurrentName();
    const auto folder = dataSource->getCurrentFolder();
    return name.isNotEmpty() && ! isFactoryPath(folder) && ! dataSource->isFactoryItem(name, folder);
}

void UnifiedBrowserOverlay::updateButtonStates()
{
    if (dataSource == nullptr)
        return;
    const auto target = resolveTarget();
    int depth = -1;
    const bool factoryOpen = isFactoryPath(getDeepestOpenFolder(depth));
    const bool item = target.isItem;
    const bool userItem = item && ! target.readOnly && ! factoryOpen;
    const bool userFolder = target.isFolder && ! target.readOnly;

    const bool saveable = canOverwriteCurrent();

    openButton.setEnabled(item);
    saveButton.setEnabled(saveable);
    saveAsButton.setEnabled(true);
    renameButton.setEnabled(userItem || (userFolder && ! showingFavorites));
    // A depth of -1 (nothing open), 0 or 1 passes. At depth 2 the contents of the open folder
    // would need a fourth column.
    newFolderButton.setEnabled(! factoryOpen && depth <= 1 && ! showingFavorites);
    deleteButton.setEnabled(userItem || userFolder);
    favoriteButton.setEnabled(item);

    // Any refresh of the buttons withdraws the armed state, so a confirming click can't carry over
    // to a different target.
    if (deleteArmed)
    {
        deleteArmed = false;
        repaint();
    }
}

void UnifiedBrowserOverlay::refreshMarksAndButtons()
{
    updateCurrentMarks();
    updateButtonStates();
}

void UnifiedBrowserOverlay::openSelected()
{
    if (dataSource == nullptr || selectedName.isEmpty())
        return;
    dataSource->loadItem(selectedName, selectedFolder);

    if (showingFavorites && keepOpenToggle.on)
        showFavorites();
    else
        refresh();
    refreshMarksAndButtons();

    if (keepOpenToggle.on)
        toFront(true);
    else
        close();
}

void UnifiedBrowserOverlay::saveClicked()
{
    cancelNameEditor();
    if (dataSource == nullptr)
        return;
    // With no current name, or a factory item loaded, there is nothing to overwrite, so the click
    // becomes a save under a new name.
    if (! canOverwriteCurrent())
    {
        startSaveAs();
        return;
    }
    const bool saved = dataSource->saveCurrent();
    refreshMarksAndButtons();
    if (saved)
    {
        savedShown = true;
        startFeedbackTimer();
        repaint();
    }
}

// Both feedback flags share this one timer, and starting it again restarts the count. A save at 0
// ms followed by a failed delete at 1000 ms clears both at about 2500 ms.
void UnifiedBrowserOverlay::startFeedbackTimer() { startTimer(1500); }

void UnifiedBrowserOverlay::timerCallback()
{
    // JUCE timers repeat until stopped; this makes it fire once.
    stopTimer();
    savedShown = false;
    deleteFailedShown = false;
    repaint();
}

void UnifiedBrowserOverlay::deleteClicked()
{
    cancelNameEditor();
    if (dataSource == nullptr)
        return;
    const auto target = resolveTarget();
    if ((! target.isItem && ! target.isFolder) || target.readOnly)
        return;

    // The first click only arms and returns before any button refresh, which would disarm it
    // again. The second click deletes.
    if (! deleteArmed)
    {
        deleteArmed = true;
        deleteFailedShown = false;
        repaint();
        return;
    }
    deleteArmed = false;

    int depth = -1;
    getDeepestOpenFolder(depth);
    bool deleted = false;
    if (target.isItem)
    {
        // Must run before the delete, while the item being edited still exists.
        commitInfoEdits();
        deleted = dataSource->deleteItem(target.name, target.folder);
        if (deleted)
        {
            selectedName.clear();
            selectedFolder.clear();
            dataSource->rescan();
            // An item is listed one column to the right of its open folder: depth -1 relists
            // column 0, depth 0 goes up to column 1, and depths 1 and 2 both go up to column 2.
            if (showingFavorites)
                showFavorites();
            else
                rebuildColumns(depth < 0 ? 0 : std::min(depth + 1, 2), {});
        }
    }
    else
    {
        deleted = dataSource->deleteFolder(target.path);
        if (deleted)
        {
            // Closes the deleted folder and everything below it. The added slash keeps siblings
            // apart: deleting "A" closes "A/B" but not "AB". Column i + 1 lists the contents of
            // columnPath[i], so it is emptied too.
            for (size_t i = 0; i < 3; ++i)
                if (columnPath[i] == target.path || columnPath[i].startsWith(target.path + "/"))
                {
                    columnPath[i].clear();
                    if (i < 2)
                        columns[i + 1].clear();
                }
            dataSource->rescan();
            listOpenFolders();
        }
    }

    if (! deleted)
    {
        deleteFailedShown = true;
        startFeedbackTimer();
    }
    showSelectionInfo();
    refreshMarksAndButtons();
    repaint();
}

// Lists every column from the open folder paths, marking the opened folders and the selected item.
void UnifiedBrowserOverlay::listOpenFolders()
{
    if (dataSource == nullptr)
        return;
    for (size_t i = 0; i < 3; ++i)
    {
        const auto listed = i == 0 ? juce::String() : columnPath[i - 1];
        auto& column = columns[i];
        if (i > 0 && listed.isEmpty())
        {
            column.clear();
            continue;
        }
        // Takes the last path segment, "B" from "A/B"; a path without a slash comes back whole, so
        // a top-level folder works too.
        const auto opened = columnPath[i].fromLastOccurrenceOf("/", false, false);
        // The folder is compared as well, because the same name can occur in several folders.
        const bool holdsSelection = selectedName.isNotEmpty() && selectedFolder == listed;
        column.folderPath = listed;
        column.setEntries(dataSource->getEntries(listed), holdsSelection ? selectedName : juce::String(), opened);
    }
}

void UnifiedBrowserOverlay::rebuildColumns(int depth, const juce::String& name)
{
    if (dataSource == nullptr)
        return;
    // Columns right of depth are left as they are. Those before it keep their folder mark, while
    // the one at depth selects name and marks no folder.
    for (int i = 0; i <= std::min(depth, 2); ++i)
    {
        auto& column = columns[static_cast<size_t>(i)];
        const auto listed = i == 0 ? juce::String() : columnPath[static_cast<size_t>(i - 1)];
        const auto rows = dataSource->getEntries(listed);
        column.folderPath = listed;
        if (i == depth)
            column.setEntries(rows, name, {});
        else
            column.setEntries(rows, {}, column.selectedFolderName);
    }
    refreshMarksAndButtons();
}

void UnifiedBrowserOverlay::favoriteClicked()
{
    cancelNameEditor();
    if (dataSource == nullptr || selectedName.isEmpty())
        return;
    auto& favorites = dataSource->getFavorites();
    favorites.toggle(makeKey(selectedFolder, selectedName));
    favorites.save();
    // The toggle can change which rows belong in this view, so it is listed again.
    if (showingFavorites)
        showFavorites();
    for (auto& column : columns)
        column.list.repaint();
    updateButtonStates();
    repaint();
}

void UnifiedBrowserOverlay::randomizeClicked()
{
    cancelNameEditor();
    if (dataSource == nullptr || ! dataSource->canRandomize())
        return;
    dataSource->randomize();
    // Randomizing leaves the browser open whatever the keep-open toggle says, and takes the
    // keyboard focus back.
    toFront(true);
    refreshMarksAndButtons();
}

void UnifiedBrowserOverlay::showToggled(bool on)
{
    cancelNameEditor();
    showingFavorites = on;
    if (on)
        showFavorites();
    else
    {
        for (auto& column : columns)
            column.favoritesView = false;
        refresh();
    }
    repaint();
}
