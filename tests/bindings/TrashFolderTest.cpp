/*
 * Runs moveToTrash and findVolumeTrash on real files and checks the resulting layout: the item
 * under files/ and its .trashinfo record under info/. Some tests go to the home trash, found
 * through XDG_DATA_HOME; others pass or mount a separate top directory, whose trash is named after
 * the user id. The helpers set up folders, links and modes, and expectTrashedInto does the shared
 * checking for the faked and the mounted volume. XDG_DATA_HOME has to name an absolute, writable
 * folder beforehand. The home trash is shared between tests, and two of them empty it before
 * moving anything into it.
 */
#include "core/bindings/filesystem/TrashFolder.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace core::bindings::filesystem;

namespace
{
juce::File trashFolder()
{
    // Read from the environment on each call, so the result follows a change of XDG_DATA_HOME made
    // during a test.
    return juce::File(juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {})).getChildFile("Trash");
}

const juce::String uid((juce::int64)::getuid());

// Uses lstat, so a symbolic link reports its own mode and not that of its target. A path that
// can't be examined gives 0, which fails the 0700 comparison in expectTrashedInto just as a wrong
// mode does.
juce::uint32 modeOf(const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::uint32) info.st_mode : 0u;
}

// A failed ASSERT here returns from this helper alone; the calling test records the failure and
// goes on.
void makeFolder(const juce::File& folder, ::mode_t mode)
{
    ASSERT_TRUE(folder.createDirectory());
    // chmod ignores the umask, so 0777 and the sticky bit in 01777 arrive exactly as asked, which
    // mere creation would not ensure.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), mode), 0);
}

void makeLink(const juce::File& target, const juce::File& link)
{
    ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}

// A trashed "Kick.xml" from top/Drums, found in the trash folder the case expects.
void expectTrashedInto(const juce::File& top, const juce::File& trash)
{
    EXPECT_FALSE(top.getChildFile("Drums/Kick.xml").exists());
    EXPECT_EQ(trash.getChildFile("files/Kick.xml").loadFileAsString(), "kick");
    const auto info = trash.getChildFile("info/Kick.xml.trashinfo").loadFileAsString();
    // The path is relative to the volume's top directory, so the record stays valid wherever the
    // volume is mounted next. "DeletionDate=20" accepts the years 2000 to 2099.
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=Drums/Kick.xml\nDeletionDate=20")) << info;
    // The empty name stands for the trash folder itself. All three folders must be private to the
    // user: the mask 0777 drops the file type and the sticky bit before the comparison with 0700.
    for (const auto* folder : { "", "files", "info" })
        EXPECT_EQ(modeOf(trash.getChildFile(folder)) & 0777u, 0700u) << folder;
}
}

TEST(TrashFolder, KeepsWhatItMovesWithItsTrashInfo)
{
    zeltvesk::test::ScopedTempFolder temp;
    // A leftover "My Preset.xml" would push the new item to a numbered name and break the exact
    // paths below.
    trashFolder().deleteRecursively();

    const auto file = temp.getFolder().getChildFile("My Preset.xml");
    ASSERT_TRUE(file.replaceWithText("<Preset/>"));
    ASSERT_TRUE(moveToTrash(file));

    EXPECT_FALSE(file.exists());
    const auto trashed = trashFolder().getChildFile("files/My Preset.xml");
    EXPECT_EQ(trashed.loadFileAsString(), "<Preset/>");

    const auto info = trashFolder().getChildFile("info/My Preset.xml.trashinfo").loadFileAsString();
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath="));
    // In the home trash the recorded path is absolute, with the space written as %20, while the
    // file under files/ keeps its plain name.
    EXPECT_TRUE(info.contains("Path=" + temp.getFolder().getFullPathName() + "/My%20Preset.xml\n"));
    EXPECT_TRUE(info.contains("\nDeletionDate=20"));
}

TEST(TrashFolder, SecondItemOfTheSameNameGetsItsOwnPlace)
{
    zeltvesk::test::ScopedTempFolder temp;
    for (int i = 0; i < 2; ++i)
    {
        const auto folder = temp.getFolder().getChildFile("Drums");
        ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
        // The loop index becomes the file's content, so the checks below can tell the two folders
        // apart: "0" belongs in "Drums", "1" in "Drums 2".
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
    // A plain file named Trash occupies the place where the folder would have to be made. The
    // previous XDG_DATA_HOME is put back as soon as the move has been tried.
    const auto blocked = temp.getFolder().getChildFile("blocked");
    ASSERT_TRUE(blocked.getChildFile("Trash").create());
    ::setenv("XDG_DATA_HOME", blocked.getFullPathName().toRawUTF8(), 1);
    const auto file = temp.getFolder().getChildFile("keep.xml");
    ASSERT_TRUE(file.replaceWithText("keep"));
    EXPECT_FALSE(moveToTrash(file));
    ::setenv("XDG_DATA_HOME", dataHome.toRawUTF8(), 1);
    EXPECT_EQ(file.loadFileAsString(), "keep");
}

// The top directory is handed in as the second argument, so each rule can be tried in an ordinary
// temporary folder without mounting anything.
TEST(TrashFolder, AnotherVolumeUsesItsOwnTrashByTheRulesOfItsTopDirectory)
{
    struct Case
    {
        const char* what;
        // Runs after Drums/Kick.xml has been created and before the move, on a fresh folder for
        // each case.
        std::function<void(const juce::File& top)> prepare;
        const char* expectedTrash; // relative to top; empty: the delete fails
    };
    const Case cases[] = {
        { "nothing there yet", [](const juce::File&) {}, ".Trash-$uid" },
        { "a sticky shared trash", [](const juce::File& top) { makeFolder(top.getChildFile(".Trash"), 01777); },
          ".Trash/$uid" },
        { "a shared trash without the sticky bit",
          [](const juce::File& top) { makeFolder(top.getChildFile(".Trash"), 0777); }, ".Trash-$uid" },
        { "a sticky shared trash reached through a link",
          [](const juce::File& top) {
              // The target has the right mode, so being a link is the one thing that rules this
              // shared trash out.
              makeFolder(top.getChildFile("elsewhere"), 01777);
              makeLink(top.getChildFile("elsewhere"), top.getChildFile(".Trash"));
          },
          ".Trash-$uid" },
        { "a sticky shared trash whose user folder is a file",
          [](const juce::File& top) {
              // The shared trash itself qualifies here; the obstacle sits one level down, and the
              // user's own trash must still be tried.
              makeFolder(top.getChildFile(".Trash"), 01777);
              ASSERT_TRUE(top.getChildFile(".Trash/" + uid).replaceWithText("x"));
          },
          ".Trash-$uid" },
        { "an existing own trash", [](const juce::File& top) { makeFolder(top.getChildFile(".Trash-" + uid), 0700); },
          ".Trash-$uid" },
        { "an own trash that is a file",
          [](const juce::File& top) { ASSERT_TRUE(top.getChildFile(".Trash-" + uid).replaceWithText("x")); }, "" },
        { "an own trash that is a link",
          [](const juce::File& top) {
              // Again the target would do by itself. Nothing comes after the own trash, so
              // refusing the link means the whole delete fails.
              makeFolder(top.getChildFile("elsewhere"), 0700);
              makeLink(top.getChildFile("elsewhere"), top.getChildFile(".Trash-" + uid));
          },
          "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        zeltvesk::test::ScopedTempFolder temp;
        const auto top = temp.getFolder();
        ASSERT_TRUE(top.getChildFile("Drums").createDirectory());
        ASSERT_TRUE(top.getChildFile("Drums/Kick.xml").replaceWithText("kick"));
        c.prepare(top);

        const juce::String expected(c.expectedTrash);
        // An empty expectation doubles as the expected return value false.
        EXPECT_EQ(moveToTrash(top.getChildFile("Drums/Kick.xml"), top), expected.isNotEmpty());
        if (expected.isEmpty())
        {
            EXPECT_EQ(top.getChildFile("Drums/Kick.xml").loadFileAsString(), "kick");
            EXPECT_EQ(findVolumeTrash(top), juce::File());
        }
        else
        {
            // The user id is known only at run time, so the table carries $uid as a placeholder:
            // for user 1000, ".Trash-$uid" becomes ".Trash-1000".
            const auto trash = top.getChildFile(expected.replace("$uid", uid));
            expectTrashedInto(top, trash);
            // Asked after the move, when the trash already exists: the lookup must settle on the
            // same folder again.
            EXPECT_EQ(findVolumeTrash(top), trash);
        }
    }
}

// A second file system mounted for the test; without the right to mount, the fake top
// directories above stand in for it.
TEST(TrashFolder, ItemOnASecondFileSystemGoesToThatVolumesTrash)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto volume = temp.getFolder().getChildFile("volume");
    ASSERT_TRUE(volume.createDirectory());
    // In a mount namespace of the test's own where it may have one, so no mount outlives it.
    if (::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    // Marking all mounts private beforehand keeps this one from spreading out of the new
    // namespace. Mounting needs privileges, so a refusal skips the test and doesn't fail it.
    if (::mount("zeltvesk-test", volume.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Declared after temp and therefore destroyed first: the volume is detached before the
    // temporary folder goes, also when an ASSERT leaves the test early.
    struct Unmount
    {
        juce::File folder;
        // MNT_DETACH takes the mount out of the tree at once, even if something still holds it
        // open.
        ~Unmount() { ::umount2(folder.getFullPathName().toRawUTF8(), MNT_DETACH); }
    } unmount { volume };

    trashFolder().deleteRecursively();
    const auto file = volume.getChildFile("Drums/Kick.xml");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("kick"));

    // No top directory is passed this time, so the volume has to be worked out from the file's own
    // location.
    ASSERT_TRUE(moveToTrash(file));
    expectTrashedInto(volume, volume.getChildFile(".Trash-" + uid));
    EXPECT_FALSE(trashFolder().getChildFile("files/Kick.xml").exists());

    // Beside it, an item on the home trash's file system still goes home.
    const auto local = temp.getFolder().getChildFile("Snare.xml");
    ASSERT_TRUE(local.replaceWithText("snare"));
    ASSERT_TRUE(moveToTrash(local));
    EXPECT_EQ(trashFolder().getChildFile("files/Snare.xml").loadFileAsString(), "snare");
}
