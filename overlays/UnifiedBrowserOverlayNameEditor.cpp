#include "overlays/UnifiedBrowserOverlay.h"

#include "core/bindings/filesystem/FileNameInputFilter.h"
#include "library/Fonts.h"
#include "library/ThemeColourIds.h"
#include "overlays/BrowserIcons.h"
#include "overlays/LibraryMenuFiles.h"

namespace
{
juce::String stripTrailingDotsAndBlanks(juce::String name)
{
    // Loops because removing one character can expose another: "Lead. ." becomes "Lead".
    while (name.endsWithChar('.') || name.endsWithChar(' '))
        name = name.dropLastCharacters(1);
    return name;
}

// The typed text as a file name: forbidden characters, outer blanks, trailing dots and blanks
// and a typed ".xml" ending removed.
juce::String cleanName(const juce::String& typed)
{
    auto name = stripTrailingDotsAndBlanks(core::bindings::filesystem::FileNameInputFilter::sanitise(typed).trim());
    if (name.endsWithIgnoreCase(".xml"))
        name = stripTrailingDotsAndBlanks(name.dropLastCharacters(4).trim());
    return name;
}

const char* const nameUsedText = "Name already used";
// A name that passed every check but could not be written (a full disk, a file that appeared).
const char* const failedText = "FAILED";

juce::String reasonFor(LibraryMenuFiles::NameProblem problem)
{
    return problem == LibraryMenuFiles::NameProblem::tooLong ? "Name too long" : "Name not allowed";
}
}

void UnifiedBrowserOverlay::NameField::paintOverChildren(juce::Graphics& g)
{
    // JUCE hides the caption while the field has the keyboard; here it stays until typing starts.
    if (hasKeyboardFocus(false) && isEmpty() && getTextToShowWhenEmpty().isNotEmpty())
    {
        g.setColour(findColour(ThemeColourIds::textInactiveColourId));
        g.setFont(getFont());
        const juce::Rectangle<int> area(getLeftIndent(), getTopIndent(), getWidth() - 2 * getLeftIndent(),
                                        getHeight() - getTopIndent());
        g.drawText(getTextToShowWhenEmpty(), area, getJustificationType(), true);
    }
    juce::TextEditor::paintOverChildren(g);
}

// Searches from the deepest column back to the first and skips factory folders. With columnPath
// "User", "User/Bass" and an empty third entry it returns 1 and sets path to "User/Bass". A result
// of -1 with an empty path means the root.
int UnifiedBrowserOverlay::findOpenUserFolder(juce::String& path) const
{
    for (int i = 2; i >= 0; --i)
    {
        const auto& candidate = columnPath[static_cast<size_t>(i)];
        if (candidate.isNotEmpty() && ! isFactoryPath(candidate))
        {
            path = candidate;
            return i;
        }
    }
    path.clear();
    return -1;
}

void UnifiedBrowserOverlay::startSaveAs()
{
    if (dataSource == nullptr)
        return;
    juce::String target;
    int column = 0;
    // Before any navigation the target stays empty, so the item goes to the root and the first
    // column is marked.
    if (navigated)
    {
        const int i = findOpenUserFolder(target);
        // A folder opened in column i lists its contents in column i + 1. The last column has no
        // neighbour, so 2 stays 2.
        column = i < 0 ? 0 : std::min(i + 1, 2);
    }
    showNameEditor(1, {}, target, column, {}, {},
                   target.isEmpty() ? juce::String("Save to root...") : "Save to " + target + "...");
}

void UnifiedBrowserOverlay::newFolderClicked()
{
    if (dataSource == nullptr)
        return;
    juce::String target;
    const int i = navigated ? findOpenUserFolder(target) : -1;
    // A folder open in the last column has no further column to list a subfolder in, so none is
    // offered there.
    if (i == 2)
        return;
    const int column = i < 0 ? 0 : i + 1;
    showNameEditor(2, {}, target, column, {}, {},
                   target.isEmpty() ? juce::String("New folder in root...") : "New folder in " + target + "...");
}

void UnifiedBrowserOverlay::renameClicked()
{
    if (dataSource == nullptr)
        return;
    const auto target = resolveTarget();
    if (target.readOnly)
        return;
    if (target.isItem)
    {
        // Finds the column that lists the item, which is one past the deepest open folder: 0 with
        // nothing open, 1 with just the first path set, otherwise 2.
        const int column = (columnPath[1].isNotEmpty() || columnPath[2].isNotEmpty()) ? 2
            : columnPath[0].isNotEmpty()                                              ? 1
                                                                                      : 0;
        showNameEditor(3, target.name, target.folder, column, target.name, target.folder);
    }
    else if (target.isFolder)
    {
        int depth = -1;
        getDeepestOpenFolder(depth);
        // "User/Bass/Sub" splits into the name "Sub" and the parent "User/Bass". A path without a
        // slash is itself the name.
        auto name = target.path.fromLastOccurrenceOf("/", false, false);
        if (! target.path.containsChar('/') || name.isEmpty())
            name = target.path;
        const auto parent = target.path.upToLastOccurrenceOf("/", false, false);
        // showNameEditor has no parameter for the full path, so it is stored here; commitNewName
        // needs it in mode 4.
        editOldPath = target.path;
        showNameEditor(4, name, parent, depth, name, parent);
    }
}

void UnifiedBrowserOverlay::showNameEditor(int mode, const juce::String& initialText, const juce::String& targetFolder,
                                           int column, const juce::String& oldName, const juce::String& oldFolder,
                                           const juce::String& caption)
{
    cancelNameEditor();
    // A name change must not strand author and description edits on the item's old name.
    commitInfoEdits();

    nameEditMode = mode;
    editTargetFolder = targetFolder;
    editOldName = oldName;
    editOldFolder = oldFolder;
    editColumn = column;

    nameEditor = std::make_unique<NameField>();
    nameEditor->setTitle("NAME");
    nameEditor->setInputFilter(new core::bindings::filesystem::FileNameInputFilter(), true);
    for (const int id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                          juce::TextEditor::focusedOutlineColourId })
        nameEditor->setColour(id, juce::Colours::transparentBlack);
    nameEditor->setColour(juce::TextEditor::textColourId, findColour(ThemeColourIds::textPrimaryColourId));
    nameEditor->setFont(Fonts::makeFont(Fonts::getScheme().fontTitle, this));
    nameEditor->setJustification(juce::Justification::centred);
    nameEditor->setTextToShowWhenEmpty(caption, findColour(ThemeColourIds::textInactiveColourId));
    if (mode == 3 || mode == 4)
        nameEditor->setText(initialText, true);

    okButton = std::make_unique<juce::TextButton>();
    okButton->setTitle("OK");
    okButton->setColour(juce::TextButton::buttonColourId, findColour(ThemeColourIds::fillColourId));
    okButton->setColour(juce::TextButton::buttonOnColourId, findColour(ThemeColourIds::fillColourId));
    okButton->setColour(juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    okButton->setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);

    // Return and Escape arrive as posted messages; they act only on the field that posted them.
    juce::Component::SafePointer<UnifiedBrowserOverlay> safeThis(this);
    auto* field = nameEditor.get();
    nameEditor->onReturnKey = [safeThis, field] {
        if (safeThis != nullptr && safeThis->nameEditor.get() == field)
            safeThis->commitNameEditor();
    };
    nameEditor->onEscapeKey = [safeThis, field] {
        if (safeThis != nullptr && safeThis->nameEditor.get() == field)
            safeThis->cancelNameEditor();
    };
    okButton->onClick = [safeThis, field] {
        if (safeThis != nullptr && safeThis->nameEditor.get() == field)
            safeThis->commitNameEditor();
    };

    addAndMakeVisible(*nameEditor);
    addAndMakeVisible(*okButton);

    if (column >= 0 && column <= 2)
    {
        auto& marked = columns[static_cast<size_t>(column)];
        if (mode == 3 || mode == 4)
        {
            marked.renameTargetName = oldName;
            marked.renameTargetIsFolder = mode == 4;
        }
        else
            marked.showInsertMarker = true;
        marked.repaint();
        marked.list.repaint();
    }

    resized();
    setTextFieldOpen(true);
    nameEditor->toFront(false);
    okButton->toFront(false);
    if (isShowing())
        nameEditor->grabKeyboardFocus();
    repaint();
}

void UnifiedBrowserOverlay::cancelNameEditor()
{
    setTextFieldOpen(infoEditing);
    refusalNote.hide();
    discardLater(nameEditor);
    discardLater(okButton);
    for (auto& column : columns)
    {
        column.showInsertMarker = false;
        column.renameTargetName.clear();
        column.repaint();
        column.list.repaint();
    }
    nameEditMode = 0;
    editColumn = -1;
    repaint();
}

void UnifiedBrowserOverlay::commitNameEditor()
{
    if (nameEditor == nullptr || dataSource == nullptr)
        return;
    const auto typed = nameEditor->getText();
    if (typed.isEmpty())
    {
        cancelNameEditor();
        return;
    }
    // A text that cleans down to nothing is not allowed either.
    const auto name = cleanName(typed);
    if (const auto problem = LibraryMenuFiles::findNameProblem(name); problem != LibraryMenuFiles::NameProblem::none)
    {
        refuseName(reasonFor(problem));
        return;
    }
    commitNewName(name);
}

void UnifiedBrowserOverlay::refuseName(const juce::String& reason)
{
    if (nameEditor == nullptr)
        return;
    const auto field = nameEditor->getBounds();
    const auto layout = computeLayout(getWidth(), getHeight());
    refusalNote.font = bodyFont();
    refusalNote.setBounds(field.getX(), field.getBottom() + 2, field.getWidth(), layout.r);
    refusalNote.show(reason);
}

// Ignores case and compares rows of the same kind, so an item and a folder may share a name. The
// exception is matched exactly: when "bass" is renamed to "Bass", its own row does not count as a
// clash. The data source must be set, which commitNameEditor checks.
bool UnifiedBrowserOverlay::itemExists(const juce::String& folder, const juce::String& name, bool folderRow,
                                       const juce::String& except)
{
    for (const auto& row : dataSource->getEntries(folder))
        if (row.isFolder == folderRow && row.name.equalsIgnoreCase(name) && row.name != except)
            return true;
    return false;
}

// Runs the field's action; a refused or failed one keeps the field open with its text.
void UnifiedBrowserOverlay::commitNewName(const juce::String& name)
{
    const int mode = nameEditMode;
    const auto target = editTargetFolder;
    const auto oldName = editOldName;
    const auto oldFolder = editOldFolder;
    const auto oldPath = editOldPath;
    const int column = editColumn;

    if (mode == 1)
    {
        if (itemExists(target, name, false))
            return refuseName(nameUsedText);
        const auto info = dataSource->readItemInfo(dataSource->getCurrentName(), dataSource->getCurrentFolder());
        dataSource->setCurrentInfo("User", info.description);
        if (! dataSource->saveAs(name, target))
        {
            dataSource->setCurrentInfo(info.author, info.description);
            return refuseName(failedText);
        }
        cancelNameEditor();
        dataSource->rescan();
        if (showingFavorites)
            showFavorites();
        else
            refresh();
    }
    else if (mode == 2)
    {
        if (itemExists(target, name, true))
            return refuseName(nameUsedText);
        if (! dataSource->createFolder(name, target))
            return refuseName(failedText);
        cancelNameEditor();
        dataSource->rescan();
        navigated = true;
        const auto c = static_cast<size_t>(std::max(column, 0));
        const auto newPath = makeKey(target, name);
        columns[c].folderPath = target;
        columns[c].setEntries(dataSource->getEntries(target), {}, name);
        clearColumnsRightOf(static_cast<int>(c));
        columnPath[c] = newPath;
        if (c < 2)
        {
            columns[c + 1].folderPath = newPath;
            columns[c + 1].setEntries(dataSource->getEntries(newPath), {}, {});
        }
        selectedName.clear();
        selectedFolder.clear();
        for (auto& other : columns)
        {
            other.selectedFileName.clear();
            other.selectedFileKey.clear();
        }
        showSelectionInfo();
    }
    else if (mode == 3)
    {
        if (name != oldName)
        {
            if (itemExists(oldFolder, name, false, oldName))
                return refuseName(nameUsedText);
            if (! dataSource->renameItem(oldName, name, oldFolder))
                return refuseName(failedText);
            if (selectedName == oldName && selectedFolder == oldFolder)
                selectedName = name;
            cancelNameEditor();
            dataSource->rescan();
            if (showingFavorites)
                showFavorites();
            else
                rebuildColumns(column, name);
            showSelectionInfo();
        }
    }
    else if (mode == 4)
    {
        if (name != oldName)
        {
            const auto parent =
                oldPath.containsChar('/') ? oldPath.upToLastOccurrenceOf("/", false, false) : juce::String();
            const auto newPath = makeKey(parent, name);
            if (itemExists(parent, name, true, oldName))
                return refuseName(nameUsedText);
            if (! dataSource->renameFolder(oldPath, newPath))
            {
                dataSource->rescan();
                return refuseName(failedText);
            }
            cancelNameEditor();
            dataSource->rescan();
            const auto follow = [&oldPath, &newPath](juce::String& path) {
                if (path == oldPath)
                    path = newPath;
                else if (path.startsWith(oldPath + "/"))
                    path = newPath + path.substring(oldPath.length());
            };
            for (auto& path : columnPath)
                follow(path);
            follow(selectedFolder);
            listOpenFolders();
            showSelectionInfo();
        }
    }
    cancelNameEditor();
    refreshMarksAndButtons();
}

// The icon has to be drawn here because children paint over what the overlay draws in paint. It is
// half the button's height: a button 30 high gives 15, a scale of 15 / 24 = 0.625.
void UnifiedBrowserOverlay::paintOverChildren(juce::Graphics& g)
{
    if (okButton == nullptr || ! okButton->isVisible())
        return;
    const auto bounds = okButton->getBounds().toFloat();
    const float size = 0.5f * bounds.getHeight();
    g.setColour(findColour(ThemeColourIds::textPrimaryColourId));
    BrowserIcons::draw(g, BrowserIcons::save(), bounds.getCentreX() - size / 2.0f, bounds.getCentreY() - size / 2.0f,
                       size / 24.0f);
}
