/*
 * Drives a complete editor over the real preset and kit-mapping stores and checks what the browser
 * shows against what lies on disk. A test opens the browser through one of the editor's own
 * controls, works it with buttons, typed names or direct mouse calls, then reads the overlay's
 * columns, the data folders and the trash. Button presses and committed names are followed by a
 * short run of the message loop, so the work they queue is done before the next check. The editor
 * is built on the processor that the base fixture sets up, so it has to be destroyed before that
 * fixture tears down.
 */
#include "editor/CorvaneZeltVeskEditor.h"
#include "editor/PresetPanel.h"
#include "editor/widgets/DrumIconButton.h"
#include "overlays/MidiMappingMenuAdapter.h"
#include "overlays/PresetMenuAdapter.h"
#include "tests/overlays/BrowserFixture.h"
#include "tests/overlays/BrowserTestSupport.h"

namespace zeltvesk::test
{
namespace
{
// An editor over the real stores, its browser driven as a user would.
struct BrowserEndToEnd : BrowserFixture
{
    void SetUp() override
    {
        BrowserFixture::SetUp();
        editor = std::make_unique<CorvaneZeltVeskEditor>(*processor);
        ASSERT_NE(editor->browser, nullptr);
    }

    void TearDown() override
    {
        // Destroys the editor while the processor it refers to still exists. A test may already
        // have reset it, in which case this does nothing.
        editor.reset();
        BrowserFixture::TearDown();
    }

    UnifiedBrowserOverlay& overlay() { return *editor->browser; }

    void press(juce::Button& button)
    {
        // triggerClick only posts the click to the message queue, so without the pump the caller's
        // next check would run before the button's handler.
        button.triggerClick();
        pumpMessages(20);
    }

    // Replaces the text of the open name field and commits it with return. The last assertion
    // demands that the field has closed, so this suits only names the overlay accepts. A failed
    // assertion leaves this helper but not the test that called it.
    void type(const juce::String& text)
    {
        ASSERT_NE(overlay().nameEditor, nullptr);
        overlay().nameEditor->setText(text);
        ASSERT_TRUE(overlay().nameEditor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        pumpMessages(20);
        ASSERT_EQ(overlay().nameEditor, nullptr) << text;
    }

    // Lists files at any depth by their path relative to the folder, sorted. Empty folders leave
    // no trace in the result, which is why the Grooves folder is checked separately from the files
    // in it.
    juce::StringArray filesUnder(const juce::File& folder) const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
            names.add(entry.getFile().getRelativePathFrom(folder));
        names.sort(false);
        return names;
    }

    std::unique_ptr<CorvaneZeltVeskEditor> editor;
};
}

TEST_F(BrowserEndToEnd, PresetSavedRenamedFavouredAndDeletedEndsInTheTrash)
{
    const auto factory = DataFolders::getInstance().getFactoryPresetsFolder();
    // The write helper takes a path relative to the data root, so the absolute factory path is
    // turned back into a relative one.
    write(factory.getChildFile("[Factory] Simple/Basic.xml").getRelativePathFrom(dataRoot),
          presetText(param("bpm", "120")));
    presets().rescanPresets();
    std::map<juce::String, juce::String> factoryBefore;
    snapshotInto(factoryBefore, factory, {});

    editor->presetPanel->onNameClicked();
    ASSERT_TRUE(overlay().isVisible());
    ASSERT_EQ(overlay().dataSource, editor->presetAdapter.get());
    press(overlay().newFolderButton);
    type("Grooves");
    EXPECT_EQ(overlay().columnPath[0], "Grooves");

    // No folder is clicked here: a folder that has just been created counts as opened, so the save
    // goes into Grooves and not to the root.
    overlay().startSaveAs();
    EXPECT_EQ(overlay().editTargetFolder, "Grooves");
    type("Night Beat");
    EXPECT_EQ(overlay().selectedName, "Night Beat");
    EXPECT_EQ(overlay().selectedFolder, "Grooves");

    press(overlay().renameButton);
    type("Night Beat 2");
    EXPECT_EQ(overlay().selectedName, "Night Beat 2");

    press(overlay().favoriteButton);
    EXPECT_TRUE(editor->presetAdapter->getFavorites().contains("Grooves/Night Beat 2"));
    press(overlay().deleteButton);
    press(overlay().deleteButton);
    // The browser is still open, so the first click on the name closes it and the second opens it
    // again. The column checks at the end therefore see a reopened browser, not leftovers of the
    // delete.
    editor->presetPanel->onNameClicked();
    ASSERT_FALSE(overlay().isVisible());
    editor->presetPanel->onNameClicked();

    const auto user = DataFolders::getInstance().getUserPresetsFolder();
    EXPECT_TRUE(user.getChildFile("Grooves").isDirectory());
    EXPECT_TRUE(filesUnder(user).isEmpty()) << filesUnder(user).joinIntoString(", ");

    const auto trashed = trashFolder().getChildFile("files/Night Beat 2.xml");
    ASSERT_TRUE(trashed.existsAsFile());
    const auto xml = juce::parseXML(trashed);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("author"), "User");
    const auto info = trashFolder().getChildFile("info/Night Beat 2.xml.trashinfo").loadFileAsString();
    // The path is stored percent-encoded, so the spaces in "Night Beat 2.xml" read as %20. The
    // newline in the expected text pins the end of the path.
    EXPECT_TRUE(info.contains("Grooves/Night%20Beat%202.xml\n")) << info;
    // "Night Beat.xml" is not part of "Night Beat 2.xml", so a match could only be a file left
    // under the name used before the rename.
    EXPECT_FALSE(filesUnder(trashFolder()).joinIntoString("|").contains("Night Beat.xml"));
    EXPECT_FALSE(filesUnder(dataRoot).joinIntoString("|").contains("Night Beat.xml"));

    EXPECT_TRUE(
        favouriteKeys(DataFolders::getInstance().getConfigFolder().getChildFile("favorites_presets.json")).empty());
    std::map<juce::String, juce::String> factoryAfter;
    snapshotInto(factoryAfter, factory, {});
    EXPECT_EQ(factoryAfter, factoryBefore);

    juce::StringArray listed;
    for (const auto& row : overlay().columns[0].rows)
        listed.add(row.name);
    EXPECT_TRUE(listed.contains("Grooves"));
    EXPECT_TRUE(overlay().selectedName.isEmpty());
    EXPECT_TRUE(overlay().columns[0].selectedFileName.isEmpty());
    EXPECT_TRUE(overlay().columns[0].selectedFolderName.isEmpty());
}

TEST_F(BrowserEndToEnd, KitMappingSavedAtTheRootAndDeleted)
{
    editor->drumIconButton->onClick();
    ASSERT_EQ(overlay().dataSource, editor->mappingAdapter.get());
    EXPECT_FALSE(overlay().randomizeButton.isVisible());
    overlay().startSaveAs();
    EXPECT_TRUE(overlay().editTargetFolder.isEmpty());
    type("My Kit");
    const auto saved = DataFolders::getInstance().getUserMappingsFolder().getChildFile("My Kit.xml");
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_EQ(overlay().selectedName, "My Kit");

    press(overlay().deleteButton);
    press(overlay().deleteButton);
    EXPECT_FALSE(saved.exists());
    EXPECT_TRUE(trashFolder().getChildFile("files/My Kit.xml").existsAsFile());
    EXPECT_TRUE(overlay().columns[0].rows.empty());
}
}

namespace zeltvesk::test
{
TEST_F(BrowserEndToEnd, PresetChangesMoveTheCurrentMarkWhileOpen)
{
    const auto user = DataFolders::getInstance().getUserPresetsFolder();
    write(user.getChildFile("Beat.xml").getRelativePathFrom(dataRoot), presetText(param("bpm", "120")));
    presets().rescanPresets();
    editor->presetPanel->onNameClicked();
    EXPECT_TRUE(overlay().columns[0].currentItemName.isEmpty());

    // The preset is loaded through the store and not by a click in the browser, so the open
    // overlay has to learn of it by itself.
    ASSERT_TRUE(presets().loadPresetByName("Beat", {}));
    EXPECT_EQ(overlay().columns[0].currentItemName, "Beat");
}

TEST_F(BrowserEndToEnd, ClosingTheWindowMidEditKeepsTheEdit)
{
    const auto user = DataFolders::getInstance().getUserPresetsFolder();
    const auto file =
        write(user.getChildFile("Beat.xml").getRelativePathFrom(dataRoot), presetText(param("bpm", "120")));
    presets().rescanPresets();
    ASSERT_TRUE(presets().loadPresetByName("Beat", {}));
    editor->presetPanel->onNameClicked();
    ASSERT_EQ(overlay().selectedName, "Beat");

    overlay().infoEditButton.mouseDown(mouseAt(overlay().infoEditButton, 5, 5));
    ASSERT_NE(overlay().authorEditor, nullptr);
    overlay().authorEditor->setText("Late Edit");
    // Nothing has committed the author field yet, so destroying the editor is what must write
    // "Late Edit" to the file.
    editor.reset();

    const auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("author"), "Late Edit");
}
}

namespace zeltvesk::test
{
// The preset bar and the browser follow a delete of the current preset, or of its folder, while
// the browser stays open; its favourite leaves the favourites view at once too.
TEST_F(BrowserEndToEnd, DeletingTheCurrentPresetOrItsFolderLeavesNothingStale)
{
    for (const bool wholeFolder : { false, true })
    {
        SCOPED_TRACE(wholeFolder ? "folder" : "item");
        const auto user = DataFolders::getInstance().getUserPresetsFolder();
        // Both passes share one fixture, so the second must not find files of the first.
        user.deleteRecursively();
        write(user.getChildFile("In Grooves/Night Beat 2.xml").getRelativePathFrom(dataRoot),
              presetText(param("bpm", "120")));
        presets().rescanPresets();
        ASSERT_TRUE(presets().loadPresetByName("Night Beat 2", "In Grooves"));
        editor->presetAdapter->getFavorites().add("In Grooves/Night Beat 2");
        EXPECT_EQ(editor->presetPanel->displayText, "Night Beat 2");

        editor->presetPanel->onNameClicked();
        ASSERT_TRUE(overlay().isVisible());
        overlay().keepOpenToggle.on = true;
        ASSERT_EQ(overlay().selectedName, "Night Beat 2");
        if (wholeFolder)
        {
            EXPECT_EQ(overlay().columns[0].selectedFolderName, "In Grooves");
            // The browser opens with the current item selected. After this click on it the delete
            // takes the folder, as the check on In Grooves below shows.
            clickKey(overlay().columns[1], "In Grooves/Night Beat 2");
        }
        press(overlay().deleteButton);
        press(overlay().deleteButton);
        ASSERT_FALSE(user.getChildFile("In Grooves/Night Beat 2.xml").exists());
        EXPECT_EQ(user.getChildFile("In Grooves").exists(), ! wholeFolder);

        ASSERT_TRUE(overlay().isVisible());
        EXPECT_EQ(editor->presetPanel->displayText, "Untitled");
        EXPECT_FALSE(overlay().saveButton.isEnabled());
        for (const auto& column : overlay().columns)
            EXPECT_TRUE(column.currentItemName.isEmpty());

        overlay().favoritesToggle.mouseDown(mouseAt(overlay().favoritesToggle, 2, 2));
        ASSERT_EQ(overlay().columns[0].rows.size(), 1u);
        EXPECT_EQ(overlay().columns[0].rows[0].name, "(No favorites)");
        overlay().favoritesToggle.mouseDown(mouseAt(overlay().favoritesToggle, 2, 2));
        // A click on the preset name closes a visible browser, so it is closed here for the next
        // pass to open it, with the favourites view already switched off.
        overlay().close();
    }
}
}
