/*
 * Checks that files and folders are moved to the trash below XDG_DATA_HOME. The item goes into
 * "files", and a text record named after it goes into "info". A second item of the same name gets
 * a number, and on failure the item stays where it was. The tests share one trash, so what one
 * leaves there is visible to the next.
 */
#include "core/bindings/filesystem/TrashFolder.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace core::bindings::filesystem;

namespace
{
// Reads the variable on each call, so it follows a change of environment.
juce::File trashFolder()
{
    return juce::File(juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {})).getChildFile("Trash");
}
}

TEST(TrashFolder, KeepsWhatItMovesWithItsTrashInfo)
{
    zeltvesk::test::ScopedTempFolder temp;
    // This deletes the whole trash that XDG_DATA_HOME points to, so the tests need a data folder
    // of their own.
    trashFolder().deleteRecursively();

    const auto file = temp.getFolder().getChildFile("My Preset.xml");
    ASSERT_TRUE(file.replaceWithText("<Preset/>"));
    ASSERT_TRUE(moveToTrash(file));

    EXPECT_FALSE(file.exists());
    const auto trashed = trashFolder().getChildFile("files/My Preset.xml");
    EXPECT_EQ(trashed.loadFileAsString(), "<Preset/>");

    const auto info = trashFolder().getChildFile("info/My Preset.xml.trashinfo").loadFileAsString();
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath="));
    // The record stores the original path with the blank written as %20, while the trashed file
    // keeps its name as it was.
    EXPECT_TRUE(info.contains("Path=" + temp.getFolder().getFullPathName() + "/My%20Preset.xml\n"));
    // "20" is the start of the year.
    EXPECT_TRUE(info.contains("\nDeletionDate=20"));
}

TEST(TrashFolder, SecondItemOfTheSameNameGetsItsOwnPlace)
{
    zeltvesk::test::ScopedTempFolder temp;
    // The first round fills "Drums" and the second has to become "Drums 2". The contents "0" and
    // "1" show which is which.
    for (int i = 0; i < 2; ++i)
    {
        const auto folder = temp.getFolder().getChildFile("Drums");
        ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
        ASSERT_TRUE(folder.getChildFile("sub/k.xml").replaceWithText(juce::String(i)));
        ASSERT_TRUE(moveToTrash(folder));
        EXPECT_FALSE(folder.exists());
    }
    EXPECT_EQ(trashFolder().getChildFile("files/Drums/sub/k.xml").loadFileAsString(), "0");
    EXPECT_EQ(trashFolder().getChildFile("files/Drums 2/sub/k.xml").loadFileAsString(), "1");
    EXPECT_TRUE(trashFolder().getChildFile("info/Drums 2.trashinfo").existsAsFile());
}

TEST(TrashFolder, FailsCleanly)
{
    zeltvesk::test::ScopedTempFolder temp;
    EXPECT_FALSE(moveToTrash(temp.getFolder().getChildFile("missing.xml")));
    EXPECT_FALSE(moveToTrash(juce::File()));

    // A trash that can't be set up must leave the item where it is.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    const auto blocked = temp.getFolder().getChildFile("blocked");
    // "Trash" is made as a plain file here, so no folders can be created below it.
    ASSERT_TRUE(blocked.getChildFile("Trash").create());
    ::setenv("XDG_DATA_HOME", blocked.getFullPathName().toRawUTF8(), 1);
    const auto file = temp.getFolder().getChildFile("keep.xml");
    ASSERT_TRUE(file.replaceWithText("keep"));
    EXPECT_FALSE(moveToTrash(file));
    ::setenv("XDG_DATA_HOME", dataHome.toRawUTF8(), 1);
    EXPECT_EQ(file.loadFileAsString(), "keep");
}
