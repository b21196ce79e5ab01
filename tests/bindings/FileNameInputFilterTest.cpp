/*
 * Checks a filter for typed file names, first through its static functions and then inside a
 * juce::TextEditor. Tables of names go through sanitise and isReservedName, and one test ties the
 * filter to isPlainName so that the two rules stay in step. The editor tests start from the text
 * that SetUp puts in and insert more at the caret, as typing and pasting do.
 */
#include "core/bindings/filesystem/FileNameInputFilter.h"
#include "core/bindings/filesystem/LibraryPath.h"

#include <gtest/gtest.h>

namespace
{
using core::bindings::filesystem::FileNameInputFilter;

TEST(FileNameInputFilter, SanitiseDropsForbiddenAndControlCharacters)
{
    const struct
    {
        juce::String input, expected;
    } cases[] = {
        { "a:b?c", "abc" },
        { "<>:\"/\\|?*", "" },
        { "one\ttwo\nthree\rfour", "onetwothreefour" },
        { juce::String::charToString(1) + "x" + juce::String::charToString(31), "x" },
        { " Kick - 909 (v2) ", " Kick - 909 (v2) " },
        { juce::String::fromUTF8("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\xa5\x81")
              + juce::String::charToString(127),
          juce::String::fromUTF8("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\xa5\x81") },
        { "~~Home~Made", "Home~Made" },
        { "~", "" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ(FileNameInputFilter::sanitise(c.input), c.expected) << c.input;
}

// Whatever the filter lets through, the library's path helper accepts as a name.
TEST(FileNameInputFilter, KeepsOnlyWhatTheLibraryPathAccepts)
{
    // Each character is tried in the middle, at the start and at the end, since position matters:
    // "a~b" passes unchanged, but "~b" becomes "b" and is then skipped as a changed name.
    for (juce::juce_wchar c = 1; c < 0x300; ++c)
    {
        const auto one = juce::String::charToString(c);
        for (const auto& name : { "a" + one + "b", one + "b", "a" + one })
        {
            const auto kept = FileNameInputFilter::sanitise(name);
            if (kept == name)
                EXPECT_TRUE(core::bindings::filesystem::isPlainName(kept)) << (int) c;
        }
    }
}

TEST(FileNameInputFilter, ReservedNames)
{
    // Letter case and outer blanks don't count, and just the part before the first dot is judged:
    // "lpt9.a.b" is read as "lpt9".
    for (auto* name : { "con", " Con ", "COM1.preset", "PRN", "aux.xml", "Nul", "com9", "LPT1", "lpt9.a.b", "CON." })
        EXPECT_TRUE(FileNameInputFilter::isReservedName(name)) << name;

    // The digit must be a single one from 1 to 9, so "COM0" and "COM10" are free names. ".CON" has
    // nothing before its dot.
    for (auto* name : { "CONSOLE", "COM0", "COM10", "LPT", "", "my con", "CON1", "LPT0", ".CON", "COMA" })
        EXPECT_FALSE(FileNameInputFilter::isReservedName(name)) << name;
}

class FileNameInputFilterEditor : public ::testing::Test
{
protected:
    juce::TextEditor editor;

    void SetUp() override
    {
        // Passing true hands the filter to the editor, which deletes it.
        editor.setInputFilter(new FileNameInputFilter(), true);
        editor.setText("Groove Name", false);
    }
};

TEST_F(FileNameInputFilterEditor, TypingAndPastingKeepOnlyAllowedCharacters)
{
    editor.setText("", false);
    for (auto* typed : { "a", ":", "b", "?", "c" })
        editor.insertTextAtCaret(typed);
    EXPECT_EQ(editor.getText(), "abc");

    editor.insertTextAtCaret("-x\ty\nz/");
    EXPECT_EQ(editor.getText(), "abc-xyz");

    // "~" may stand anywhere but first.
    editor.insertTextAtCaret("~");
    // At position 0 the "~" would come first, so it is dropped; character 127 is dropped at any
    // position.
    editor.setCaretPosition(0);
    editor.insertTextAtCaret("~");
    editor.insertTextAtCaret(juce::String::charToString(127));
    EXPECT_EQ(editor.getText(), "abc-xyz~");
}

TEST_F(FileNameInputFilterEditor, ForbiddenCharacterOverASelectionKeepsTheText)
{
    // The region covers "oov". Text that filters down to nothing must not delete it, as a plain
    // insert over a selection would.
    editor.setHighlightedRegion({ 2, 5 });
    editor.insertTextAtCaret("/");
    EXPECT_EQ(editor.getText(), "Groove Name");

    editor.setCaretPosition(6);
    editor.insertTextAtCaret("/");
    EXPECT_EQ(editor.getText(), "Groove Name");

    // An allowed character still replaces the selection.
    editor.setHighlightedRegion({ 0, 6 });
    editor.insertTextAtCaret("Beat");
    EXPECT_EQ(editor.getText(), "Beat Name");
}
}
