/*
 * Exercises a favorites set backed by a JSON file in a temporary folder, checking the keys held in
 * memory and what ends up on disk. The disk side is often read through a throwaway store built on
 * the same path, so such a check passes only if the change was written and parses again. Adds,
 * removes, toggles and renames write by themselves, while direct edits of the key set reach the
 * file through save(). Expected lists follow the set's case-sensitive order, with capitals before
 * small letters.
 */
#include "library/FavoritesStore.h"

#include "core/bindings/filesystem/SafeFileIO.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using zeltvesk::test::ScopedTempFolder;

// Comparing vectors checks the order of the keys as well as their presence.
std::vector<juce::String> asVector(const std::set<juce::String>& keys) { return { keys.begin(), keys.end() }; }

std::vector<juce::String> asVector(const juce::StringArray& keys) { return { keys.begin(), keys.end() }; }

class FavoritesStoreTest : public ::testing::Test
{
protected:
    ScopedTempFolder temp;
    // Must stay below temp, since members are initialised in declaration order. Only the path is
    // built here; neither the Config folder nor the file is created.
    juce::File file = temp.getFolder().getChildFile("Config").getChildFile("favorites_presets.json");

    // A failed ASSERT returns from this helper only; the test body goes on with the failure
    // recorded.
    void writeRaw(const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text));
    }
};

TEST_F(FavoritesStoreTest, LoadsIgnoringVersionAndDuplicatesAndSavesInJuceLayout)
{
    // The number 5 is kept as the key "5", and the second "b/x" collapses into the first.
    writeRaw(R"({"version": 2, "favorites": ["b/x", "A/x", "b/x", 5]})");
    FavoritesStore store(file);
    EXPECT_EQ(asVector(store.keys), (std::vector<juce::String> { "5", "A/x", "b/x" }));

    store.save();
    // Pins the exact bytes: CRLF line ends, two-space indents, no newline at the end, and version
    // 1 although 2 was loaded.
    EXPECT_EQ(file.loadFileAsString(),
              "{\r\n  \"version\": 1,\r\n  \"favorites\": [\r\n    \"5\",\r\n    \"A/x\",\r\n"
              "    \"b/x\"\r\n  ]\r\n}");

    // No save() follows, so each remove has to write the file itself.
    store.remove("5");
    store.remove("A/x");
    store.remove("b/x");
    EXPECT_EQ(file.loadFileAsString(), "{\r\n  \"version\": 1,\r\n  \"favorites\": []\r\n}");
}

TEST_F(FavoritesStoreTest, SurvivesARestartAndCreatesTheFolder)
{
    // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
    // and the "e" of "ell" is one.
    const juce::String awkward = juce::String::fromUTF8("Caf\xc3\xa9 \"Q\"\\/B\x07"
                                                        "ell\ttab");
    {
        FavoritesStore store(file);
        EXPECT_TRUE(store.keys.empty());
        // toggle returns the new state: true when it added the key, false below when it removed
        // it.
        EXPECT_TRUE(store.toggle("[Factory] Simple/Kind Words"));
        store.add(awkward);
        EXPECT_FALSE(store.toggle("[Factory] Simple/Kind Words"));
        store.add("Drums/kick");
    }

    // Valid JSON: UTF-8 kept as it is, BEL as \u0007 (JUCE 7 would write "\a").
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.contains(juce::String::fromUTF8("Caf\xc3\xa9")));
    EXPECT_TRUE(text.contains("\\u0007"));
    EXPECT_FALSE(text.contains("\\a"));
    EXPECT_TRUE(text.contains("\\t"));

    FavoritesStore reopened(file);
    EXPECT_EQ(asVector(reopened.keys), (std::vector<juce::String> { awkward, "Drums/kick" }));
    EXPECT_TRUE(reopened.contains("Drums/kick"));
    EXPECT_FALSE(reopened.contains("[Factory] Simple/Kind Words"));
}

TEST_F(FavoritesStoreTest, TwoStoresOnOneFileKeepEachOthersChanges)
{
    FavoritesStore first(file);
    // Both stores open before the file exists, so neither learns of the other's keys from its
    // constructor.
    FavoritesStore second(file);

    first.add("P/a");
    // Writing only this store's own keys would drop "P/a", so a write has to merge its change into
    // what the file holds now.
    second.add("P/b");
    first.add("P/c");
    EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "P/a", "P/b", "P/c" }));

    // A removal in one store does not come back through the other's next write.
    second.remove("P/a");
    first.add("P/d");
    EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "P/b", "P/c", "P/d" }));

    // Direct edits of the set followed by save() merge the same way (the browser prunes so).
    first.keys.erase("P/b");
    first.save();
    // The file holds "P/c" and "P/d" here, both added through the other store, and the rename
    // still reaches them. "P/b" must not return as "Q/b".
    second.renameEntry("P", "Q");
    EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "Q/c", "Q/d" }));
}

TEST_F(FavoritesStoreTest, UnreadableFilesReadAsEmptyAndStayUntilTheNextChange)
{
    // Cut-off JSON, plain text, an array at the top level, a string in place of the list, an
    // object without the list, and an empty file.
    const std::vector<juce::String> broken { "{\"favorites\": [\"a\",", "not json",
                                             "[\"a\", \"b\"]",          "{\"favorites\": \"a\"}",
                                             "{\"keys\": [\"a\"]}",     "" };
    for (const auto& text : broken)
    {
        SCOPED_TRACE(text);
        writeRaw(text);
        FavoritesStore store(file);
        EXPECT_TRUE(store.keys.empty());
        EXPECT_TRUE(store.getSortedKeys().isEmpty());
        // Matches no key, so nothing is written and the unreadable text survives. The add below
        // does change the set and replaces that text.
        store.renameEntry("a", "b");
        EXPECT_EQ(file.loadFileAsString(), text);

        store.add("x/y");
        EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "x/y" }));
    }

    // A folder in place of the file, or no file at all, is an empty set too.
    file.deleteFile();
    file.createDirectory();
    EXPECT_TRUE(FavoritesStore(file).keys.empty());
    EXPECT_TRUE(FavoritesStore(juce::File()).keys.empty());
}

TEST_F(FavoritesStoreTest, FailedWriteKeepsTheFileAndTheChangeInMemory)
{
    FavoritesStore store(file);
    store.add("A/x");
    const auto before = file.loadFileAsString();

    // Makes writes fail until the hook is cleared, so it surrounds just the one call under test.
    core::bindings::filesystem::setWriteFailureHookForTesting([](const juce::File&) { return true; });
    store.add("A/y");
    core::bindings::filesystem::setWriteFailureHookForTesting({});

    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_TRUE(store.contains("A/y"));

    // Nothing is edited in between: save() alone must carry the "A/y" left over from the failed
    // write.
    store.save();
    EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "A/x", "A/y" }));
}

// A rename on a full disk: the file keeps the old key until a later write, whatever that write
// changes itself, carries the new one.
TEST_F(FavoritesStoreTest, FailedWriteIsRetriedByTheNextWriteEvenOneThatChangesNothing)
{
    // Each of these would leave the file alone if nothing were pending; here they must still write
    // out the earlier rename.
    const std::pair<const char*, std::function<void(FavoritesStore&)>> laterWrites[] = {
        { "a rename matching no key", [](FavoritesStore& store) { store.renameKey("None", "Other"); } },
        { "a folder rename matching no key", [](FavoritesStore& store) { store.renameFolderKeys("None", "Other"); } },
        { "a folder delete matching no key", [](FavoritesStore& store) { store.removeFolderKeys("None"); } },
    };
    for (const auto& [what, write] : laterWrites)
    {
        SCOPED_TRACE(what);
        // Otherwise the "A/y" written by the previous case would be loaded into this one.
        file.deleteFile();
        FavoritesStore store(file);
        store.add("A/x");

        core::bindings::filesystem::setWriteFailureHookForTesting([](const juce::File&) { return true; });
        store.renameKey("A/x", "A/y");
        core::bindings::filesystem::setWriteFailureHookForTesting({});
        EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "A/x" }));

        write(store);
        EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "A/y" }));
    }
}

TEST_F(FavoritesStoreTest, FolderDeleteRemovesOnlyTheKeysUnderIt)
{
    // Only "A/x" and "A/B/y" lie under "A/". "A" is an item, "AB/z" merely shares a letter, and
    // "B/A/w" has its "A" further down.
    writeRaw(R"({"favorites":["A","A/x","A/B/y","AB/z","B/A/w"]})");
    FavoritesStore store(file);
    store.removeFolderKeys("A");
    EXPECT_EQ(asVector(FavoritesStore(file).keys), (std::vector<juce::String> { "A", "AB/z", "B/A/w" }));
    EXPECT_EQ(asVector(store.keys), asVector(FavoritesStore(file).keys));
}

TEST_F(FavoritesStoreTest, SortsForDisplayByNamePartIgnoringCase)
{
    FavoritesStore store(file);
    for (auto* key : { "Drums/kick", "[Factory] Simple/Alpha", "zeta", "z/b", "c/" })
        store.keys.insert(key);

    // Plain set order by whole key: "[" sorts between capitals and small letters, and "z/b" comes
    // before "zeta" because "/" is below "e".
    EXPECT_EQ(asVector(store.keys),
              (std::vector<juce::String> { "Drums/kick", "[Factory] Simple/Alpha", "c/", "z/b", "zeta" }));
    // "c/" has nothing after its slash, so its whole key is its name part.
    EXPECT_EQ(asVector(store.getSortedKeys()),
              (std::vector<juce::String> { "[Factory] Simple/Alpha", "z/b", "c/", "Drums/kick", "zeta" }));
}

TEST_F(FavoritesStoreTest, RenameEntryCarriesFolderAndItemKeys)
{
    struct Case
    {
        std::vector<juce::String> before;
        juce::String from, to;
        std::vector<juce::String> after;
    };
    // In order: a folder rename that spares "AB/z" and the lower-case "a/x", a rename onto an
    // existing key that leaves one copy, a nested folder, and an item outside any folder.
    const std::vector<Case> cases {
        { { "A/x", "A/sub/y", "AB/z", "a/x" }, "A", "B", { "AB/z", "B/sub/y", "B/x", "a/x" } },
        { { "A/x", "A/y" }, "A/x", "A/y", { "A/y" } },
        { { "Top/Mid/x", "Top/y" }, "Top/Mid", "Top/Low", { "Top/Low/x", "Top/y" } },
        { { "solo" }, "solo", "duo", { "duo" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from + " -> " + c.to);
        file.deleteFile();
        FavoritesStore store(file);
        // The set is filled directly, so save() is needed to put the starting keys on disk before
        // the rename.
        store.keys.insert(c.before.begin(), c.before.end());
        store.save();

        store.renameEntry(c.from, c.to);
        EXPECT_EQ(asVector(store.keys), c.after);
        EXPECT_EQ(asVector(FavoritesStore(file).keys), c.after);
    }
}

TEST_F(FavoritesStoreTest, FolderAndItemRenamesMoveOnlyTheirOwnKeys)
{
    // "A/B" is both an item and a folder here, which renameFolderKeys and renameKey must tell
    // apart.
    const std::vector<juce::String> before { "A/B", "A/B/x", "A/B/sub/y", "A/Bz", "A/b/x" };
    file.deleteFile();
    FavoritesStore folderStore(file);
    folderStore.keys.insert(before.begin(), before.end());
    folderStore.save();

    // The item "B" in folder "A" keeps its key when the folder "A/B" moves.
    folderStore.renameFolderKeys("A/B", "A/C");
    const std::vector<juce::String> afterFolder { "A/B", "A/Bz", "A/C/sub/y", "A/C/x", "A/b/x" };
    EXPECT_EQ(asVector(FavoritesStore(file).keys), afterFolder);

    // An item rename moves that one key, none under a folder of the same name.
    folderStore.renameFolderKeys("A/C", "A/B");
    folderStore.renameKey("A/B", "A/D");
    const std::vector<juce::String> afterItem { "A/B/sub/y", "A/B/x", "A/Bz", "A/D", "A/b/x" };
    EXPECT_EQ(asVector(FavoritesStore(file).keys), afterItem);
}

TEST_F(FavoritesStoreTest, RenameMatchingNoKeyWritesNothing)
{
    // Laid out differently from what a save produces, so even a rewrite of the same keys would
    // show up as changed text.
    const juce::String compact = R"({"favorites":["A/x","B/y"]})";
    writeRaw(compact);
    FavoritesStore store(file);

    store.renameEntry("C", "D");
    // The trailing slash keeps "A/" from matching the folder of "A/x".
    store.renameEntry("A/", "Z");
    EXPECT_EQ(file.loadFileAsString(), compact);
}
}
