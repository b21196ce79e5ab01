/*
 * Checks with real files in a fresh data root what a library lists, where the menu may write and
 * when a store notices changed folders. Each test builds a small tree with writeFile and link,
 * then asks LibraryFiles for listings, LibraryMenuFiles for targets, or a PresetManager on a
 * LibraryTestRig for loaded presets. A refused target comes back as an empty File. Stores share
 * one list but keep the one they last scanned until their own next rescanPresets. Where age
 * matters, times are set after the files are written, since a write would set them to now.
 */
#include "library/LibraryIndex.h"

#include "library/DataFolders.h"
#include "library/LibraryFiles.h"
#include "library/PresetManager.h"
#include "overlays/LibraryMenuFiles.h"
#include "tests/TestSupport.h"
#include "tests/library/LibraryTestRig.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace
{
// A root element without any PARAM is enough for the store to load the file.
const juce::String presetText("<CorvaneZeltVesk version=\"1.0\"/>");

// A failed ASSERT here ends this helper only; the calling test records the failure and runs on.
void writeFile(const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(presetText));
}

// The target need not exist, which the dangling case relies on, but the link's own path must be
// free or symlink fails.
void link(const juce::File& target, const juce::File& link)
{
    link.getParentDirectory().createDirectory();
    ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0)
        << link.getFullPathName();
}

// Moves both the access and the modification time back, so 60 means one minute ago. It works on
// folders as well as files.
void setAge(const juce::File& item, int seconds)
{
    timeval times[2] {};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimes(item.getFullPathName().toRawUTF8(), times), 0);
}

// root / path without JUCE's reading of a leading "~" as the home folder.
juce::File under(const juce::File& root, const juce::String& path)
{
    return juce::File(root.getFullPathName() + "/" + path);
}

// Keeps the order of the listing, so comparing with a vector checks the sorting too.
std::vector<juce::String> names(const juce::Array<juce::File>& files)
{
    std::vector<juce::String> result;
    for (const auto& file : files)
        result.push_back(file.getFileName());
    return result;
}

class LibraryIndexTest : public ::testing::Test
{
protected:
    // Initialised first, so that the folder paths below are asked for after the switch to the
    // fresh root.
    juce::File dataRoot = zeltvesk::test::useFreshDataRoot();
    const DataFolders& folders = DataFolders::getInstance();
    juce::File user = folders.getUserPresetsFolder();
    juce::File factory = folders.getFactoryPresetsFolder();
    zeltvesk::test::ScopedTempFolder outside;

    void SetUp() override { folders.ensureFolders(); }
};
}

// One rule for listing and writing: what a User library lists through a link is never written
// through it, and what is not listed is not written either.
TEST_F(LibraryIndexTest, LinksAreListedOnlyInsideTheirRootAndNeverWrittenThrough)
{
    writeFile(user.getChildFile("Real/Kick.xml"));
    writeFile(user.getChildFile("Top.xml"));
    writeFile(outside.getFolder().getChildFile("Away/Far.xml"));
    // Lies beside the User folder, with a path that begins with the same characters. A plain text
    // prefix test would take it for a file inside the root.
    writeFile(dataRoot.getChildFile("Presets/User Backup/Old.xml"));

    struct Case
    {
        const char* what;
        const char* name;
        juce::File target;
        bool listedAsFile, listedAsFolder;
    };
    const std::vector<Case> cases {
        { "file inside", "Alias.xml", user.getChildFile("Top.xml"), true, false },
        { "folder inside", "Shortcut", user.getChildFile("Real"), false, true },
        { "file outside", "Far.xml", outside.getFolder().getChildFile("Away/Far.xml"), false, false },
        { "folder outside", "Away", outside.getFolder().getChildFile("Away"), false, false },
        { "sibling sharing the root's name", "Backup", dataRoot.getChildFile("Presets/User Backup"), false, false },
        { "dangling", "Gone.xml", outside.getFolder().getChildFile("nothing.xml"), false, false },
    };
    for (const auto& c : cases)
        link(c.target, user.getChildFile(c.name));

    // Both listings are taken once, after the links exist; the empty path stands for the root
    // folder itself.
    const auto files = names(LibraryFiles::listXmlFiles(user, {}));
    const auto subFolders = names(LibraryFiles::listSubFolders(user, {}));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::String name(c.name);
        // Counting to exactly one means that an expected item listed twice fails as well.
        EXPECT_EQ(std::count(files.begin(), files.end(), name) == 1, c.listedAsFile);
        EXPECT_EQ(std::count(subFolders.begin(), subFolders.end(), name) == 1, c.listedAsFolder);

        // Neither saving over the link nor into the folder it leads to.
        if (name.endsWith(".xml"))
            EXPECT_EQ(LibraryMenuFiles::userWriteTarget(user, {}, name.dropLastCharacters(4)), juce::File());
        // The link is now used as a folder in the path. Shortcut is refused here too, although it
        // is listed as a folder.
        EXPECT_EQ(LibraryMenuFiles::newItemTarget(user, name, "New"), juce::File());
        EXPECT_FALSE(LibraryMenuFiles::prepareFolder(user, name + "/Deeper"));
        EXPECT_FALSE(LibraryMenuFiles::createFolder(user, "Deeper", name));
    }
    // Kick.xml can be listed through Shortcut, yet a write to it is only granted by way of its
    // real folder.
    EXPECT_EQ(names(LibraryFiles::listXmlFiles(user, "Shortcut")), std::vector<juce::String> { "Kick.xml" });
    EXPECT_EQ(LibraryMenuFiles::userWriteTarget(user, "Real", "Kick"), user.getChildFile("Real/Kick.xml"));
}

TEST_F(LibraryIndexTest, ALinkedUserRootIsListedAndWrittenAlikeAFactoryRootRefusesEveryLink)
{
    const auto synced = outside.getFolder().getChildFile("sync");
    writeFile(synced.getChildFile("Shared.xml"));
    writeFile(synced.getChildFile("Set/Inner.xml"));
    // The real folder has to go first, because a link cannot be created over it.
    user.deleteRecursively();
    link(synced, user);

    EXPECT_EQ(names(LibraryFiles::listXmlFiles(user, {})), std::vector<juce::String> { "Shared.xml" });
    EXPECT_EQ(names(LibraryFiles::listXmlFiles(user, "Set")), std::vector<juce::String> { "Inner.xml" });

    // The target is asked for through the linked root, and the file then has to turn up in the
    // folder the link leads to.
    const auto written = LibraryMenuFiles::newItemTarget(user, "Set", "Saved");
    ASSERT_NE(written, juce::File());
    ASSERT_TRUE(written.replaceWithText(presetText));
    EXPECT_TRUE(synced.getChildFile("Set/Saved.xml").existsAsFile());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(names(LibraryFiles::listXmlFiles(user, "Set")), (std::vector<juce::String> { "Inner.xml", "Saved.xml" }));
    EXPECT_TRUE(LibraryMenuFiles::createFolder(user, "Fresh", {}));
    EXPECT_TRUE(synced.getChildFile("Fresh").isDirectory());

    // Inside a Factory folder no link is listed, even one that stays inside it; nor is a linked
    // Factory folder.
    writeFile(factory.getChildFile("Init.xml"));
    link(factory.getChildFile("Init.xml"), factory.getChildFile("Again.xml"));
    EXPECT_EQ(names(LibraryFiles::listXmlFiles(factory, {})), std::vector<juce::String> { "Init.xml" });
    factory.deleteRecursively();
    // The linked folder holds Shared.xml, so an empty listing means the link was refused and not
    // that nothing was there.
    link(synced, factory);
    EXPECT_TRUE(LibraryFiles::listXmlFiles(factory, {}).isEmpty());
}

TEST_F(LibraryIndexTest, HiddenNamesAreLeftOutAndTildeNamesListedLoadedAndKept)
{
    writeFile(user.getChildFile(".hidden.xml"));
    writeFile(user.getChildFile(".git/config.xml"));
    writeFile(under(user, "~Draft.xml"));
    writeFile(under(user, "~Sketches/~One.xml"));

    EXPECT_EQ(names(LibraryFiles::listXmlFiles(user, {})), std::vector<juce::String> { "~Draft.xml" });
    EXPECT_EQ(names(LibraryFiles::listSubFolders(user, {})), std::vector<juce::String> { "~Sketches" });
    // Naming the hidden folder outright does not open it either, though config.xml is in it.
    EXPECT_TRUE(LibraryFiles::listXmlFiles(user, ".git").isEmpty());
    EXPECT_FALSE(LibraryMenuFiles::isValidFolder(".git"));
    EXPECT_EQ(LibraryMenuFiles::findExactItem(user, "~Sketches", "~One"), under(user, "~Sketches/~One.xml"));

    zeltvesk::test::LibraryTestRig rig;
    PresetManager store(rig.host, rig.parameters);
    store.rescanPresets();
    EXPECT_TRUE(store.loadPresetByName("~One", "~Sketches"));
    EXPECT_EQ(store.currentCategory, "~Sketches");
    // Neither spelling finds the hidden file, with its leading dot or without.
    EXPECT_FALSE(store.loadPresetByName("hidden", {}));
    EXPECT_FALSE(store.loadPresetByName(".hidden", {}));
}

TEST_F(LibraryIndexTest, StoresShareOneListReadAgainOnlyForFoldersThatChanged)
{
    for (const auto* path : { "A/One.xml", "A/Two.xml", "B/Three.xml" })
        writeFile(user.getChildFile(path));
    // Done after the files are in place, because adding a file sets its folder's time to now. The
    // later write into A then moves that time by a whole minute, a step no coarse clock can
    // swallow.
    for (const auto& folder : { user.getChildFile("A"), user.getChildFile("B"), user })
        setAge(folder, 60);

    zeltvesk::test::LibraryTestRig rig;
    PresetManager first(rig.host, rig.parameters), second(rig.host, rig.parameters);
    first.rescanPresets();
    second.rescanPresets();
    ASSERT_EQ(first.entries.size(), second.entries.size());
    // The same address, not just equal content: both stores look into one list.
    EXPECT_EQ(&first.entries[0], &second.entries[0]);

    auto& index = LibraryIndex::shared();
    const auto listingA = index.list(user, "A");
    const auto listingB = index.list(user, "B");
    writeFile(user.getChildFile("A/Four.xml"));
    // Compares the handles and not the files behind them, so an equal handle means B was not
    // listed anew.
    EXPECT_EQ(index.list(user, "B"), listingB);
    EXPECT_NE(index.list(user, "A"), listingA);
    EXPECT_EQ(index.list(user, "A")->files.size(), 3u);

    second.rescanPresets();
    EXPECT_TRUE(second.loadPresetByName("Four", "A"));
    // The first store still works on the list of its last scan, where A holds One and Two. Its own
    // rescan brings the two stores together again.
    EXPECT_FALSE(first.loadPresetByName("Four", "A"));
    first.rescanPresets();
    EXPECT_EQ(&first.entries[0], &second.entries[0]);

    // A folder replaced by a new one is read again.
    user.getChildFile("B").deleteRecursively();
    writeFile(user.getChildFile("B/Five.xml"));
    // The new folder gets the same age as the old one had, so it cannot be told apart merely by a
    // recent time.
    setAge(user.getChildFile("B"), 60);
    first.rescanPresets();
    EXPECT_TRUE(first.loadPresetByName("Five", "B"));
    EXPECT_FALSE(first.loadPresetByName("Three", "B"));
}

TEST_F(LibraryIndexTest, AbandonedSaveTemporariesInUserFoldersAreRemovedAtTheNextScan)
{
    struct Case
    {
        juce::File file;
        int age;
        bool removed;
    };
    // Ages are in seconds: 660 is old enough for removal, 60 is not. The ending counts six
    // characters, so Ab12Cd fits and Ab12C does not, and XML matches in either case.
    const std::vector<Case> cases {
        { user.getChildFile(".Beat.xml.Ab12Cd"), 11 * 60, true },
        { user.getChildFile("Set/.Deep.XML.zz99ZZ"), 11 * 60, true },
        { user.getChildFile(".Saving.xml.Qw3rty"), 60, false },       // another save may still write it
        { user.getChildFile(".notes.txt.Ab12Cd"), 11 * 60, false },   // not a preset's
        { user.getChildFile(".Beat.xml.Ab12C"), 11 * 60, false },     // not the temporary pattern
        { factory.getChildFile(".Init.xml.Ab12Cd"), 11 * 60, false }, // never in a Factory folder
    };
    for (const auto& c : cases)
    {
        writeFile(c.file);
        setAge(c.file, c.age);
    }

    zeltvesk::test::LibraryTestRig rig;
    PresetManager store(rig.host, rig.parameters);
    store.rescanPresets();
    for (const auto& c : cases)
        EXPECT_EQ(c.file.existsAsFile(), ! c.removed) << c.file.getFullPathName();
    // The temporaries that stay on disk must not show up as presets either.
    EXPECT_EQ(store.entries.size(), 0u);
}
