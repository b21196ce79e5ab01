/*
 * Checks the installer that unpacks an embedded resource table into a folder tree, removes stale
 * XML there, and records the result in a manifest and a version marker. The first fixture uses a
 * small table built here, so single writes can be counted or made to fail through a global hook in
 * the file layer; the second installs the real preset, mapping and theme tables and checks their
 * sizes. Both point the process at a fresh data root first. The marker is written last, so its
 * presence stands for a finished install.
 */
#include "library/FactoryContentInstaller.h"
#include "core/bindings/filesystem/SafeFileIO.h"
#include "library/DataFolders.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unistd.h>

namespace fs = core::bindings::filesystem;

namespace
{
// A small set laid out like a generated resource table.
const char* const sourceNames[] = {
    "[Factory] A__One.xml",        "[Factory] A__Two.xml",   "[Factory] A__Three.xml",
    "[Factory] B__Deep__Four.xml", "[Factory] Init.xml",     "notes.txt",
    "[Factory] A__Gone.xml",       "__ __Lead.XML",          "[Factory] B__Five.xml",
    "[Factory] B__Six.xml",        "[Factory] C__Seven.xml", "[Factory] C__Eight.xml",
    "[Factory] C__Nine.xml",
};
// Paired with sourceNames by index: r5 is notes.txt and r6 is A__Gone.xml. Adding or moving an
// entry also means adjusting the loop bound and the skipped index in lookup, the count in
// smallSet, the expected manifest and the write counts in the tests.
const char* const resourceNames[] = { "r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12" };

// Plays the part of a generated resource getter: an unknown or null name gives a null pointer and
// size 0, which is how r6 comes to have no bytes. The map is static, so returned pointers stay
// valid for the whole process.
const char* lookup(const char* name, int& size)
{
    static const std::map<std::string, std::string> data = [] {
        std::map<std::string, std::string> d;
        for (int i = 0; i < 13; ++i)
            if (i != 6) // "Gone" has no bytes
                d[resourceNames[i]] = "<Item n=\"" + std::to_string(i) + "\"/>\r\n";
        return d;
    }();
    const auto found = name != nullptr ? data.find(name) : data.end();
    if (found == data.end())
    {
        size = 0;
        return nullptr;
    }
    size = (int) found->second.size();
    return found->second.data();
}

const EmbeddedResourceTable smallSet { 13, resourceNames, sourceNames, lookup };

// Follows table order, with CR LF between lines and none at the end. notes.txt is left out because
// it is not XML, while Gone.xml is listed although it has no bytes. "__ __Lead.XML" splits into an
// empty piece, a blank one and "Lead.XML", and only the last remains in the path.
const char* const expectedManifest = "[Factory] A/One.xml\r\n[Factory] A/Two.xml\r\n[Factory] A/Three.xml\r\n"
                                     "[Factory] B/Deep/Four.xml\r\n[Factory] Init.xml\r\n[Factory] A/Gone.xml\r\n"
                                     "Lead.XML\r\n[Factory] B/Five.xml\r\n[Factory] B/Six.xml\r\n"
                                     "[Factory] C/Seven.xml\r\n[Factory] C/Eight.xml\r\n[Factory] C/Nine.xml";

// The members are initialised in the order they are declared, so root must stay first: the three
// paths below derive from it.
struct FactoryContentInstallerTest : ::testing::Test
{
    // The hook is global and the tests' hooks capture local variables by reference. Clearing it
    // here covers a test that a failed ASSERT ends early, before its own reset.
    ~FactoryContentInstallerTest() override { fs::setWriteFailureHookForTesting({}); }

    // True means that a full install took place. False covers two outcomes, a marker that is
    // already current and a failed write, so tests tell them apart by the files and the marker.
    bool install() { return FactoryContentInstaller::install(smallSet, target, marker, manifest); }

    juce::File root = zeltvesk::test::useFreshDataRoot();
    juce::File target = root.getChildFile("Presets/Factory");
    juce::File marker = root.getChildFile("Config/.factory_presets_version");
    juce::File manifest = root.getChildFile("Config/.factory_presets_manifest");
};

// Searches recursively and follows links to folders. Both spellings of the extension are given so
// that Lead.XML is counted too.
juce::StringArray xmlFilesBelow(const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*.xml;*.XML", juce::File::findFiles))
        paths.add(entry.getFile().getRelativePathFrom(folder));
    paths.sort(false);
    return paths;
}
}

TEST(FactoryContentInstallerSplit, SplitsAtEveryDoubleUnderscore)
{
    // Pairs are taken from the left, so "a___b" leaves its third underscore with the second piece.
    // Empty pieces are kept at this stage, four underscores give one between two names, and an
    // empty name still gives one piece; dropping blank pieces is left to the install.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "[Factory] Init.xml", { "[Factory] Init.xml" } },
        { "[Factory] Complex__A Boom.xml", { "[Factory] Complex", "A Boom.xml" } },
        { "[Factory] Hardware__Roland__TR-909.xml", { "[Factory] Hardware", "Roland", "TR-909.xml" } },
        { "__x.xml", { "", "x.xml" } },
        { "a____b", { "a", "", "b" } },
        { "a___b", { "a", "_b" } },
        { "a__", { "a", "" } },
        { "", { "" } },
    };
    for (const auto& [name, pieces] : cases)
        EXPECT_EQ(FactoryContentInstaller::splitSourceFileName(name), pieces) << name;
}

TEST_F(FactoryContentInstallerTest, WritesTheSetManifestAndMarker)
{
    // Gone.xml belongs to the set but has no bytes. An older copy must therefore survive both
    // steps: it is not stale, and there is nothing to overwrite it with.
    ASSERT_TRUE(target.getChildFile("[Factory] A").createDirectory());
    ASSERT_TRUE(target.getChildFile("[Factory] A/Gone.xml").replaceWithText("kept: no bytes to replace it"));

    ASSERT_TRUE(install());

    EXPECT_EQ(target.getChildFile("[Factory] B/Deep/Four.xml").loadFileAsString(), "<Item n=\"3\"/>\r\n");
    EXPECT_EQ(target.getChildFile("[Factory] Init.xml").loadFileAsString(), "<Item n=\"4\"/>\r\n");
    EXPECT_EQ(target.getChildFile("Lead.XML").loadFileAsString(), "<Item n=\"7\"/>\r\n");
    EXPECT_EQ(target.getChildFile("[Factory] A/Gone.xml").loadFileAsString(), "kept: no bytes to replace it");
    EXPECT_FALSE(target.getChildFile("notes.txt").exists());
    // Eleven files written from the table plus the Gone.xml placed above.
    EXPECT_EQ(xmlFilesBelow(target).size(), 12);

    EXPECT_EQ(manifest.loadFileAsString(), expectedManifest);
    EXPECT_EQ(marker.loadFileAsString(), "1.0");
}

// JUCE's lock file stays on disk after the install; it belongs in the runtime folder, not in the
// user's data.
TEST_F(FactoryContentInstallerTest, LockFileGoesToTheRuntimeFolderWhereThereIsOne)
{
    zeltvesk::test::ScopedTempFolder runtime;
    const auto saved = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    // The order matters because lock files stay on disk: running the case without a runtime folder
    // first would leave one in Config, and the check that none exists there would then fail.
    for (const bool hasRuntime : { true, false })
    {
        SCOPED_TRACE(hasRuntime);
        // The first pass leaves a current marker, which would make the second install return false
        // without doing anything.
        marker.deleteFile();
        if (hasRuntime)
            ::setenv("XDG_RUNTIME_DIR", runtime.getFolder().getFullPathName().toRawUTF8(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");

        ASSERT_TRUE(install());
        const juce::File lock(FactoryContentInstaller::installLockPath(marker.getParentDirectory()));
        EXPECT_TRUE(lock.existsAsFile());
        EXPECT_EQ(lock.isAChildOf(runtime.getFolder()), hasRuntime);
        EXPECT_EQ(root.getChildFile("Config/.factory_install.lock").exists(), ! hasRuntime);
    }
    ::setenv("XDG_RUNTIME_DIR", saved.toRawUTF8(), 1);
    // A variable that was not set reads back as an empty string, so it has to be removed again
    // instead of being left set to nothing.
    if (saved.isEmpty())
        ::unsetenv("XDG_RUNTIME_DIR");

    // Two data roots never share a lock.
    EXPECT_NE(FactoryContentInstaller::installLockPath(root.getChildFile("Config")),
              FactoryContentInstaller::installLockPath(root.getChildFile("Other/Config")));
}

TEST_F(FactoryContentInstallerTest, MarkerDecidesWhetherToInstall)
{
    // The marker is compared as text after trimming white space, not as a number: "1.00" does not
    // equal "1.0", and a higher version such as "2.0" leads to a reinstall as well.
    const std::pair<const char*, bool> cases[] = {
        { "1.0", false }, { "1.0\n", false }, { " 1.0\r\n", false }, { "1.00", true }, { "2.0", true }, { "", true },
    };
    ASSERT_TRUE(marker.getParentDirectory().createDirectory());
    const auto edited = target.getChildFile("[Factory] A/One.xml");
    for (const auto& [text, installs] : cases)
    {
        // Set up anew in each pass, since a pass that installs overwrites the edited file and
        // rewrites the marker.
        ASSERT_TRUE(edited.getParentDirectory().createDirectory());
        ASSERT_TRUE(edited.replaceWithText("edited by the user"));
        ASSERT_TRUE(marker.replaceWithText(text));

        int writes = 0;
        // Returning false lets the write go ahead, so this hook only counts.
        fs::setWriteFailureHookForTesting([&writes](const juce::File&) {
            ++writes;
            return false;
        });
        EXPECT_EQ(install(), installs) << text;
        fs::setWriteFailureHookForTesting({});

        EXPECT_EQ(writes, installs ? 13 : 0) << text; // eleven files, manifest, marker
        EXPECT_EQ(edited.loadFileAsString(), installs ? "<Item n=\"0\"/>\r\n" : "edited by the user") << text;
    }
}

TEST_F(FactoryContentInstallerTest, PrunesStaleXmlAndEmptiedFolders)
{
    const auto userFolder = root.getChildFile("Presets/User/Mine");
    ASSERT_TRUE(userFolder.getChildFile("Keep.xml").create());
    // Stale XML is found whatever the case of its extension, but names are matched to the set with
    // case: "one.xml" is stale beside "One.xml". The test thus needs a file system that keeps the
    // two apart.
    ASSERT_TRUE(target.getChildFile("[Factory] A/Stray.xml").create());
    ASSERT_TRUE(target.getChildFile("[Factory] A/UPPER.XML").create());
    ASSERT_TRUE(target.getChildFile("[Factory] A/one.xml").create()); // the set has "One.xml"
    ASSERT_TRUE(target.getChildFile("[Factory] A/readme.txt").create());
    // A folder left without XML is removed with whatever else it holds, so only.txt goes along
    // with Old, while readme.txt above stays because its folder still has files of the set. Older
    // shows that this also reaches a parent whose only subfolder was emptied.
    ASSERT_TRUE(target.getChildFile("Old/only.txt").create());
    ASSERT_TRUE(target.getChildFile("Older/Empty/x.xml").create());
    ASSERT_TRUE(target.getChildFile("Linked").createDirectory());
    // Both links lead to a folder with an XML file. Following the first would delete Keep.xml as
    // stale; following the second would make Linked look as if it still held XML and keep it. The
    // first link stays because its own folder does.
    ASSERT_EQ(::symlink(userFolder.getFullPathName().toRawUTF8(),
                        target.getChildFile("[Factory] A/to-user").getFullPathName().toRawUTF8()),
              0);
    ASSERT_EQ(::symlink(userFolder.getFullPathName().toRawUTF8(),
                        target.getChildFile("Linked/to-user").getFullPathName().toRawUTF8()),
              0);

    ASSERT_TRUE(install());

    EXPECT_FALSE(target.getChildFile("[Factory] A/Stray.xml").exists());
    EXPECT_FALSE(target.getChildFile("[Factory] A/UPPER.XML").exists());
    EXPECT_FALSE(target.getChildFile("[Factory] A/one.xml").exists());
    EXPECT_TRUE(target.getChildFile("[Factory] A/One.xml").existsAsFile());
    EXPECT_TRUE(target.getChildFile("[Factory] A/readme.txt").existsAsFile());
    EXPECT_FALSE(target.getChildFile("Old").exists());
    EXPECT_FALSE(target.getChildFile("Older").exists());
    EXPECT_FALSE(target.getChildFile("Linked").exists());
    EXPECT_TRUE(target.getChildFile("[Factory] A/to-user").isSymbolicLink());

    // The links were never followed: the user's folder is as it was.
    EXPECT_TRUE(userFolder.getChildFile("Keep.xml").existsAsFile());
    // Eleven files come from the set, as Gone.xml has no bytes and was not placed beforehand. The
    // twelfth is Keep.xml, which this search reaches through the to-user link.
    EXPECT_EQ(xmlFilesBelow(target).size(), 12);
}

// A failed write stops the remaining files but not the clean-up or the manifest: Stale.xml is gone
// and the manifest lists the full set, Nine.xml included. Only the missing marker tells the next
// start to install again.
TEST_F(FactoryContentInstallerTest, FailedTenthWriteLeavesTheMarkerUnwrittenAndRetries)
{
    ASSERT_TRUE(target.getChildFile("[Factory] C/Stale.xml").create());

    int writes = 0;
    juce::StringArray attempted;
    fs::setWriteFailureHookForTesting([&](const juce::File& file) {
        attempted.add(file.getFileName());
        // Returning true makes that write fail. Since notes.txt and Gone.xml are never written,
        // the tenth attempt is table index 11, Eight.xml. The count then moves past 10, which lets
        // the manifest write succeed.
        return ++writes == 10;
    });
    EXPECT_FALSE(install());
    fs::setWriteFailureHookForTesting({});

    // Ten file writes tried (the tenth failed), none after it; then the manifest, no marker.
    EXPECT_EQ(attempted.size(), 11);
    EXPECT_EQ(attempted[9], "Eight.xml");
    EXPECT_EQ(attempted[10], ".factory_presets_manifest");
    EXPECT_TRUE(target.getChildFile("[Factory] C/Seven.xml").existsAsFile());
    EXPECT_FALSE(target.getChildFile("[Factory] C/Eight.xml").exists());
    EXPECT_FALSE(target.getChildFile("[Factory] C/Nine.xml").exists());
    EXPECT_FALSE(target.getChildFile("[Factory] C/Stale.xml").exists());
    EXPECT_EQ(manifest.loadFileAsString(), expectedManifest);
    EXPECT_FALSE(marker.exists());

    EXPECT_TRUE(install());
    EXPECT_TRUE(target.getChildFile("[Factory] C/Nine.xml").existsAsFile());
    EXPECT_EQ(marker.loadFileAsString(), "1.0");
}

namespace
{
// Counts files of any kind, so a stray file that is not XML would also upset the expected totals.
int countFiles(const juce::File& folder, bool recursive)
{
    return (int) folder.findChildFiles(juce::File::findFiles, recursive, "*").size();
}

struct FactorySetsTest : ::testing::Test
{
    FactorySetsTest() { folders.ensureFolders(); }

    bool install(const EmbeddedResourceTable& table, const juce::File& target, const char* markerName,
                 const char* manifestName)
    {
        const auto config = folders.getConfigFolder();
        return FactoryContentInstaller::install(table, target, config.getChildFile(markerName),
                                                config.getChildFile(manifestName));
    }

    // Declared before folders so that the data root is switched before the DataFolders instance is
    // fetched, and both are ready when the constructor creates the folders.
    juce::File root = zeltvesk::test::useFreshDataRoot();
    DataFolders& folders = DataFolders::getInstance();
};
}

TEST_F(FactorySetsTest, PresetsInstallIntoTheirFolders)
{
    // Ends the test before anything is written if the shared DataFolders instance points at a
    // different root.
    ASSERT_EQ(folders.getRoot(), root);
    const auto target = folders.getFactoryPresetsFolder();
    ASSERT_TRUE(install(EmbeddedResourceTable::factoryPresets(), target, ".factory_presets_version",
                        ".factory_presets_manifest"));

    EXPECT_TRUE(target.getChildFile("[Factory] Init.xml").existsAsFile());
    EXPECT_EQ(countFiles(target, false), 1);
    EXPECT_EQ(countFiles(target.getChildFile("[Factory] Complex"), false), 81);
    EXPECT_EQ(countFiles(target.getChildFile("[Factory] Euclidean"), false), 77);
    EXPECT_EQ(countFiles(target.getChildFile("[Factory] Simple"), false), 17);
    EXPECT_EQ(countFiles(target.getChildFile("[Factory] Tutorial Presets"), false), 23);
    // The top-level file and the four folders add up: 1 + 81 + 77 + 17 + 23 = 199, so no file lies
    // in any other folder.
    EXPECT_EQ(countFiles(target, true), 199);

    const auto manifest = folders.getConfigFolder().getChildFile(".factory_presets_manifest").loadFileAsString();
    const auto lines = juce::StringArray::fromLines(manifest);
    ASSERT_EQ(lines.size(), 199);
    EXPECT_EQ(lines[0], "[Factory] Complex/A Boom.xml");
    EXPECT_EQ(manifest.upToFirstOccurrenceOf("\r\n", false, false), lines[0]);
    // The drop in length after removing a character is how often it occurs; 199 lines need 198
    // separators.
    EXPECT_EQ(manifest.length() - manifest.removeCharacters("\n").length(), 198); // CR LF between lines only
    EXPECT_EQ(manifest.length() - manifest.removeCharacters("\r").length(), 198);
    EXPECT_FALSE(manifest.endsWith("\n"));
    EXPECT_EQ(folders.getConfigFolder().getChildFile(".factory_presets_version").loadFileAsString(), "1.0");

    // Each installed file holds the bytes of its resource.
    const auto table = EmbeddedResourceTable::factoryPresets();
    for (int i = 0; i < table.count; ++i)
    {
        int size = 0;
        const char* data = table.getNamedResource(table.resourceNames[i], size);
        juce::MemoryBlock onDisk;
        // Rebuilds the installed path from the source name: "[Factory] Complex__A Boom.xml"
        // becomes "[Factory] Complex/A Boom.xml".
        const auto relative =
            FactoryContentInstaller::splitSourceFileName(table.sourceFileNames[i]).joinIntoString("/");
        ASSERT_TRUE(target.getChildFile(relative).loadFileAsData(onDisk)) << relative;
        // Comparing raw bytes would also reveal a changed line ending, which a text comparison
        // might hide.
        EXPECT_EQ(onDisk, juce::MemoryBlock(data, (size_t) size)) << relative;
    }

    // A second start only reads the marker.
    int writes = 0;
    // Returning true would block a write as well as count it. The false result below could also
    // come from such a failure, so it is the count of 0 that proves the marker alone ended the
    // call.
    fs::setWriteFailureHookForTesting([&writes](const juce::File&) {
        ++writes;
        return true;
    });
    EXPECT_FALSE(install(table, target, ".factory_presets_version", ".factory_presets_manifest"));
    fs::setWriteFailureHookForTesting({});
    EXPECT_EQ(writes, 0);
}

TEST_F(FactorySetsTest, KitMappingsAndThemesInstallIntoTheirFolders)
{
    const auto mappings = folders.getFactoryMappingsFolder();
    ASSERT_TRUE(install(EmbeddedResourceTable::factoryMappings(), mappings, ".factory_midi_mappings_version",
                        ".factory_midi_mappings_manifest"));
    // Counted recursively because mappings sit one level deeper, in folders such as Roland. The
    // three groups make up the total: 88 + 24 + 2 = 114.
    EXPECT_EQ(countFiles(mappings, true), 114);
    EXPECT_EQ(countFiles(mappings.getChildFile("[Factory] Software"), true), 88);
    EXPECT_EQ(countFiles(mappings.getChildFile("[Factory] Hardware"), true), 24);
    EXPECT_EQ(countFiles(mappings.getChildFile("[Factory] General MIDI"), true), 2);
    EXPECT_TRUE(mappings.getChildFile("[Factory] Hardware/Roland/TR-909.xml").existsAsFile());

    const auto themes = root.getChildFile("Themes/Factory");
    ASSERT_TRUE(
        install(EmbeddedResourceTable::factoryThemes(), themes, ".factory_themes_version", ".factory_themes_manifest"));
    EXPECT_EQ(countFiles(themes, false), 36);
    EXPECT_TRUE(themes.getChildFile("Dark (built-in).xml").existsAsFile());
    // The manifest has as many lines as there are theme files, and with no line end after the last
    // one the split gives no extra empty entry.
    EXPECT_EQ(juce::StringArray::fromLines(
                  folders.getConfigFolder().getChildFile(".factory_themes_manifest").loadFileAsString())
                  .size(),
              36);
}
