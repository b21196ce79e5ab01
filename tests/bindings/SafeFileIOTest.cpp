/*
 * Exercises reading with a size cap, XML loading, atomic replacement and renaming against real
 * files in a temporary folder. The write tests look at more than the return value: after a failure
 * the old content must still be there, and the number of directory entries shows whether a
 * temporary file was left behind. Failures are provoked through an injected hook, through
 * impossible targets and through a lowered process file-size limit.
 */
#include "core/bindings/filesystem/SafeFileIO.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace core::bindings::filesystem;

namespace
{
// The write-failure hook outlives a single call, so the destructor clears it even when an ASSERT
// leaves a test early. folder is declared after temp because members are initialised in order and
// it is taken from temp.
struct SafeFileIOTest : ::testing::Test
{
    ~SafeFileIOTest() override { setWriteFailureHookForTesting({}); }

    zeltvesk::test::ScopedTempFolder temp;
    juce::File folder = temp.getFolder();
};

// Counts in two passes, visible entries and then names starting with a dot, so that a leftover
// hidden temporary file is seen and nothing dot-named is counted twice.
int countFilesIn(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
        + folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, ".*");
}
}

TEST_F(SafeFileIOTest, ReadsTextWithinTheCap)
{
    const auto file = folder.getChildFile("a.txt");
    ASSERT_TRUE(file.replaceWithText(juce::String::fromUTF8("h\xc3\xa9llo")));

    juce::String text;
    ASSERT_TRUE(readTextFile(file, text));
    EXPECT_EQ(text, juce::String::fromUTF8("h\xc3\xa9llo"));

    // The text is five characters but six bytes, so a cap of 3 is too small by either measure.
    EXPECT_FALSE(readTextFile(file, text, 3));
    EXPECT_FALSE(readTextFile(folder.getChildFile("missing.txt"), text));
    EXPECT_FALSE(readTextFile(folder, text));
}

TEST_F(SafeFileIOTest, RefusesDoctypeAndOversizedXml)
{
    EXPECT_NE(parseXmlText("<?xml version=\"1.0\"?><Root a=\"1\"/>"), nullptr);
    EXPECT_EQ(parseXmlText("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>"), nullptr);
    EXPECT_EQ(parseXmlText("<!doctype r><r/>"), nullptr);
    EXPECT_EQ(parseXmlText("plain text"), nullptr);
    EXPECT_EQ(parseXmlText("<Root a=\"1\""), nullptr);
    EXPECT_EQ(parseXmlText("<Root><a/>text"), nullptr);
    EXPECT_NE(parseXmlText("<Root/>\r\n<!-- trailing comment -->\r\n"), nullptr);
    EXPECT_EQ(parseXmlText("<Root><a></Root>"), nullptr);
    EXPECT_EQ(parseXmlText(""), nullptr);

    const auto big = folder.getChildFile("big.xml");
    // The document is well formed, so its size is the only ground for refusing it.
    juce::String body = "<Root>" + juce::String::repeatedString("x", 10 * 1024 * 1024) + "</Root>";
    ASSERT_TRUE(big.replaceWithText(body));
    EXPECT_EQ(readXmlFile(big), nullptr);

    const auto small = folder.getChildFile("small.xml");
    ASSERT_TRUE(small.replaceWithText("<Root v=\"2\"/>"));
    const auto xml = readXmlFile(small);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("v"), "2");
}

TEST_F(SafeFileIOTest, WritesAtomicallyAndLeavesNoTemporaryFile)
{
    const auto file = folder.getChildFile("out.txt");
    ASSERT_TRUE(writeTextAtomically(file, "first"));
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, \xa9
    // would swallow the "c" of "cond".
    ASSERT_TRUE(writeTextAtomically(file,
                                    juce::String::fromUTF8("s\xc3\xa9"
                                                           "cond")));

    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString(),
              juce::String::fromUTF8("s\xc3\xa9"
                                     "cond")); // UTF-8, no byte-order mark
    // Only out.txt remains after two writes, so neither left a temporary file.
    EXPECT_EQ(countFilesIn(folder), 1);

    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file-type bits. Replacing a file by renaming brings the new file's mode
    // along, so one created as 0600 would leave the target unreadable to others.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Zero bytes is a valid write that empties the file, not an error.
    ASSERT_TRUE(writeFileAtomically(file, "", 0));
    EXPECT_EQ(file.getSize(), 0);
}

TEST_F(SafeFileIOTest, FailedWriteLeavesTheOldFile)
{
    const auto file = folder.getChildFile("keep.txt");
    ASSERT_TRUE(writeTextAtomically(file, "old"));

    // The hook picks its victim by target, so the write to other.txt succeeds while it is still
    // installed. It holds its own copy of file.
    setWriteFailureHookForTesting([file](const juce::File& target) { return target == file; });
    EXPECT_FALSE(writeTextAtomically(file, "new"));
    EXPECT_TRUE(writeTextAtomically(folder.getChildFile("other.txt"), "other"));
    EXPECT_EQ(file.loadFileAsString(), "old");

    // With the hook cleared, the next two refusals come from the targets themselves: a missing
    // parent, which is not created, and an existing folder.
    setWriteFailureHookForTesting({});
    EXPECT_FALSE(writeTextAtomically(folder.getChildFile("no-such-folder").getChildFile("x.txt"), "x"));
    EXPECT_FALSE(writeTextAtomically(folder, "a folder is not replaced"));
    EXPECT_TRUE(folder.isDirectory());
    // The two entries are keep.txt and other.txt.
    EXPECT_EQ(countFilesIn(folder), 2);
}

// Past the file-size limit the kernel sends SIGXFSZ, which by default ends the process between
// the temporary file's creation and its removal.
TEST_F(SafeFileIOTest, WritePastTheFileSizeLimitFailsAndRemovesItsTemporaryFile)
{
    const auto file = folder.getChildFile("big.xml");
    ASSERT_TRUE(writeTextAtomically(file, "old"));
    // 65,536 bytes, sixteen times the 4096-byte limit set below, so the write cannot complete.
    const std::string bytes(64 * 1024, 'x');

    const bool survived = zeltvesk::test::finishesWithin(10000, [&] {
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered; the hard limit keeps the value just read.
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A write that reports success is the wrong outcome here, so it ends the process with
        // status 1.
        if (writeFileAtomically(file, bytes.data(), bytes.size()))
            ::_exit(1);
    });

    EXPECT_TRUE(survived);
    EXPECT_EQ(file.loadFileAsString(), "old");
    EXPECT_EQ(countFilesIn(folder), 1);
}

TEST_F(SafeFileIOTest, RenameNeverReplacesWhatIsThere)
{
    const auto source = folder.getChildFile("a.xml");
    const auto target = folder.getChildFile("b.xml");
    ASSERT_TRUE(source.replaceWithText("a"));
    ASSERT_TRUE(target.replaceWithText("b"));

    // Both files are read back, since a refused rename must leave source and target alike
    // untouched.
    EXPECT_FALSE(renameWithoutReplacing(source, target));
    EXPECT_EQ(source.loadFileAsString(), "a");
    EXPECT_EQ(target.loadFileAsString(), "b");

    // Folders move with their contents; a missing source or an empty path is refused.
    const auto sub = folder.getChildFile("sub");
    // create() also makes the missing parent, so sub comes into being here.
    ASSERT_TRUE(sub.getChildFile("x.xml").create());
    EXPECT_TRUE(renameWithoutReplacing(sub, folder.getChildFile("moved")));
    EXPECT_TRUE(folder.getChildFile("moved/x.xml").existsAsFile());
    // sub was moved away above and "again" is unused, so the missing source is what refuses this.
    EXPECT_FALSE(renameWithoutReplacing(sub, folder.getChildFile("again")));
    EXPECT_FALSE(renameWithoutReplacing(juce::File(), target));

    // The same source that was refused before moves once the target name is free.
    EXPECT_TRUE(renameWithoutReplacing(source, folder.getChildFile("c.xml")));
    EXPECT_FALSE(source.exists());
    EXPECT_EQ(folder.getChildFile("c.xml").loadFileAsString(), "a");
}
