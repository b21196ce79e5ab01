/*
 * Runs the preset and kit-mapping adapters on real files in a temporary data root. The fixture
 * lays out a small library, loads Kick as the current item and counts the callbacks of the adapter
 * and the store. The tests then call adapter actions and compare snapshots of the folders taken
 * before and after, along with the current item, the favourites and the trash. An action that is
 * refused or fails must leave the library as it was.
 */
#include "overlays/LibraryMenuFiles.h"
#include "overlays/MidiMappingMenuAdapter.h"
#include "overlays/PresetMenuAdapter.h"
#include "tests/overlays/BrowserFixture.h"

namespace
{
using zeltvesk::test::param;
using zeltvesk::test::presetText;
using Changes = std::vector<juce::String>;

// The real preset and kit-mapping adapters on a temporary data root. User/Drums holds the current
// favourite "Kick" beside "Snare"; a root item "Drums" shares the folder's name; factory and
// legacy items sit beside them.
struct LibraryAdaptersOnDisk : zeltvesk::test::BrowserFixture
{
    // The files are written before the rescan, so that the store knows them when the adapter loads
    // Kick. The favourites are added before onChange is set, so adding them cannot count as a
    // change.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        write("Presets/User/Drums/Kick.xml", presetText(param("topographic_x", "10")));
        // Two description elements whose tags differ only in case, with different texts. The item
        // info test uses them to see which one is read and that a rewrite leaves a single one.
        write("Presets/User/Drums/Snare.xml",
              presetText("  <description>old</description>\r\n  <Description>older</Description>\r\n",
                         "CorvaneZeltVesk", " author=\"Ann\""));
        // This root item has the favourite key "Drums", the same text as the folder's path. When
        // the folder is renamed or deleted, the keys under "Drums/" must follow, but this one must
        // stay.
        write("Presets/User/Drums.xml", presetText({}));
        write("Presets/User/Other/Slow.xml", presetText({}));
        write("Presets/Factory/[Factory] Complex/Deep.xml", presetText({}));
        write("Presets/Factory/Shared/Stock.xml", presetText({}, "CorvaneZelt"));
        write("Legacy/Old/Legacy.xml", presetText({}));
        presets().rescanPresets();

        adapter = std::make_unique<PresetMenuAdapter>(presets(), favouritesFile());
        // A key is the folder path, a slash and the item name; an item at the root has only its
        // name.
        for (const auto* key : { "Drums/Kick", "Drums/Snare", "Drums", "Other/Slow" })
            adapter->getFavorites().add(key);
        adapter->onChange = [this] { ++changes; };
        presets().onPresetChanged = [this] { ++barChanges; };
        ASSERT_TRUE(adapter->loadItem("Kick", "Drums"));
        // Loading Kick has just called the store's callback, so the counter starts again for the
        // test.
        barChanges = 0;
    }

    juce::File favouritesFile() const { return dataRoot.getChildFile("Config/favorites_presets.json"); }
    // Gives the path of the current preset relative to the data root, or empty text once no preset
    // file is current.
    juce::String current() const { return relativeToRoot(processor->presetManager->currentPath); }

    std::unique_ptr<PresetMenuAdapter> adapter;
    // Counts the adapter's own onChange. It is separate from the store's callback because the two
    // do not go together: loading a preset raises only the store's, and deleting an item that is
    // not current raises only the adapter's.
    int changes = 0;
    // The store's change callback, which the preset bar follows.
    int barChanges = 0;
};

// One action with everything it may leave behind. The fields after the call are all checked, so a
// side effect that a row does not list makes it fail.
struct ActionCase
{
    const char* what;
    std::function<bool(PresetMenuAdapter&)> call;
    bool result;
    // A plus marks a path that appeared, a minus one that went and a tilde a file whose content
    // changed; folders end in a slash. The entries run in path order, so the new Boom.xml comes
    // before the removed Kick.xml.
    Changes changes;
    int onChange;
    int barChanges;
    juce::String current;
    std::vector<juce::String> favourites;
};

// In sorted order, since it is compared as a whole with the keys read back from the favourites
// file.
const std::vector<juce::String> initialFavourites { "Drums", "Drums/Kick", "Drums/Snare", "Other/Slow" };
}

TEST_F(LibraryAdaptersOnDisk, EveryActionChangesExactlyWhatItShould)
{
    // Only the item's file leaves the library, and the folder Drums stays. The trash holds nothing
    // before this, so its two subfolders count as new too.
    const Changes kickTrashed { "-Presets/User/Drums/Kick.xml", "+Trash/files/", "+Trash/files/Kick.xml",
                                "+Trash/info/", "+Trash/info/Kick.xml.trashinfo" };
    // Some rows join two calls into one result. "createFolder twice" is true only if the first
    // call succeeds and the second is refused, and it must raise onChange just once. The factory
    // and root folder row is false only if both of its moves are refused.
    const std::vector<ActionCase> cases {
        { "saveCurrent",
          [](auto& a) { return a.saveCurrent(); },
          true,
          { "~Presets/User/Drums/Kick.xml" },
          1,
          1,
          "Presets/User/Drums/Kick.xml",
          initialFavourites },
        { "saveAs into a missing folder",
          [](auto& a) { return a.saveAs("Groove", "New/Sub"); },
          true,
          { "+Presets/User/New/", "+Presets/User/New/Sub/", "+Presets/User/New/Sub/Groove.xml" },
          1,
          1,
          "Presets/User/New/Sub/Groove.xml",
          initialFavourites },
        { "saveAs onto an existing file",
          [](auto& a) { return a.saveAs("Snare", "Drums"); },
          false,
          {},
          0,
          0,
          "Presets/User/Drums/Kick.xml",
          initialFavourites },
        { "saveCurrent of a factory preset whose path a User file shares",
          [this](auto& a) {
              // This gives the user library a file with the same folder and name as the factory
              // preset. A saveCurrent that went by folder and name would overwrite it; the row
              // expects it to be added by the test and never rewritten.
              write("Presets/User/Shared/Stock.xml", presetText({}));
              presets().rescanPresets();
              const auto factory =
                  DataFolders::getInstance().getFactoryPresetsFolder().getChildFile("Shared/Stock.xml");
              // The result would also be false if the load failed. The expected current path,
              // which is the factory file, shows that the load worked and the save was what got
              // refused. The one bar change comes from the load.
              return presets().loadPresetFile(factory) && a.saveCurrent();
          },
          false,
          { "+Presets/User/Shared/", "+Presets/User/Shared/Stock.xml" },
          0,
          1,
          "Presets/Factory/Shared/Stock.xml",
          initialFavourites },
        { "saveCurrent of a legacy preset whose path a User file shares",
          [this](auto& a) {
              write("Presets/User/Old/Legacy.xml", presetText({}));
              presets().rescanPresets();
              // The same check for a legacy file: it becomes current, but saving must not land in
              // the User file of the same folder and name.
              return presets().loadPresetFile(legacyRoot.getChildFile("Old/Legacy.xml")) && a.saveCurrent();
          },
          false,
          { "+Presets/User/Old/", "+Presets/User/Old/Legacy.xml" },
          0,
          1,
          "Legacy/Old/Legacy.xml",
          initialFavourites },
        { "loadItem through the User fallback",
          [this](auto& a) {
              // No rescan follows this write, so the store has not listed the file and loadItem
              // has to find it in the User folder itself.
              write("Presets/User/Late/New.xml", presetText({}));
              return a.loadItem("New", "Late");
          },
          true,
          { "+Presets/User/Late/", "+Presets/User/Late/New.xml" },
          0,
          1,
          "Presets/User/Late/New.xml",
          initialFavourites },
        { "renameItem of the current favourite",
          [](auto& a) { return a.renameItem("Kick", "Boom", "Drums"); },
          true,
          { "+Presets/User/Drums/Boom.xml", "-Presets/User/Drums/Kick.xml" },
          1,
          1,
          "Presets/User/Drums/Boom.xml",
          { "Drums", "Drums/Boom", "Drums/Snare", "Other/Slow" } },
        { "renameItem onto an existing name",
          [](auto& a) { return a.renameItem("Kick", "Snare", "Drums"); },
          false,
          {},
          0,
          0,
          "Presets/User/Drums/Kick.xml",
          initialFavourites },
        { "renameFolder holding the current item",
          [](auto& a) { return a.renameFolder("Drums", "Beats"); },
          true,
          { "+Presets/User/Beats/", "+Presets/User/Beats/Kick.xml", "+Presets/User/Beats/Snare.xml",
            "-Presets/User/Drums/", "-Presets/User/Drums/Kick.xml", "-Presets/User/Drums/Snare.xml" },
          1,
          1,
          "Presets/User/Beats/Kick.xml",
          { "Beats/Kick", "Beats/Snare", "Drums", "Other/Slow" } },
        { "createFolder twice",
          [](auto& a) { return a.createFolder("Fresh", {}) && ! a.createFolder("Fresh", {}); },
          true,
          { "+Presets/User/Fresh/" },
          1,
          0,
          "Presets/User/Drums/Kick.xml",
          initialFavourites },
        { "deleteItem of the current favourite",
          [](auto& a) { return a.deleteItem("Kick", "Drums"); },
          true,
          kickTrashed,
          1,
          1,
          {},
          { "Drums", "Drums/Snare", "Other/Slow" } },
        { "deleteItem of another item",
          [](auto& a) { return a.deleteItem("Slow", "Other"); },
          true,
          { "-Presets/User/Other/Slow.xml", "+Trash/files/", "+Trash/files/Slow.xml", "+Trash/info/",
            "+Trash/info/Slow.xml.trashinfo" },
          1,
          0,
          "Presets/User/Drums/Kick.xml",
          { "Drums", "Drums/Kick", "Drums/Snare" } },
        { "deleteFolder holding the current item",
          [](auto& a) { return a.deleteFolder("Drums"); },
          true,
          { "-Presets/User/Drums/", "-Presets/User/Drums/Kick.xml", "-Presets/User/Drums/Snare.xml", "+Trash/files/",
            "+Trash/files/Drums/", "+Trash/files/Drums/Kick.xml", "+Trash/files/Drums/Snare.xml", "+Trash/info/",
            "+Trash/info/Drums.trashinfo" },
          1,
          1,
          {},
          { "Drums", "Other/Slow" } },
        { "factory folder and root folder moves",
          [](auto& a) { return a.deleteFolder("[Factory] Complex") || a.renameFolder({}, "X"); },
          false,
          {},
          0,
          0,
          "Presets/User/Drums/Kick.xml",
          initialFavourites },
        { "writeItemInfo",
          [](auto& a) { return a.writeItemInfo("Snare", "Drums", "Bo", "fresh"); },
          true,
          { "~Presets/User/Drums/Snare.xml" },
          0,
          0,
          "Presets/User/Drums/Kick.xml",
          initialFavourites },
        { "randomize",
          [](auto& a) {
              a.randomize();
              // randomize returns nothing, so the row reports true and relies on its other fields:
              // no file changes, no callback and no current file.
              return true;
          },
          true,
          {},
          0,
          0,
          {},
          initialFavourites },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The runner has already set the fixture up once, so it is torn down first and then built
        // again for the case. The library of the last case is left for the runner's own TearDown.
        TearDown();
        SetUp();
        // Taken after the setup, so the fixture's own files do not show up as changes.
        const auto before = snapshot();
        changes = 0;

        EXPECT_EQ(c.call(*adapter), c.result);
        EXPECT_EQ(zeltvesk::test::changesBetween(before, snapshot()), c.changes);
        EXPECT_EQ(changes, c.onChange);
        EXPECT_EQ(barChanges, c.barChanges);
        EXPECT_EQ(current(), c.current);
        // Reads the saved file, so a favourite changed only in memory would fail here. The next
        // check compares the number of keys held in memory.
        EXPECT_EQ(favouriteKeys(favouritesFile()), c.favourites);
        EXPECT_EQ(adapter->getFavorites().getSortedKeys().size(), (int) c.favourites.size());
        // The name is worked out from the expected path: "Presets/User/Drums/Kick.xml" gives
        // "Kick", and an empty path gives an empty name.
        EXPECT_EQ(adapter->getCurrentName(), juce::File(c.current).getFileNameWithoutExtension());
    }
}

TEST_F(LibraryAdaptersOnDisk, WrittenFilesAreCompleteDocumentsAndSaveAsRemembersTheNewPreset)
{
    presets().author = "Me";
    ASSERT_TRUE(adapter->saveAs("Groove", "New"));
    const auto text = dataRoot.getChildFile("Presets/User/New/Groove.xml").loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("\r\n<CorvaneZeltVesk"));
    // Once each CR LF pair is removed, a line feed that is left over would be a line ending
    // without its carriage return, so every line must end in CR LF.
    EXPECT_EQ(text.replace("\r\n", "").indexOfChar('\n'), -1);
    EXPECT_TRUE(text.contains("author=\"Me\""));
    EXPECT_FALSE(adapter->isCurrentModified());
    EXPECT_EQ(adapter->getCurrentFolder(), "New");

    auto* settings = processor->processorSettings.getUserSettings();
    ASSERT_NE(settings, nullptr);
    // The name and the folder are remembered as two separate settings, and both must follow the
    // save to the new preset.
    EXPECT_EQ(settings->getValue("last_preset_name"), "Groove");
    EXPECT_EQ(settings->getValue("last_preset_category"), "New");

    // The new file is listed at once and loads back.
    EXPECT_EQ(adapter->getEntries("New").size(), 1u);
    EXPECT_TRUE(adapter->loadItem("Groove", "New"));
}

TEST_F(LibraryAdaptersOnDisk, DeletedItemCarriesItsRestoreInformation)
{
    // The space and the # both need escaping in the stored path, which "Kick" alone would not
    // show.
    write("Presets/User/Drums/Hi Hat #1.xml", presetText({}));
    presets().rescanPresets();
    for (const auto& [name, escaped] :
         { std::pair { "Kick", "Kick.xml" }, std::pair { "Hi Hat #1", "Hi%20Hat%20%231.xml" } })
    {
        SCOPED_TRACE(name);
        const auto original = dataRoot.getChildFile("Presets/User/Drums").getChildFile(juce::String(name) + ".xml");
        // Read before the delete, because the file is gone from this place afterwards and the copy
        // in the trash must match it byte for byte.
        const auto bytes = original.loadFileAsString();
        ASSERT_TRUE(adapter->deleteItem(name, "Drums"));

        const auto trashed = juce::String(name) + ".xml";
        EXPECT_EQ(zeltvesk::test::trashFolder().getChildFile("files/" + trashed).loadFileAsString(), bytes);
        const auto info =
            zeltvesk::test::trashFolder().getChildFile("info/" + trashed + ".trashinfo").loadFileAsString();
        const auto lines = juce::StringArray::fromLines(info.trimEnd());
        // The header, the path and the deletion date. Trimming the end first keeps a final newline
        // from counting as a fourth line.
        ASSERT_EQ(lines.size(), 3) << info;
        EXPECT_EQ(lines[0], "[Trash Info]");
        EXPECT_TRUE(lines[1].endsWith("/Drums/" + juce::String(escaped))) << lines[1];
        // Undoing the escapes must give the full original path, so "Hi%20Hat%20%231.xml" has to
        // come back as "Hi Hat #1.xml".
        EXPECT_EQ(juce::URL::removeEscapeChars(lines[1].fromFirstOccurrenceOf("Path=", false, false)),
                  original.getFullPathName());
        // "DeletionDate=" has 13 characters and a time written as YYYY-MM-DDThh:mm:ss has 19,
        // which makes 32. A time zone or fractions of a second would break the length.
        EXPECT_TRUE(lines[2].startsWith("DeletionDate=20") && lines[2].length() == 32) << lines[2];
    }
}

TEST_F(LibraryAdaptersOnDisk, ItemInfoIsReadAndRewrittenInPlace)
{
    const auto snare = dataRoot.getChildFile("Presets/User/Drums/Snare.xml");
    const auto info = adapter->readItemInfo("Snare", "Drums");
    EXPECT_EQ(info.author, "Ann");
    // Snare has "old" in its first description element and "older" in its second, and the first
    // one counts.
    EXPECT_EQ(info.description, "old");
    EXPECT_EQ(info.rootTag, "CorvaneZeltVesk");
    EXPECT_EQ(adapter->readItemInfo("Stock", "Shared").rootTag, "CorvaneZelt");
    EXPECT_EQ(adapter->readItemInfo("Legacy", "Old").rootTag, "CorvaneZeltVesk");
    // An item that does not exist gives empty info and no error.
    EXPECT_EQ(adapter->readItemInfo("Missing", "Drums").rootTag, "");

    struct Case
    {
        juce::String author, description;
        juce::String expectedAuthor, expectedDescription;
    };
    // The cases run on the same file one after another: two description elements become one, then
    // none, then one again. The last text has 1500 characters and must be cut to 1000.
    const std::vector<Case> cases {
        { "Bo", "fresh", "Bo", "fresh" },
        { "", "", "", "" },
        { "Cy", juce::String::repeatedString("d", 1500), "Cy", juce::String::repeatedString("d", 1000) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.author);
        ASSERT_TRUE(adapter->writeItemInfo("Snare", "Drums", c.author, c.description));
        const auto root = juce::parseXML(snare);
        ASSERT_NE(root, nullptr);
        // An empty author clears the text but keeps the attribute, whereas an empty description
        // removes its element.
        EXPECT_TRUE(root->hasAttribute("author"));
        EXPECT_EQ(root->getStringAttribute("author"), c.expectedAuthor);

        // Counts the tags without regard to case, so an old lower-case element left beside the new
        // one would make two.
        int descriptions = 0;
        for (auto* child : root->getChildIterator())
            if (child->getTagName().equalsIgnoreCase("Description"))
            {
                ++descriptions;
                EXPECT_EQ(child->getAllSubText(), c.expectedDescription);
            }
        EXPECT_EQ(descriptions, c.expectedDescription.isEmpty() ? 0 : 1);
        EXPECT_EQ(adapter->readItemInfo("Snare", "Drums").description, c.expectedDescription);
    }
}

TEST_F(LibraryAdaptersOnDisk, KitMappingInfoHasNoRootTagAndFactoryFoldersAreReadOnly)
{
    write("KIT Mappings/User/Mine/One.xml", "<KitMapping author=\"Al\"><Description>hi</Description></KitMapping>");
    write("KIT Mappings/Factory/[Factory] Software/X/Pad.xml", "<KitMapping/>");
    mappings().rescanMappings();
    MidiMappingMenuAdapter kits(mappings(), dataRoot.getChildFile("Config/favorites_midimappings.json"));

    const auto info = kits.readItemInfo("One", "Mine");
    EXPECT_EQ(info.author, "Al");
    EXPECT_EQ(info.description, "hi");
    EXPECT_EQ(info.rootTag, "");
    // No item of this name exists, so the answer has to come from the folder's name alone.
    EXPECT_TRUE(kits.isFactoryItem("anything", "[Factory] Software/X"));
    EXPECT_FALSE(kits.isFactoryItem("One", "Mine"));
    EXPECT_FALSE(kits.canRandomize());
    EXPECT_TRUE(adapter->canRandomize());
    EXPECT_EQ(kits.getTitle(), "KIT MAPPING");
    EXPECT_EQ(adapter->getTitle(), "PRESETS");

    // A loaded factory mapping goes to save-as: none of the write paths touch it.
    ASSERT_TRUE(kits.loadItem("Pad", "[Factory] Software/X"));
    // Taken after the load, so that only the refused writes below are measured.
    const auto before = snapshot();
    EXPECT_FALSE(kits.saveCurrent());
    EXPECT_FALSE(kits.writeItemInfo("Pad", "[Factory] Software/X", "me", "x"));
    EXPECT_FALSE(kits.renameItem("Pad", "Pod", "[Factory] Software/X"));
    EXPECT_FALSE(kits.deleteItem("Pad", "[Factory] Software/X"));
    EXPECT_FALSE(kits.renameFolder("[Factory] Software", "Soft"));
    EXPECT_EQ(zeltvesk::test::changesBetween(before, snapshot()), Changes {});

    // A user mapping round-trips through save, rename and delete, and its favourite follows.
    ASSERT_TRUE(kits.loadItem("One", "Mine"));
    // The key "Mine/One" has to become "Mine/Uno" with the rename and vanish with the delete.
    kits.getFavorites().add("Mine/One");
    EXPECT_TRUE(kits.saveCurrent());
    EXPECT_TRUE(kits.renameItem("One", "Uno", "Mine"));
    EXPECT_EQ(kits.getCurrentName(), "Uno");
    EXPECT_EQ(kits.getCurrentFolder(), "Mine");
    EXPECT_TRUE(kits.getFavorites().contains("Mine/Uno"));
    int mappingChanges = 0;
    mappings().onMappingChanged = [&mappingChanges] { ++mappingChanges; };
    EXPECT_TRUE(kits.deleteItem("Uno", "Mine"));
    // Deleting the current mapping must tell the store's listener exactly once.
    EXPECT_EQ(mappingChanges, 1);
    // The callback refers to a local counter and the store outlives this test body, so it is taken
    // off before the counter goes out of scope.
    mappings().onMappingChanged = nullptr;
    EXPECT_EQ(kits.getCurrentName(), "");
    EXPECT_FALSE(kits.getFavorites().contains("Mine/Uno"));
}

TEST_F(LibraryAdaptersOnDisk, RefusedNamesChangeNothingAnywhere)
{
    const juce::String longName = juce::String::repeatedString("n", 300);
    // Covers steps to a parent folder, both kinds of slash, an absolute path, a control character,
    // a hidden name, the factory prefix, a reserved device name and a name of 300 characters.
    const std::vector<juce::String> names {
        "..",      "a/../..",     "/etc", "a\\b",   juce::String("a") + juce::String::charToString(1),
        ".hidden", "[Factory] X", "con",  longName, "../../x"
    };
    std::map<juce::String, juce::String> before;
    // The snapshot covers the whole temporary root of the process and not just the data root, so a
    // file written outside the library through ".." would show up too.
    zeltvesk::test::snapshotInto(before, zeltvesk::test::getProcessTempRoot(), {});

    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        // As a new name, and as the existing name of a move, both as an item and as a folder.
        EXPECT_FALSE(adapter->saveAs(name, {}));
        // "Fine" is a valid name, so this refusal can only come from the folder. The calls below
        // work the same way and put the bad text in one place at a time.
        EXPECT_FALSE(adapter->saveAs("Fine", name));
        EXPECT_FALSE(adapter->createFolder(name, {}));
        EXPECT_FALSE(adapter->renameItem("Snare", name, "Drums"));
        EXPECT_FALSE(adapter->renameFolder("Other", name));
        EXPECT_FALSE(adapter->renameItem(name, "Fine", "Drums"));
        EXPECT_FALSE(adapter->renameFolder(name, "Fine"));
        EXPECT_FALSE(adapter->deleteItem(name, {}));
        EXPECT_FALSE(adapter->deleteFolder(name));
        EXPECT_FALSE(adapter->writeItemInfo(name, "Drums", "me", "x"));
        EXPECT_EQ(changes, 0);
    }

    // Factory and legacy items, and the factory folders, are never written.
    EXPECT_FALSE(adapter->deleteItem("Deep", "[Factory] Complex"));
    EXPECT_FALSE(adapter->deleteItem("Stock", "Shared"));
    EXPECT_FALSE(adapter->renameItem("Stock", "Mine", "Shared"));
    EXPECT_FALSE(adapter->writeItemInfo("Stock", "Shared", "me", "x"));
    EXPECT_FALSE(adapter->renameItem("Legacy", "Mine", "Old"));
    EXPECT_FALSE(adapter->deleteItem("Legacy", "Old"));
    EXPECT_FALSE(adapter->writeItemInfo("Legacy", "Old", "me", "x"));
    EXPECT_FALSE(adapter->saveAs("New", "[Factory] X"));
    EXPECT_FALSE(adapter->createFolder("New", "[Factory] Complex"));
    for (const auto& [name, folder] :
         { std::pair { "Stock", "Shared" }, std::pair { "Legacy", "Old" }, std::pair { "Deep", "[Factory] Complex" } })
    {
        // These items may be loaded, but saving back to them must be refused. The assertion on the
        // load makes sure that saveCurrent really faces such an item.
        ASSERT_TRUE(adapter->loadItem(name, folder)) << name;
        EXPECT_FALSE(adapter->saveCurrent()) << name;
    }

    // A comma is no pattern separator: "Beat, Slow" never reaches Other/Slow.xml.
    EXPECT_FALSE(adapter->deleteItem("Beat, Slow", "Missing"));
    // JUCE splits a wildcard pattern at commas, so a search for "Beat, Slow.xml" would also match
    // a file called Slow.xml.
    EXPECT_FALSE(adapter->renameItem("Beat, Slow", "Gone", "Missing"));
    EXPECT_FALSE(adapter->writeItemInfo("Beat, Slow", "Missing", "me", "x"));
    EXPECT_EQ(adapter->readItemInfo("Beat, Slow", "Missing").rootTag, "");

    std::map<juce::String, juce::String> after;
    zeltvesk::test::snapshotInto(after, zeltvesk::test::getProcessTempRoot(), {});
    // Configuration files are dropped from both snapshots, so that stored settings do not count as
    // changes to the library. erase returns the next entry, which keeps the walk valid while it
    // removes.
    for (auto* files : { &before, &after })
        for (auto it = files->begin(); it != files->end();)
            it = it->first.contains("/.config/") || it->first.contains("/Config/") ? files->erase(it) : std::next(it);
    EXPECT_EQ(zeltvesk::test::changesBetween(before, after), Changes {});
    EXPECT_EQ(changes, 0);
}

TEST_F(LibraryAdaptersOnDisk, FailedWritesKeepTheFileAndTheCurrentState)
{
    const auto kick = dataRoot.getChildFile("Presets/User/Drums/Kick.xml");
    const auto snare = dataRoot.getChildFile("Presets/User/Drums/Snare.xml");
    presets().author = "A";
    presets().description = "D";
    // The author, description and modified flag are set to known values, so that a failed save
    // which cleared or replaced them would be noticed.
    presets().modified.store(true);
    const auto before = snapshot();

    // Makes every write that goes through the hook fail. It is removed again before the trash is
    // tested, where the failure must come from the blocked trash alone.
    core::bindings::filesystem::setWriteFailureHookForTesting([](const juce::File&) { return true; });
    EXPECT_FALSE(adapter->saveCurrent());
    EXPECT_FALSE(adapter->saveAs("Fresh", "Drums"));
    EXPECT_FALSE(adapter->writeItemInfo("Snare", "Drums", "B", "E"));
    core::bindings::filesystem::setWriteFailureHookForTesting({});

    EXPECT_EQ(zeltvesk::test::changesBetween(before, snapshot()), Changes {});
    EXPECT_EQ(current(), "Presets/User/Drums/Kick.xml");
    EXPECT_EQ(presets().author, "A");
    EXPECT_EQ(presets().description, "D");
    EXPECT_TRUE(adapter->isCurrentModified());
    // "Ann" was written by the fixture, so the new author "B" has not reached the file.
    EXPECT_EQ(adapter->readItemInfo("Snare", "Drums").author, "Ann");

    // With the trash blocked the delete fails and keeps the file, the current item and the favourite.
    zeltvesk::test::trashFolder().deleteRecursively();
    // File::create makes an ordinary file, not a folder. With a file where the trash folder
    // belongs, nothing can be created below it and the move has to fail.
    ASSERT_TRUE(zeltvesk::test::trashFolder().create());
    EXPECT_FALSE(adapter->deleteItem("Kick", "Drums"));
    EXPECT_FALSE(adapter->deleteFolder("Drums"));
    zeltvesk::test::trashFolder().deleteFile();
    EXPECT_TRUE(kick.existsAsFile());
    // Snare is checked as well, because the failed folder delete must not have moved a part of the
    // folder.
    EXPECT_TRUE(snare.existsAsFile());
    EXPECT_EQ(current(), "Presets/User/Drums/Kick.xml");
    EXPECT_TRUE(adapter->getFavorites().contains("Drums/Kick"));
}

TEST_F(LibraryAdaptersOnDisk, ItemsAreFoundByTheirRealFileWhateverTheExtensionCase)
{
    // The item is listed as "Tom", so its path cannot be built by adding ".xml" where file names
    // are case-sensitive; the real file has to be looked up. The rename then gives it the
    // lower-case extension.
    write("Presets/User/Drums/Tom.XML", presetText({}));
    presets().rescanPresets();
    ASSERT_TRUE(adapter->writeItemInfo("Tom", "Drums", "me", "x"));
    EXPECT_EQ(adapter->readItemInfo("Tom", "Drums").author, "me");
    ASSERT_TRUE(adapter->renameItem("Tom", "Floor", "Drums"));
    EXPECT_TRUE(dataRoot.getChildFile("Presets/User/Drums/Floor.xml").existsAsFile());
    EXPECT_FALSE(dataRoot.getChildFile("Presets/User/Drums/Tom.XML").exists());

    // "Funk 1.5" and "Funk 1.7" stay two items.
    ASSERT_TRUE(adapter->saveAs("Funk 1.5", "Drums"));
    // If the text after the last dot were taken for an extension, both names would become "Funk
    // 1.xml" and this second save would be refused as a duplicate.
    ASSERT_TRUE(adapter->saveAs("Funk 1.7", "Drums"));
    EXPECT_TRUE(dataRoot.getChildFile("Presets/User/Drums/Funk 1.5.xml").existsAsFile());
    EXPECT_TRUE(dataRoot.getChildFile("Presets/User/Drums/Funk 1.7.xml").existsAsFile());

    // The recursive fallback finds an exact name only.
    write("Presets/User/Deep/Er/Hat.xml", presetText({}, "CorvaneZelt"));
    // There is no folder "Elsewhere", so the search goes through the User folder and finds Hat two
    // levels down.
    EXPECT_EQ(adapter->findItemFile("Hat", "Elsewhere"), dataRoot.getChildFile("Presets/User/Deep/Er/Hat.xml"));
    // As a wildcard "Ha?" would match Hat, and the star below would match any item. Both must
    // count as plain text and find nothing.
    EXPECT_EQ(adapter->findItemFile("Ha?", "Elsewhere"), juce::File());
    EXPECT_EQ(adapter->findItemFile("*", "Elsewhere"), juce::File());
}

TEST_F(LibraryAdaptersOnDisk, NameProblemsAreToldApartAndTheLengthLimitHoldsOnDisk)
{
    using LibraryMenuFiles::NameProblem;
    const juce::String accented = juce::String::fromUTF8("\xc3\xa9"); // two bytes in UTF-8
    // The limit is 243 bytes, not characters. 121 accented letters take 242 bytes and pass, while
    // 122 take 244 and are too long. The last name is both hidden and too long and must be
    // reported as not allowed, so that check comes before the length.
    const std::vector<std::pair<juce::String, NameProblem>> cases {
        { "Kick", NameProblem::none },
        { "KICK", NameProblem::none },
        { ".hidden", NameProblem::notAllowed },
        { "[Factory] X", NameProblem::notAllowed },
        { "........evil", NameProblem::notAllowed },
        { "con", NameProblem::notAllowed },
        { "Beat.", NameProblem::notAllowed },
        { " Beat", NameProblem::notAllowed },
        { "a/b", NameProblem::notAllowed },
        { "", NameProblem::notAllowed },
        { juce::String::repeatedString("n", 243), NameProblem::none },
        { juce::String::repeatedString("n", 244), NameProblem::tooLong },
        { juce::String::repeatedString(accented, 121), NameProblem::none },
        { juce::String::repeatedString(accented, 122), NameProblem::tooLong },
        { "." + juce::String::repeatedString("n", 300), NameProblem::notAllowed },
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(LibraryMenuFiles::findNameProblem(name), problem) << name.substring(0, 20) << " " << name.length();

    // The longest name takes ".xml" and the temporary file's additions within what a file name holds.
    const auto longest = juce::String::repeatedString("n", 243);
    // With ".xml" the 243 bytes become 247, which leaves 8 for the temporary file's additions
    // where a file name may hold 255 bytes. The save is really carried out, so a limit set too
    // high would fail here.
    EXPECT_TRUE(adapter->saveAs(longest, "Drums"));
    EXPECT_TRUE(dataRoot.getChildFile("Presets/User/Drums/" + longest + ".xml").existsAsFile());
    EXPECT_TRUE(adapter->createFolder(longest, {}));
    // One byte more makes 244, and the adapter itself must refuse it, not only the check on names.
    EXPECT_FALSE(adapter->saveAs(longest + "n", "Drums"));
}
