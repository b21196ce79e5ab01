/*
 * Checks how DataFolders picks its data root from the environment, keeps it for the life of an
 * instance and lays out folders below it. Tests reach a known state through useFreshDataRoot() or
 * ScopedEnv; the latter changes one variable and drops the settled root, so the next getInstance()
 * reads the environment again. The instance is shared by the whole process, so a variable changed
 * without a reset has no effect on it. ensureFolders() creates the folders, and also carries a
 * former "MIDI Mappings" folder over to "KIT Mappings".
 */
#include "library/DataFolders.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
juce::StringArray listTree(const juce::File& root)
{
    // Folders get a trailing "/" so that a comparison also tells a folder from a file of the same
    // name. The finished strings are sorted with case heeded, because directory iteration promises
    // no order.
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
        paths.add(entry.getFile().getRelativePathFrom(root) + (entry.isDirectory() ? "/" : ""));
    paths.sort(false);
    return paths;
}

// Sets an environment variable for the scope of a test and puts the old value back; the data
// root is settled again from the environment each time.
struct ScopedEnv
{
    ScopedEnv(const char* nameToSet, const juce::String& value)
        : name(nameToSet)
    {
        // Both assignments belong to the if, joined by the comma operator. The text is copied
        // because a later setenv() may overwrite what getenv() pointed to, and hadValue tells a
        // variable set to nothing from one that was not set.
        if (const char* old = std::getenv(name))
            previous = old, hadValue = true;
        ::setenv(name, value.toRawUTF8(), 1);
        DataFolders::resetForTesting();
    }
    ~ScopedEnv()
    {
        if (hadValue)
            ::setenv(name, previous.c_str(), 1);
        else
            ::unsetenv(name);
        DataFolders::resetForTesting();
    }
    // Only the pointer is kept, so the caller's string must outlive this object, as string
    // literals do.
    const char* name;
    std::string previous;
    bool hadValue = false;
};
}

TEST(DataFolders, RootFollowsTheEnvironment)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto xdg = zeltvesk::test::getProcessTempRoot().getChildFile("xdg");
    // Either variable counts only when it holds an absolute path. "relative/root" is passed over
    // and the root is built below XDG_DATA_HOME; "not/absolute" is passed over in turn and
    // ~/.local/share takes its place. An accepted ZELTVESK_DATA_ROOT is used as it stands, with no
    // folders appended.
    const struct
    {
        juce::String dataRoot, dataHome;
        juce::File expected;
    } cases[] = {
        { "/tmp/some/root", xdg.getFullPathName(), juce::File("/tmp/some/root") },
        { "relative/root", xdg.getFullPathName(), xdg.getChildFile("Corvane Audio/CorvaneZeltVesk") },
        { "", xdg.getFullPathName(), xdg.getChildFile("Corvane Audio/CorvaneZeltVesk") },
        { "", "not/absolute", home.getChildFile(".local/share/Corvane Audio/CorvaneZeltVesk") },
    };
    for (const auto& c : cases)
    {
        // Both variables must be in place before getInstance() runs, since the first use settles
        // the root from the pair.
        ScopedEnv root("ZELTVESK_DATA_ROOT", c.dataRoot);
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(DataFolders::getInstance().getRoot(), c.expected) << c.dataRoot << " | " << c.dataHome;
    }
}

// A host that changes its environment mid-session keeps listing and saving in one root.
TEST(DataFolders, RootIsSettledOnFirstUse)
{
    const auto first = zeltvesk::test::useFreshDataRoot();
    const char* const names[] { "ZELTVESK_DATA_ROOT", "XDG_DATA_HOME", "HOME" };
    std::vector<std::unique_ptr<ScopedEnv>> kept; // puts the environment back afterwards
    for (const auto* name : names)
        kept.push_back(std::make_unique<ScopedEnv>(name, juce::String(std::getenv(name))));
    // The ScopedEnv constructors dropped the settled root, so this call settles it again. Without
    // it the check after the loop would be the first use and would see the new variables.
    EXPECT_EQ(DataFolders::getInstance().getRoot(), first);

    const auto elsewhere = zeltvesk::test::getProcessTempRoot().getChildFile("elsewhere");
    // Plain setenv() leaves the instance alone, where a ScopedEnv would reset it and defeat the
    // check.
    for (const auto* name : names)
        ::setenv(name, elsewhere.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ(DataFolders::getInstance().getRoot(), first);
    EXPECT_EQ(DataFolders::getInstance().getUserPresetsFolder(), first.getChildFile("Presets/User"));

    DataFolders::resetForTesting();
    EXPECT_EQ(DataFolders::getInstance().getRoot(), elsewhere);
}

TEST(DataFolders, FreshDataRootGivesItsOwnInstance)
{
    const auto first = zeltvesk::test::useFreshDataRoot();
    // This reference is read again after the second root is in use, so a replaced instance has to
    // stay alive.
    auto& a = DataFolders::getInstance();
    EXPECT_EQ(a.getRoot(), first);

    const auto second = zeltvesk::test::useFreshDataRoot();
    auto& b = DataFolders::getInstance();
    EXPECT_EQ(b.getRoot(), second);
    EXPECT_EQ(a.getRoot(), first); // an instance keeps its root
    EXPECT_EQ(b.getConfigFolder(), second.getChildFile("Config"));
    EXPECT_EQ(b.getFactoryPresetsFolder(), second.getChildFile("Presets/Factory"));
    EXPECT_EQ(b.getUserPresetsFolder(), second.getChildFile("Presets/User"));
    EXPECT_EQ(b.getFactoryMappingsFolder(), second.getChildFile("KIT Mappings/Factory"));
    EXPECT_EQ(b.getUserMappingsFolder(), second.getChildFile("KIT Mappings/User"));
}

TEST(DataFolders, EnsureFoldersCreatesTheSevenFoldersOnce)
{
    // None of the parent folders "not/yet" exist either, so ensureFolders() has to create the
    // whole chain above its own folders.
    const auto root = zeltvesk::test::useFreshDataRoot().getChildFile("not/yet/there");
    ScopedEnv env("ZELTVESK_DATA_ROOT", root.getFullPathName());
    const auto& folders = DataFolders::getInstance();

    const auto config = folders.getConfigFolder();
    EXPECT_FALSE(root.exists()); // the getters alone create nothing

    folders.ensureFolders();
    const juce::StringArray expected { "Config/",  "KIT Mappings/",    "KIT Mappings/Factory/", "KIT Mappings/User/",
                                       "Presets/", "Presets/Factory/", "Presets/User/" };
    EXPECT_EQ(listTree(root), expected);

    ASSERT_TRUE(folders.getUserPresetsFolder().getChildFile("Mine.xml").replaceWithText("<Preset/>"));
    folders.ensureFolders();
    // The one extra entry is Mine.xml: a second call adds no folder and leaves user files alone.
    EXPECT_EQ(listTree(root).size(), expected.size() + 1);
    EXPECT_EQ(folders.getUserPresetsFolder().getChildFile("Mine.xml").loadFileAsString(), "<Preset/>");
    EXPECT_EQ(folders.getConfigFolder(), config);
}

// The move has to be decided before the new folders are created, because an existing "KIT
// Mappings" rules it out. Subfolders travel along, so "MIDI Mappings/User/Drums/Kit.xml" ends up
// as "KIT Mappings/User/Drums/Kit.xml", and the Factory folder that the former tree lacked is
// added afterwards.
TEST(DataFolders, FormerMappingFolderMovesOnlyWhenAloneAndAFolder)
{
    const auto root = zeltvesk::test::useFreshDataRoot();
    const auto& folders = DataFolders::getInstance();
    const auto former = root.getChildFile("MIDI Mappings");
    ASSERT_TRUE(former.getChildFile("User/Drums/Kit.xml").create());
    ASSERT_TRUE(former.getChildFile("User/Kit2.xml").replaceWithText("k2"));

    folders.ensureFolders();
    EXPECT_FALSE(former.exists());
    EXPECT_TRUE(folders.getUserMappingsFolder().getChildFile("Drums/Kit.xml").existsAsFile());
    EXPECT_EQ(folders.getUserMappingsFolder().getChildFile("Kit2.xml").loadFileAsString(), "k2");
    EXPECT_TRUE(folders.getFactoryMappingsFolder().isDirectory());
}

TEST(DataFolders, FormerMappingFolderStaysBesideANewOneOrWhenAFile)
{
    {
        const auto root = zeltvesk::test::useFreshDataRoot();
        ASSERT_TRUE(root.getChildFile("MIDI Mappings/User/Old.xml").create());
        // With both folders present nothing is merged: each file stays where it was, even though
        // the names Old.xml and New.xml would not clash.
        ASSERT_TRUE(root.getChildFile("KIT Mappings/User/New.xml").create());
        DataFolders::getInstance().ensureFolders();
        EXPECT_TRUE(root.getChildFile("MIDI Mappings/User/Old.xml").existsAsFile());
        EXPECT_TRUE(root.getChildFile("KIT Mappings/User/New.xml").existsAsFile());
        EXPECT_FALSE(root.getChildFile("KIT Mappings/User/Old.xml").exists());
    }
    {
        const auto root = zeltvesk::test::useFreshDataRoot();
        ASSERT_TRUE(root.getChildFile("MIDI Mappings").replaceWithText("a file"));
        DataFolders::getInstance().ensureFolders();
        EXPECT_EQ(root.getChildFile("MIDI Mappings").loadFileAsString(), "a file");
        EXPECT_TRUE(root.getChildFile("KIT Mappings/Factory").isDirectory());
    }
}

TEST(DataFolders, LegacyPresetRoot)
{
    EXPECT_EQ(DataFolders::getLegacyPresetRoot(), juce::File("/opt/Corvane Audio/CorvaneZeltVesk"));

    zeltvesk::test::ScopedTempFolder temp;
    DataFolders::setLegacyPresetRootForTesting(temp.getFolder());
    EXPECT_EQ(DataFolders::getLegacyPresetRoot(), temp.getFolder());
    // An empty File brings the default back. The override outlives the test otherwise, and would
    // point later tests at a temporary folder.
    DataFolders::setLegacyPresetRootForTesting({});
    EXPECT_EQ(DataFolders::getLegacyPresetRoot(), juce::File("/opt/Corvane Audio/CorvaneZeltVesk"));
}
