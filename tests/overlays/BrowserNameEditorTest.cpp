/*
 * Checks how the browser's inline name field cleans, accepts or refuses a name for save-as, new
 * folder and rename. An action opens the field, text is put in, and commitNameEditor either passes
 * the name to the source and closes the field or leaves it open. The rig's source records the
 * calls it gets and can be told to fail, which lets the tests tell a name refused beforehand from
 * a write that failed. Later tests also paint the overlay and count pixels, to see that the note
 * and the caption are really drawn.
 */
#include "tests/overlays/BrowserTestSupport.h"
#include "tests/overlays/PeerMouse.h"

namespace zeltvesk::test
{
// Trailing dots and spaces and a typed ".xml" are dropped, so "Groove.. " and "Groove.xml" both
// save as "Groove". " . . " has nothing left after that and is refused. A reserved device name is
// refused even with something after a dot, as in "COM1.preset", while "CONSOLE" merely begins like
// one and passes.
TEST(BrowserNameEditor, TypedNamesAreCleanedOrRefused)
{
    struct Case
    {
        const char* typed;
        const char* call; // empty: no save
        bool fieldStays;
    };
    const Case cases[] = {
        { "Groove.. ", "saveAs Groove", false },
        { " . . ", "", true },
        { "con", "", true },
        { "COM1.preset", "", true },
        { "CONSOLE", "saveAs CONSOLE", false },
        { "a:b?c", "saveAs abc", false },
        { "Groove.xml", "saveAs Groove", false },
        { "Taken", "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // A new rig for each case starts the call count at zero and leaves no field open from the
        // case before.
        BrowserRig f;
        f.source.addItem("Taken");
        f.open();
        f.overlay.startSaveAs();
        ASSERT_NE(f.overlay.nameEditor, nullptr);
        // Typed text passes the field's filter, as keys do.
        f.overlay.nameEditor->insertTextAtCaret(c.typed);
        f.overlay.commitNameEditor();

        EXPECT_EQ(f.source.count("saveAs"), juce::String(c.call).isEmpty() ? 0 : 1);
        if (juce::String(c.call).isNotEmpty())
            EXPECT_TRUE(f.source.called(c.call));
        EXPECT_EQ(f.overlay.nameEditor != nullptr, c.fieldStays);
        // A refused name stays exactly as typed; the cleaning must not show in the field.
        if (c.fieldStays)
            EXPECT_EQ(f.overlay.nameEditor->getText(), c.typed);
    }
}

TEST(BrowserNameEditor, SaveAsTargetsTheRootUntilAFolderIsOpened)
{
    BrowserRig f;
    f.source.addItem("Beat", "Grooves");
    f.source.makeCurrent("Beat", "Grooves");
    f.open();
    // The folder is open only because the current item lies in it. That does not count as the
    // user's choice, so the save below still goes to the root.
    EXPECT_EQ(f.overlay.columnPath[0], "Grooves");
    f.overlay.startSaveAs();
    EXPECT_TRUE(f.overlay.editTargetFolder.isEmpty());
    EXPECT_TRUE(f.column(0).showInsertMarker);
    EXPECT_EQ(f.overlay.nameEditor->getTextToShowWhenEmpty(), "Save to root...");

    // The current item's folder opens marked: a click closes it, the next opens it by hand.
    EXPECT_EQ(f.column(0).selectedFolderName, "Grooves");
    // This click also closes the name field that was open for the root, since the place it would
    // save to has changed.
    clickKey(f.column(0), "Grooves");
    EXPECT_EQ(f.overlay.nameEditor, nullptr);
    EXPECT_TRUE(f.overlay.columnPath[0].isEmpty());
    clickKey(f.column(0), "Grooves");
    f.overlay.startSaveAs();
    EXPECT_EQ(f.overlay.editTargetFolder, "Grooves");
    // Column 0 lists the root and column 1 the contents of Grooves, so the field and its marker
    // move one column to the right.
    EXPECT_EQ(f.overlay.editColumn, 1);
    EXPECT_TRUE(f.column(1).showInsertMarker);
    EXPECT_FALSE(f.column(0).showInsertMarker);
    EXPECT_EQ(f.overlay.nameEditor->getTextToShowWhenEmpty(), "Save to Grooves...");
}

TEST(BrowserNameEditor, SaveAsCopiesTheDescriptionAndRestoresItOnFailure)
{
    BrowserRig f;
    auto& item = f.source.addItem("Beat");
    item.author = "Someone";
    item.description = "Busy";
    f.source.makeCurrent("Beat", {});
    f.open();

    f.source.failSave = true;
    f.overlay.startSaveAs();
    f.overlay.nameEditor->insertTextAtCaret("Copy");
    f.overlay.commitNameEditor();
    EXPECT_NE(f.overlay.nameEditor, nullptr);
    // The failed save must leave the source's own author and description as they were before the
    // attempt.
    EXPECT_EQ(f.source.currentAuthor, "Someone");
    EXPECT_EQ(f.source.currentDescription, "Busy");

    f.source.failSave = false;
    // The field still holds "Copy" after the failure, so a second commit is enough and nothing is
    // typed again.
    f.overlay.commitNameEditor();
    EXPECT_EQ(f.overlay.nameEditor, nullptr);
    ASSERT_NE(f.source.find("Copy", {}), nullptr);
    // The copy takes over the description "Busy" but not the author "Someone".
    EXPECT_EQ(f.source.find("Copy", {})->author, "User");
    EXPECT_EQ(f.source.find("Copy", {})->description, "Busy");
    EXPECT_EQ(f.column(0).selectedFileName, "Copy");
}

TEST(BrowserNameEditor, NewFolderOpensItForTheNextSave)
{
    BrowserRig f;
    f.source.addItem("Beat", "Old");
    f.source.makeCurrent("Beat", "Old");
    f.open();
    // The folder Old is shown because of the current item, which is not navigation by hand.
    // Creating a folder sets this flag, and the save-as at the end then targets the new folder.
    EXPECT_FALSE(f.overlay.navigated);

    f.overlay.newFolderButton.triggerClick();
    pumpMessages(20);
    // The mode reads 2 for a new folder; the rename tests below expect 3 for an item and 4 for a
    // folder.
    ASSERT_EQ(f.overlay.nameEditMode, 2);
    f.overlay.nameEditor->insertTextAtCaret("Grooves");
    f.overlay.commitNameEditor();
    EXPECT_TRUE(f.source.called("createFolder Grooves"));
    EXPECT_EQ(f.overlay.columnPath[0], "Grooves");
    EXPECT_TRUE(f.overlay.selectedName.isEmpty());
    EXPECT_EQ(f.column(0).selectedFolderName, "Grooves");
    EXPECT_EQ(f.column(1).folderPath, "Grooves");
    EXPECT_TRUE(f.overlay.navigated);

    f.overlay.startSaveAs();
    EXPECT_EQ(f.overlay.editTargetFolder, "Grooves");
}

TEST(BrowserNameEditor, FailedFolderCreationKeepsTheField)
{
    BrowserRig f;
    f.source.addFolder("Grooves");
    f.open();
    f.overlay.newFolderButton.triggerClick();
    pumpMessages(20);
    // It differs from the existing "Grooves" only in case and must still be refused, with the
    // typed text kept.
    f.overlay.nameEditor->insertTextAtCaret("grooves");
    f.overlay.commitNameEditor();
    ASSERT_NE(f.overlay.nameEditor, nullptr);
    EXPECT_EQ(f.overlay.nameEditor->getText(), "grooves");
}

// Only the last part of the path is edited. Renaming "A/B" to "C" gives "A/C", with the parent
// kept, and renaming "A" gives "C".
TEST(BrowserNameEditor, FolderRenamesKeepTheParentAndTheSelectionFollows)
{
    for (const auto& [path, expected] : { std::pair { "A/B", "A/C" }, { "A", "C" } })
    {
        SCOPED_TRACE(path);
        BrowserRig f;
        f.source.addItem("Beat", "A/B");
        f.open();
        clickKey(f.column(0), "A");
        // The path is a plain character pointer here, so it is wrapped in a juce::String to
        // compare the text and not the addresses.
        if (juce::String(path) == "A/B")
            clickKey(f.column(1), "A/B");
        const int column = juce::String(path) == "A/B" ? 1 : 0;

        f.overlay.renameButton.triggerClick();
        pumpMessages(20);
        ASSERT_EQ(f.overlay.nameEditMode, 4);
        // For "A", which has no slash, fromLastOccurrenceOf returns the whole string, so the same
        // expression serves both cases.
        EXPECT_EQ(f.overlay.nameEditor->getText(), juce::String(path).fromLastOccurrenceOf("/", false, false));
        EXPECT_TRUE(f.column(column).renameTargetIsFolder);
        f.overlay.nameEditor->setText("C");
        f.overlay.commitNameEditor();

        EXPECT_TRUE(f.source.called("renameFolder " + juce::String(path) + " -> " + expected));
        EXPECT_EQ(f.overlay.columnPath[static_cast<size_t>(column)], expected);
        EXPECT_EQ(f.column(column).selectedFolderName, "C");
        // The column after the renamed folder lists its contents and must follow to the new path,
        // or it would go on showing one that is gone.
        EXPECT_EQ(f.column(column + 1).folderPath, expected);
        EXPECT_TRUE(f.overlay.renameButton.isEnabled());
    }
}

TEST(BrowserNameEditor, ItemRenameSelectsTheNewNameAndRefusesTakenNames)
{
    BrowserRig f;
    f.source.addItem("Beat", "F");
    f.source.addItem("Other", "F");
    f.source.favorites.add("F/Beat");
    f.open();
    clickKey(f.column(0), "F");
    clickKey(f.column(1), "F/Beat");
    f.overlay.renameButton.triggerClick();
    pumpMessages(20);
    ASSERT_EQ(f.overlay.nameEditMode, 3);

    // "other" clashes with "Other" although the case differs. The count of zero shows that the
    // source was never asked.
    f.overlay.nameEditor->setText("other");
    f.overlay.commitNameEditor();
    EXPECT_EQ(f.source.count("renameItem"), 0);
    ASSERT_NE(f.overlay.nameEditor, nullptr);

    f.overlay.nameEditor->setText("Beat 2");
    f.overlay.commitNameEditor();
    EXPECT_TRUE(f.source.called("renameItem F/Beat -> Beat 2"));
    EXPECT_EQ(f.overlay.selectedName, "Beat 2");
    EXPECT_EQ(f.column(1).selectedFileName, "Beat 2");
    // The favourite is kept by folder and name, so it has to move from "F/Beat" to "F/Beat 2"
    // along with the item.
    EXPECT_TRUE(f.source.favorites.contains("F/Beat 2"));
    EXPECT_TRUE(f.overlay.deleteButton.isEnabled());
}

TEST(BrowserNameEditor, PressOnTheOverlayOutsideTheFieldCancels)
{
    BrowserRig f;
    f.open();
    f.overlay.startSaveAs();
    const auto inside = f.overlay.nameEditor->getBounds().getCentre();
    // Both presses are handed to the overlay itself, in its own coordinates. One at the field's
    // centre leaves the field open; one at (30, 20) lies outside it and cancels.
    f.overlay.mouseDown(mouseAt(f.overlay, inside.x, inside.y));
    EXPECT_NE(f.overlay.nameEditor, nullptr);
    f.overlay.mouseDown(mouseAt(f.overlay, 30, 20));
    EXPECT_EQ(f.overlay.nameEditor, nullptr);
    EXPECT_FALSE(f.column(0).showInsertMarker);
}

namespace
{
// Opens the name field of one of the three actions over Kick and Drums/Snare, with the Drums
// folder open and, for a rename, Kick selected.
void startNameField(BrowserRig& f, const juce::String& action)
{
    f.source.addItem("Kick");
    f.source.addItem("Snare", "Drums");
    f.source.addFolder("Loops");
    f.open();
    // Rename works on the selection, so an item is picked before the button is pressed.
    if (action == "RENAME")
        clickKey(f.column(0), "Kick");
    auto& button = action == "SAVE AS" ? f.overlay.saveAsButton
        : action == "NEW FOLDER"       ? f.overlay.newFolderButton
                                       : f.overlay.renameButton;
    button.triggerClick();
    pumpMessages(20);
}
}

// Every field keeps what was typed and says why nothing happened, where the user looks.
TEST(BrowserNameEditor, RefusedNamesKeepTheFieldAndSayWhy)
{
    struct Case
    {
        const char* action;
        juce::String typed;
        // An empty reason means that the name is accepted and the field closes.
        const char* reason;
    };
    const auto longName = juce::String::repeatedString("n", 300);
    // A clash ignores case and counts only within the target folder. "KICK" is therefore refused
    // for a save beside Kick, but accepted when Kick itself is renamed, and "snare" is free at the
    // root because Snare lies in Drums.
    const Case cases[] = {
        { "SAVE AS", "Kick", "Name already used" },
        { "SAVE AS", "KICK", "Name already used" },
        { "SAVE AS", ".hidden", "Name not allowed" },
        { "SAVE AS", "[Factory] X", "Name not allowed" },
        { "SAVE AS", "../../evil", "Name not allowed" },
        { "SAVE AS", longName, "Name too long" },
        { "SAVE AS", " . . ", "Name not allowed" },
        { "SAVE AS", "con", "Name not allowed" },
        { "NEW FOLDER", "loops", "Name already used" },
        { "NEW FOLDER", ".git", "Name not allowed" },
        { "NEW FOLDER", longName, "Name too long" },
        { "RENAME", "snare", "" }, // another folder's item: no clash
        { "RENAME", "KICK", "" },  // the item's own name in another case
        { "RENAME", "[Factory] Kick", "Name not allowed" },
        { "RENAME", longName, "Name too long" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.action) + " " + c.typed.substring(0, 20));
        BrowserRig f;
        startNameField(f, c.action);
        ASSERT_NE(f.overlay.nameEditor, nullptr);
        // A rename field opens with the old name in it, so it is emptied first; otherwise the
        // typed text would be added to "Kick".
        f.overlay.nameEditor->setText({});
        f.overlay.nameEditor->insertTextAtCaret(c.typed);
        // The field's filter can drop characters, so the later comparison uses what the field
        // really held and not the typed text.
        const auto shown = f.overlay.nameEditor->getText();
        // Opening the browser and clicking may already have recorded calls, so the refusal is
        // measured from here.
        const auto callsBefore = f.source.calls.size();
        f.overlay.commitNameEditor();

        if (juce::String(c.reason).isEmpty())
        {
            EXPECT_EQ(f.overlay.nameEditor, nullptr);
            continue;
        }
        EXPECT_EQ(f.source.calls.size(), callsBefore) << f.source.calls.joinIntoString(", ");
        ASSERT_NE(f.overlay.nameEditor, nullptr);
        EXPECT_EQ(f.overlay.nameEditor->getText(), shown);
        ASSERT_TRUE(f.overlay.refusalNote.isVisible());
        EXPECT_EQ(f.overlay.refusalNote.text, c.reason);

        // Right under the field, in the error colour.
        const auto note = f.overlay.refusalNote.getBounds();
        const auto field = f.overlay.nameEditor->getBounds();
        EXPECT_EQ(note.getX(), field.getX());
        EXPECT_LE(std::abs(note.getY() - field.getBottom()), 4);
        // The note could be visible and still paint nothing, so its area in a painted frame must
        // hold more than 20 pixels of the error colour.
        EXPECT_GT(countInside(f.snapshot(), note, juce::Colour(UnifiedBrowserOverlay::errorColour)), 20);
    }
}

TEST(BrowserNameEditor, RefusalShowsForAboutTwoSecondsAndAFailedWriteSaysSo)
{
    BrowserRig f;
    startNameField(f, "SAVE AS");
    f.source.failSave = true;
    f.overlay.nameEditor->insertTextAtCaret("Fresh");
    f.overlay.commitNameEditor();
    EXPECT_TRUE(f.source.called("saveAs Fresh"));
    ASSERT_TRUE(f.overlay.refusalNote.isVisible());
    EXPECT_EQ(f.overlay.refusalNote.text, "FAILED");

    // The two waits bracket the time limit: the note is still there after 1500 ms and gone after
    // about 2300 ms.
    pumpMessages(1500);
    EXPECT_TRUE(f.overlay.refusalNote.isVisible());
    pumpMessages(800);
    EXPECT_FALSE(f.overlay.refusalNote.isVisible());
    EXPECT_EQ(f.overlay.nameEditor->getText(), "Fresh");

    // Closing the field takes the note with it.
    f.overlay.commitNameEditor();
    // The source is still set to fail, so the second commit brings the note back.
    ASSERT_TRUE(f.overlay.refusalNote.isVisible());
    f.overlay.cancelNameEditor();
    EXPECT_FALSE(f.overlay.refusalNote.isVisible());
}

// JUCE hides a field's caption while the field has the keyboard, and this one has it from the start.
TEST(BrowserNameEditor, CaptionShowsWhileTheFocusedFieldIsEmpty)
{
    BrowserRig f;
    juce::Desktop::getInstance();
    ignoreXErrors();
    // Only a component in a real desktop window can hold the keyboard focus, so the rig's parent
    // is put on the desktop for this test and taken off at the end.
    f.parent.addToDesktop(0);
    f.parent.setVisible(true);
    f.open();
    f.overlay.startSaveAs();
    const auto caption = f.colour(ThemeColourIds::textInactiveColourId);
    const auto field = f.overlay.nameEditor->getBounds();

    // Other programs on a shared display may take the window's focus; take it back until a
    // frame is painted while the field holds it.
    int captionPixels = -1;
    // Tries up to 60 times, pumping 50 ms each time, which comes to about three seconds before it
    // gives up.
    for (int attempt = 0; attempt < 60 && captionPixels < 0; ++attempt)
    {
        f.overlay.nameEditor->grabKeyboardFocus();
        pumpMessages(50);
        if (f.overlay.nameEditor->hasKeyboardFocus(false))
        {
            const auto frame = f.snapshot();
            // The focus is checked again after the painting, since a frame painted while it
            // slipped away would prove nothing.
            if (f.overlay.nameEditor->hasKeyboardFocus(false))
                captionPixels = countInside(frame, field, caption);
        }
    }
    // The count stays at -1 until a frame is painted with the focus held, and 0 means such a frame
    // without a caption. Lost focus and a missing caption thus fail on different lines.
    ASSERT_GE(captionPixels, 0) << "the field never held the keyboard";
    EXPECT_GT(captionPixels, 20);
    f.overlay.nameEditor->insertTextAtCaret("K");
    EXPECT_EQ(countInside(f.snapshot(), field, caption), 0);
    f.parent.removeFromDesktop();
}
}
