/*
 * Tests how the preset and mapping adapters turn files and folders on disk into menu rows, and in
 * which order the rows come. The listing tests write files below dataRoot, ask an adapter for one
 * folder at a time and compare the rows in exact order. Files written after a rescan show which
 * rows come from the scanned store and which are read from disk during the call.
 */
#include "overlays/MidiMappingMenuAdapter.h"
#include "overlays/PresetMenuAdapter.h"
#include "tests/overlays/BrowserFixture.h"

namespace
{
using zeltvesk::test::presetText;

// A comparable copy of a menu entry, so that EXPECT_EQ can check whole lists at once.
struct Row
{
    juce::String name, key;
    bool isFolder, isFactory;
    bool operator==(const Row& other) const
    {
        return name == other.name && key == other.key && isFolder == other.isFolder && isFactory == other.isFactory;
    }
};

// GoogleTest finds this operator through the namespace of Row, so it must stay beside it; failures
// then print readable rows instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name << " [" << row.key << "]" << (row.isFolder ? " folder" : "")
               << (row.isFactory ? " factory" : "");
}

std::vector<Row> rows(const std::vector<FileMenuEntry>& entries)
{
    std::vector<Row> result;
    for (const auto& e : entries)
        result.push_back({ e.name, e.key, e.isFolder, e.isFactory });
    return result;
}

struct FileMenuListingTest : zeltvesk::test::BrowserFixture
{
    juce::File favouritesFile() const { return dataRoot.getChildFile("favourites.json"); }
};
}

TEST(FileMenuEntryOrder, FoldersThenFactoryThenUpperCasedNames)
{
    std::vector<FileMenuEntry> entries {
        { "zeta", "zeta", false, false },    { "Beta", "Beta", true, false },
        { "alpha", "alpha", false, true },   { "[Factory] Simple", "[Factory] Simple", true, true },
        { "_x", "_x", false, false },        { "Gamma", "Gamma", false, false },
        { "banana", "banana", false, false }
    };
    sortFileMenuEntries(entries);

    juce::StringArray names;
    for (const auto& e : entries)
        names.add(e.name);
    // Folders lead, the factory one first, then the factory item, then user items by upper-cased
    // name. The underscore has code 95, after "Z" with 90, so "_x" comes last; comparing in lower
    // case would put it before "banana".
    EXPECT_EQ(names.joinIntoString("|"), "[Factory] Simple|Beta|alpha|banana|Gamma|zeta|_x");

    // A name that ends first comes first.
    std::vector<FileMenuEntry> prefixes { { "Kick 2", {}, false, false }, { "kick", {}, false, false } };
    // The pair starts in the wrong order, so the sort has to swap it.
    sortFileMenuEntries(prefixes);
    EXPECT_EQ(prefixes[0].name, "kick");
}

TEST_F(FileMenuListingTest, PresetRootShowsStoreItemsAndEmptyUserFolders)
{
    PresetMenuAdapter adapter(presets(), favouritesFile());
    EXPECT_TRUE(adapter.getEntries({}).empty());

    // No rescan follows, so the row for this empty folder has to come from the disk.
    dataRoot.getChildFile("Presets/User/Drums").createDirectory();
    EXPECT_EQ(rows(adapter.getEntries({})), (std::vector<Row> { { "Drums", "Drums", true, false } }));

    write("Presets/User/F/Kick.xml", presetText({}));
    write("Presets/User/Root.xml", presetText({}));
    write("Presets/Factory/[Factory] Simple/Init.xml", presetText({}));
    // Splits the files in two: those written above are known to the store, while Late and
    // Unscanned below are not.
    adapter.rescan();
    write("Presets/User/F/Late.xml", presetText({}));
    write("Presets/User/Unscanned.xml", presetText({}));

    // Root files appear only through the store; a file saved into F after the rescan appears in F.
    EXPECT_EQ(rows(adapter.getEntries({})),
              (std::vector<Row> { { "[Factory] Simple", "[Factory] Simple", true, true },
                                  { "Drums", "Drums", true, false },
                                  { "F", "F", true, false },
                                  { "Root", "Root", false, false } }));
    EXPECT_EQ(rows(adapter.getEntries("F")),
              (std::vector<Row> { { "Kick", "F/Kick", false, false }, { "Late", "F/Late", false, false } }));
    EXPECT_EQ(rows(adapter.getEntries("[Factory] Simple")),
              (std::vector<Row> { { "Init", "[Factory] Simple/Init", false, true } }));
}

TEST_F(FileMenuListingTest, PresetSubFoldersAreBrowsedFromBothRoots)
{
    // A/B exists under both roots, and one key has to list the two merged. The factory item "y"
    // precedes the user item "x", which shows that the factory rule outranks the alphabet.
    write("Presets/User/A/B/x.xml", presetText({}));
    write("Presets/User/A/B/Deeper/z.xml", presetText({}));
    write("Presets/Factory/A/B/y.xml", presetText({}));
    PresetMenuAdapter adapter(presets(), favouritesFile());

    EXPECT_EQ(rows(adapter.getEntries("A/B")),
              (std::vector<Row> { { "Deeper", "A/B/Deeper", true, false },
                                  { "y", "A/B/y", false, true },
                                  { "x", "A/B/x", false, false } }));

    // Names that are not plain path segments list nothing.
    for (const auto* folder : { "..", "A/../..", "/etc", "A//B", "~" })
        EXPECT_TRUE(adapter.getEntries(folder).empty()) << folder;
}

TEST_F(FileMenuListingTest, KitMappingsShowFactoryMakerFoldersAndUnscannedUserFiles)
{
    MidiMappingMenuAdapter adapter(mappings(), favouritesFile());
    EXPECT_TRUE(adapter.getEntries({}).empty());

    write("KIT Mappings/Factory/[Factory] Hardware/Maker/Box.xml", "<KitMapping/>");
    write("KIT Mappings/User/Mine/One.xml", "<KitMapping/>");
    write("KIT Mappings/User/Top.xml", "<KitMapping/>");
    dataRoot.getChildFile("KIT Mappings/User/Empty").createDirectory();
    adapter.rescan();
    // Written after the rescan and with an upper-case extension, so its row proves both that the
    // folder is read from disk and that the extension is matched without regard to case.
    write("KIT Mappings/User/Mine/Two.XML", "<KitMapping/>");

    EXPECT_EQ(rows(adapter.getEntries({})),
              (std::vector<Row> { { "[Factory] Hardware", "[Factory] Hardware", true, true },
                                  { "Empty", "Empty", true, false },
                                  { "Mine", "Mine", true, false },
                                  { "Top", "Top", false, false } }));
    // Maker has no factory prefix in its own name but is still expected to be marked factory, as
    // it lies below a factory folder.
    EXPECT_EQ(rows(adapter.getEntries("[Factory] Hardware")),
              (std::vector<Row> { { "Maker", "[Factory] Hardware/Maker", true, true } }));
    EXPECT_EQ(rows(adapter.getEntries("[Factory] Hardware/Maker")),
              (std::vector<Row> { { "Box", "[Factory] Hardware/Maker/Box", false, true } }));
    EXPECT_EQ(rows(adapter.getEntries("Mine")),
              (std::vector<Row> { { "One", "Mine/One", false, false }, { "Two", "Mine/Two", false, false } }));
}
