#include "core/bindings/filesystem/SafeFileIO.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/ColorScheme.h"
#include "library/DataFolders.h"
#include "library/FactoryContentInstaller.h"
#include "library/FavoritesStore.h"
#include "library/LibraryFiles.h"
#include "library/PresetManager.h"
#include "tests/TestSupport.h"
#include "tests/library/LibraryTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const latin1Name = "Bossa \xe0 la carte.xml";

const juce::String themeText("<CorvaneZeltTheme version=\"1\"><Accent color=\"112233\"/></CorvaneZeltTheme>");
const juce::String presetText("<CorvaneZeltVesk version=\"1.0\"/>");

void writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(text));
}

// A file whose name is not valid UTF-8; JUCE cannot even delete it, so it removes itself.
struct RawNamedFile
{
    RawNamedFile(const juce::File& folder, const juce::String& text)
        : path(folder.getFullPathName().toStdString() + "/" + latin1Name)
    {
        folder.createDirectory();
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path;
        if (fd >= 0)
        {
            EXPECT_EQ(::write(fd, text.toRawUTF8(), text.getNumBytesAsUTF8()), (ssize_t) text.getNumBytesAsUTF8());
            ::close(fd);
        }
    }
    ~RawNamedFile() { ::unlink(path.c_str()); }
    bool exists() const { return ::access(path.c_str(), F_OK) == 0; }

    std::string path;
};

template <typename Entries>
std::vector<juce::String> namesOf(const Entries& entries)
{
    std::vector<juce::String> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

bool contains(const std::vector<juce::String>& names, const juce::String& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every file below folder with its text, read without following links.
std::map<juce::String, juce::String> snapshot(const juce::File& folder)
{
    std::map<juce::String, juce::String> files;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        files[entry.getFile().getRelativePathFrom(folder)] =
            entry.isDirectory() ? "<dir>" : entry.getFile().loadFileAsString();
    return files;
}

class HostileFilesTest : public ::testing::Test
{
protected:
    juce::File dataRoot = zeltvesk::test::useFreshDataRoot();
    const DataFolders& folders = DataFolders::getInstance();
    zeltvesk::test::ScopedTempFolder outside;
};
}

TEST_F(HostileFilesTest, NamesThatAreNotUtf8AreSkippedByStartUpScansAndPruning)
{
    const auto themes = dataRoot.getChildFile("Themes");
    std::vector<std::unique_ptr<RawNamedFile>> planted;
    for (const auto& folder :
         { folders.getUserPresetsFolder(), folders.getFactoryPresetsFolder(), folders.getUserMappingsFolder(),
           folders.getFactoryMappingsFolder(), themes.getChildFile("User"), themes.getChildFile("Factory"),
           folders.getUserPresetsFolder().getChildFile("Latin") })
        planted.push_back(std::make_unique<RawNamedFile>(folder, themeText));

    writeFile(folders.getUserPresetsFolder().getChildFile("Latin/Samba.xml"), presetText);
    writeFile(folders.getUserMappingsFolder().getChildFile("Kit.xml"), "<Mapping/>");
    writeFile(themes.getChildFile("User/Mine.xml"), themeText);

    // Creating the processor installs and prunes the factory sets, then scans every library.
    CorvaneZeltVeskProcessor processor;

    const auto presets = namesOf(processor.presetManager->entries);
    EXPECT_TRUE(contains(presets, "Samba"));
    EXPECT_GT(presets.size(), 100u);
    EXPECT_TRUE(contains(namesOf(processor.midiMappingManager->entries), "Kit"));
    EXPECT_TRUE(contains(namesOf(processor.getSharedSettings().themeList), "Mine"));

    for (const auto& file : planted)
        EXPECT_TRUE(file->exists()) << file->path;
}

// The first hangs JUCE's XML parser, the second makes it read past its buffer; the third is
// valid, but JUCE's parser loops on it.
TEST_F(HostileFilesTest, HostileThemesDoNotHangTheScan)
{
    const auto user = dataRoot.getChildFile("Themes/User");
    writeFile(user.getChildFile("Hang.xml"), "<M>&</;<??>>");
    writeFile(user.getChildFile("OverRead.xml"), "<M>&<L>&#xF;>");
    writeFile(user.getChildFile("Loop.xml"), "<CorvaneZeltTheme>x<?p?>y</CorvaneZeltTheme>");
    writeFile(user.getChildFile("Fine.xml"), themeText);

    EXPECT_TRUE(zeltvesk::test::finishesWithin(10000, [] {
        std::vector<ThemeEntry> list;
        ColorScheme::scanThemes(list);
        ::_exit(namesOf(list) == std::vector<juce::String> { "Dark", "Light", "Fine", "Loop" } ? 0 : 1);
    }));
}

// JUCE's parser loops on a processing instruction in content; the reader skips it, so the theme loads.
TEST_F(HostileFilesTest, ThemeWithProcessingInstructionDoesNotHangTheScan)
{
    writeFile(dataRoot.getChildFile("Themes/User/Loop.xml"), "<CorvaneZeltTheme>x<?p?>y</CorvaneZeltTheme>");
    writeFile(dataRoot.getChildFile("Themes/User/Fine.xml"), themeText);

    EXPECT_TRUE(zeltvesk::test::finishesWithin(10000, [] {
        std::vector<ThemeEntry> list;
        ColorScheme::scanThemes(list);
        ::_exit(namesOf(list) == std::vector<juce::String> { "Dark", "Light", "Fine", "Loop" } ? 0 : 1);
    }));
}

// Valid files an older version refused, one small fixture each, through the preset and theme stores.
TEST_F(HostileFilesTest, ValidFilesInAnyEncodingLoadThroughTheStores)
{
    enum class Encoding
    {
        utf8,
        utf16le,
        utf16be,
        latin1,
        windows1252
    };
    struct Case
    {
        const char* name;
        Encoding encoding;
        const char* prolog;
        const char* author;
        const char* inside = "";
        const char* epilog = "";
    };
    const Case cases[] = {
        { "UTF-16 LE with BOM", Encoding::utf16le, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
          "Zo\xc3\xab \xe2\x82\xac" },
        { "UTF-16 BE with BOM", Encoding::utf16be, "<?xml version=\"1.0\"?>", "Zo\xc3\xab \xe2\x82\xac" },
        { "ISO-8859-1 declared", Encoding::latin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Zo\xc3\xab" },
        { "DOCTYPE without subset", Encoding::utf8, "<!DOCTYPE Root>", "Zo\xc3\xab" },
        { "PI after the root", Encoding::utf8, "", "Zo\xc3\xab", "", "<?editor saved?>" },
        { "non-ASCII element name", Encoding::utf8, "", "Zo\xc3\xab",
          "<Notiz_f\xc3\xbcr_mich>x</Notiz_f\xc3\xbcr_mich>" },
        { "Windows-1252 undeclared", Encoding::windows1252, "", "\xe2\x80\x9cZo\xc3\xab\xe2\x80\x9d \xe2\x82\xac" },
    };

    const auto encode = [](const juce::String& text, Encoding encoding) {
        std::string bytes = encoding == Encoding::utf16le ? "\xff\xfe"
            : encoding == Encoding::utf16be               ? "\xfe\xff"
                                                          : "";
        if (encoding == Encoding::utf8)
            return bytes + text.toStdString();
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (encoding == Encoding::utf16le || encoding == Encoding::utf16be)
            {
                const char pair[2] = { (char) (c & 0xff), (char) (c >> 8) };
                bytes +=
                    encoding == Encoding::utf16le ? std::string { pair[0], pair[1] } : std::string { pair[1], pair[0] };
            }
            else if (encoding == Encoding::windows1252 && c == 0x20ac)
                bytes += '\x80';
            else if (encoding == Encoding::windows1252 && (c == 0x201c || c == 0x201d))
                bytes += c == 0x201c ? '\x93' : '\x94';
            else
                bytes += (char) c;
        }
        return bytes;
    };
    const auto document = [&](const Case& c, const juce::String& root, const juce::String& body) {
        const auto author = juce::String::fromUTF8(c.author);
        const auto prolog = juce::String::fromUTF8(c.prolog).replace("Root", root);
        return encode(prolog + "\n<" + root + " version=\"1.0\" author=\"" + author + "\">" + body
                          + juce::String::fromUTF8(c.inside) + "</" + root + ">\n" + c.epilog,
                      c.encoding);
    };
    const auto write = [](const juce::File& file, const std::string& bytes) {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
    };

    zeltvesk::test::LibraryTestRig rig;
    PresetManager presets(rig.host, rig.parameters);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto preset = folders.getUserPresetsFolder().getChildFile(juce::String(c.name) + ".xml");
        write(preset, document(c, "CorvaneZeltVesk", "<Description>Dry</Description>"));
        ASSERT_TRUE(presets.loadPresetFile(preset));
        EXPECT_EQ(presets.author, juce::String::fromUTF8(c.author));
        EXPECT_EQ(presets.description, "Dry");

        write(dataRoot.getChildFile("Themes/User").getChildFile(juce::String(c.name) + ".xml"),
              document(c, "CorvaneZeltTheme", "<Accent color=\"112233\"/>"));
        std::vector<ThemeEntry> list;
        ColorScheme::scanThemes(list);
        ColorScheme scheme;
        ASSERT_TRUE(ColorScheme::loadTheme(list, c.name, scheme));
        EXPECT_EQ(scheme.accent, juce::Colour(0xff112233));
    }
}

TEST_F(HostileFilesTest, LinksLeadingOutOfTheDataRootAreNotFollowed)
{
    const auto outsideTheme = outside.getFolder().getChildFile("theme.xml");
    writeFile(outsideTheme, themeText);
    writeFile(outside.getFolder().getChildFile("Presets/Away.xml"), presetText);
    const auto outsideFavorites = outside.getFolder().getChildFile("favorites.json");
    writeFile(outsideFavorites, R"({"version": 1, "favorites": ["Away"]})");

    const auto userThemes = dataRoot.getChildFile("Themes/User");
    userThemes.createDirectory();
    writeFile(userThemes.getChildFile("Inside.xml"), themeText);
    ASSERT_TRUE(outsideTheme.createSymbolicLink(userThemes.getChildFile("x.xml"), true));
    // A link that stays inside the data root is followed.
    ASSERT_TRUE(userThemes.getChildFile("Inside.xml").createSymbolicLink(userThemes.getChildFile("Alias.xml"), true));

    std::vector<ThemeEntry> list;
    ColorScheme::scanThemes(list);
    const auto themeNames = namesOf(list);
    EXPECT_FALSE(contains(themeNames, "x"));
    EXPECT_TRUE(contains(themeNames, "Inside"));
    EXPECT_TRUE(contains(themeNames, "Alias"));

    // A User root that is itself a link is followed, wherever it leads.
    folders.getUserPresetsFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE(outside.getFolder().getChildFile("Presets").createSymbolicLink(folders.getUserPresetsFolder(), true));
    const auto listed = LibraryFiles::listXmlFiles(folders.getUserPresetsFolder(), {});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0], folders.getUserPresetsFolder().getChildFile("Away.xml"));
    EXPECT_FALSE(LibraryFiles::staysInsideDataRoot(folders.getUserPresetsFolder().getChildFile("Away.xml")));

    const auto favorites = folders.getConfigFolder().getChildFile("favorites_presets.json");
    favorites.getParentDirectory().createDirectory();
    ASSERT_TRUE(outsideFavorites.createSymbolicLink(favorites, true));
    FavoritesStore store(favorites);
    EXPECT_TRUE(store.keys.empty());
    store.add("Mine");
    // The write replaces the link, never the file it points to.
    EXPECT_EQ(outsideFavorites.loadFileAsString(), R"({"version": 1, "favorites": ["Away"]})");
}

TEST_F(HostileFilesTest, FactoryInstallNeverWritesOrDeletesThroughALink)
{
    const auto target = outside.getFolder().getChildFile("Mine");
    writeFile(target.getChildFile("Keep.xml"), "<Mine/>");
    writeFile(target.getChildFile("Songs/Notes.txt"), "notes");
    writeFile(target.getChildFile("Songs/Deep/Old.xml"), "<Old/>");
    const auto before = snapshot(target);

    folders.getFactoryPresetsFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE(target.createSymbolicLink(folders.getFactoryPresetsFolder(), true));
    const auto config = folders.getConfigFolder();
    EXPECT_FALSE(FactoryContentInstaller::install(EmbeddedResourceTable::factoryPresets(),
                                                  folders.getFactoryPresetsFolder(), config.getChildFile(".v"),
                                                  config.getChildFile(".m")));
    EXPECT_EQ(snapshot(target), before);

    // The same when the link sits higher up: the Factory folder is real, but outside.
    folders.getFactoryPresetsFolder().deleteFile();
    const auto kits = dataRoot.getChildFile("KIT Mappings");
    ASSERT_TRUE(target.getParentDirectory().createSymbolicLink(kits, true));
    EXPECT_FALSE(FactoryContentInstaller::install(EmbeddedResourceTable::factoryMappings(), kits.getChildFile("Mine"),
                                                  config.getChildFile(".v"), config.getChildFile(".m")));
    EXPECT_EQ(snapshot(target), before);
    EXPECT_FALSE(config.getChildFile(".v").exists());
}

TEST_F(HostileFilesTest, FavoritesRefuseOddJsonAndSaveLargeSetsQuickly)
{
    const auto file = folders.getConfigFolder().getChildFile("favorites_presets.json");
    for (const std::string& text : { std::string(R"({"version": 1, "favorites": [-"299999999999999999"]})"),
                                     std::string(60000, '[') + std::string(60000, ']'),
                                     std::string("{\"version\": 1, \"favorites\": [\"a\", \"b\xf4\"]}") })
    {
        writeFile(file, {});
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        FavoritesStore store(file);
        EXPECT_TRUE(store.keys.empty()) << text.substr(0, 60);
    }

    file.deleteFile();
    FavoritesStore store(file);
    for (int i = 0; i < 20000; ++i)
        store.keys.insert("Category " + juce::String(i % 50) + "/Preset number " + juce::String(i));

    const auto start = std::chrono::steady_clock::now();
    store.save();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);

    FavoritesStore reread(file);
    EXPECT_EQ(reread.keys, store.keys);
}
