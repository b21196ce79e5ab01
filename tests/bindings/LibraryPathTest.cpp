/*
 * Pins down which names and relative paths may reach the library folder on disk. A name check
 * comes first, then resolution of slash-separated paths below a root, then the stricter resolution
 * used for writing. Refusal is signalled by an empty juce::File, so the tests compare against
 * juce::File() and use no log or error code. The link tests build real symbolic links in a
 * temporary folder, since a link's target cannot be judged from the path text.
 */
#include "core/bindings/filesystem/LibraryPath.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace core::bindings::filesystem;

TEST(LibraryPath, PlainNames)
{
    // Near misses sit beside the refused names: "~" fails but "~root" passes, and ".." fails but
    // "a..b" passes. Dots and tildes therefore count only as the whole name, while a separator or
    // control character fails anywhere in it.
    const std::pair<const char*, bool> cases[] = {
        { "Init.xml", true },   { "[Factory] Complex", true },
        { "a..b", true },       { "x~", true },
        { "", false },          { ".", false },
        { "..", false },        { "~", false },
        { "~root", true },      { "a/b", false },
        { "a\\b", false },      { "a\nb", false },
        { "tab\there", false }, { "del\x7f", false },
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(isPlainName(name), plain) << name;
}

TEST(LibraryPath, ResolvesPlainSegmentsUnderRoot)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto root = temp.getFolder();

    EXPECT_EQ(resolveLibraryPath(root, "Init.xml"), root.getChildFile("Init.xml"));
    EXPECT_EQ(resolveLibraryPath(root, "a/b/name.xml"),
              root.getChildFile("a").getChildFile("b").getChildFile("name.xml"));
}

TEST(LibraryPath, RefusesEscapes)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto root = temp.getFolder();

    // Paths are refused, not normalised: "a/./b" would stay below the root, yet it fails on its
    // "." segment. "a//b" and "a/" fail for their empty segments.
    for (const char* path : { "", "~", "~/x.xml", "..", "../x.xml", "a/../..", "a/./b", "/etc", "/etc/passwd", "a//b",
                              "a/", "a\\..\\b", "a/b\\c.xml", "name\r.xml" })
        EXPECT_EQ(resolveLibraryPath(root, path), juce::File()) << path;

    EXPECT_EQ(resolveLibraryPath(juce::File(), "a.xml"), juce::File());
}

TEST(LibraryPath, SymbolicLinksMustStayInsideRoot)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto root = temp.getFolder().getChildFile("root");
    const auto outside = temp.getFolder().getChildFile("outside");
    root.getChildFile("inner").createDirectory();
    outside.createDirectory();

    // symlink takes the target first and the link's own path second. Creation is asserted because
    // without the link "out" would be an ordinary unused name.
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), root.getChildFile("out").getFullPathName().toRawUTF8()),
              0);
    ASSERT_EQ(::symlink(root.getChildFile("inner").getFullPathName().toRawUTF8(),
                        root.getChildFile("in").getFullPathName().toRawUTF8()),
              0);
    // symlink does not need its target to exist, so this succeeds and leaves a link that leads
    // nowhere.
    ASSERT_EQ(::symlink("/nowhere/at/all", root.getChildFile("dangling").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ(resolveLibraryPath(root, "out/x.xml"), juce::File());
    EXPECT_EQ(resolveLibraryPath(root, "out"), juce::File());
    EXPECT_EQ(resolveLibraryPath(root, "dangling/x.xml"), juce::File());
    // The result keeps the link's name "in"; it is not rewritten to the real folder "inner".
    EXPECT_EQ(resolveLibraryPath(root, "in/x.xml"), root.getChildFile("in").getChildFile("x.xml"));

    // A sibling whose name starts with the root's is outside it.
    const auto sibling = temp.getFolder().getChildFile("root Backup");
    sibling.createDirectory();
    ASSERT_EQ(
        ::symlink(sibling.getFullPathName().toRawUTF8(), root.getChildFile("backup").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ(resolveLibraryPath(root, "backup/x.xml"), juce::File());

    // A write goes through no link below the root, though the root itself may be one.
    for (const char* path : { "in/x.xml", "in", "out/x.xml", "dangling" })
        EXPECT_EQ(resolveWritablePath(root, path), juce::File()) << path;
    // x.xml is never created here, so a writable path resolves before its file exists.
    EXPECT_EQ(resolveWritablePath(root, "inner/x.xml"), root.getChildFile("inner").getChildFile("x.xml"));
    EXPECT_EQ(resolveWritablePath(root.getChildFile("in"), "x.xml"), root.getChildFile("in").getChildFile("x.xml"));
}

// "User Backup" starts with the characters of "User": a prefix test on the text would let a link
// into the sibling pass as inside.
TEST(LibraryPath, ASiblingSharingTheRootsNameIsOutside)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto root = temp.getFolder().getChildFile("User");
    const auto sibling = temp.getFolder().getChildFile("User Backup");
    ASSERT_TRUE(root.createDirectory());
    ASSERT_TRUE(sibling.getChildFile("Drums").createDirectory());
    // "whole" points at the sibling itself and "part" at a folder inside it, so both the bare
    // sibling path and a longer one starting with it are tried.
    for (const auto& [link, target] : { std::pair { "whole", "" }, std::pair { "part", "/Drums" } })
        ASSERT_EQ(::symlink((sibling.getFullPathName() + target).toRawUTF8(),
                            root.getChildFile(link).getFullPathName().toRawUTF8()),
                  0);

    for (const auto* path : { "whole/x.xml", "whole", "part/x.xml", "part" })
        EXPECT_EQ(resolveLibraryPath(root, path), juce::File()) << path;
}
