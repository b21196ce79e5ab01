/*
 * Feeds the same bytes to the project's readers and to JUCE's parsers and compares the results as
 * text. For XML, describe() turns a tree into lines, ourTree() runs the reader in this process and
 * juceTree() runs JUCE in a forked child that sends its text back through a pipe. The first test
 * expects equal trees for the factory files, the fuzz corpus and hand-made inputs; the other two
 * pin down, row by row, where the results are meant to differ. A refusal is the plain text
 * "refused" on either side, so it compares like any other result.
 */
#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/OutsideText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// JUCE's parser is the oracle here: for every valid input it accepts and finishes, the reader
// builds the same tree. JUCE only ever sees inputs the reader accepts (and the hand-made rows of
// the table of differences): the others are what hangs it or makes it read past its buffer.
namespace
{
using namespace core::bindings::filesystem;
using namespace std::string_literals;

// Names, attributes in order and text, one node a line.
void describe(const juce::XmlElement& element, int depth, std::string& out)
{
    // One space per level makes nesting part of the compared text: a child of the root starts with
    // one space, its own child with two.
    out += std::string((size_t) depth, ' ');
    // Text nodes have no tag or attributes to list, so they get a form of their own.
    if (element.isTextElement())
        out += "text [" + element.getText().toStdString() + "]\n";
    else
    {
        out += "<" + element.getTagName().toStdString() + ">";
        // Kept in document order, so two trees with the same attributes in another order differ.
        for (int i = 0; i < element.getNumAttributes(); ++i)
            out += " " + element.getAttributeName(i).toStdString() + "=[" + element.getAttributeValue(i).toStdString()
                + "]";
        out += "\n";
        for (const auto* child : element.getChildIterator())
            describe(*child, depth + 1, out);
    }
}

std::string describe(const juce::XmlElement* element)
{
    std::string out;
    // A null pointer stands for a refused document.
    if (element == nullptr)
        return "refused";
    describe(*element, 0, out);
    return out;
}

// Kept apart from "refused", so that a hang or crash is not taken for a rejection of the input.
const std::string didNotFinish = "did not finish";

// JUCE's tree for the bytes, decoded as the program decoded them before, parsed in a child
// process so that a loop cannot stop the test.
std::string juceTree(std::string bytes)
{
    if (bytes.rfind("\xef\xbb\xbf", 0) == 0)
        bytes.erase(0, 3);
    // Cuts at the first NUL. The last hand-made input has 20 bytes: the byte order mark takes 3,
    // and of the remaining 17 only the 12 before the NUL are kept, without "junk".
    bytes.resize(::strnlen(bytes.data(), bytes.size()));
    // Answered before the fork, so JUCE sees only valid UTF-8.
    if (! isValidUtf8(bytes.data(), bytes.size()))
        return "refused";

    int fds[2];
    if (::pipe(fds) != 0)
        return didNotFinish;
    const auto child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        juce::XmlDocument document(juce::String::fromUTF8(bytes.data(), (int) bytes.size()));
        const auto root = document.getDocumentElement();
        // An error counts as a refusal even if JUCE also hands back the part of the tree it had
        // built.
        const auto text = document.getLastParseError().isEmpty() ? describe(root.get()) : "refused";
        // A long text can fill the pipe and block here until the parent reads, which is why the
        // parent drains the pipe before it waits for the child. A short write ends in exit status
        // 1.
        const bool written = ::write(fds[1], text.data(), text.size()) == (ssize_t) text.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);

    std::string result;
    pollfd readable { fds[0], POLLIN, 0 };
    char buffer[4096];
    bool finished = false;
    // End of file arrives only when no write end is open, so the parent closed its own copy first.
    // The limit of 1000 ms applies to each wait for data, not to the whole run.
    while (::poll(&readable, 1, 1000) > 0)
    {
        const auto got = ::read(fds[0], buffer, sizeof(buffer));
        if (got <= 0)
        {
            // Zero bytes means the child closed its end; a negative count is a read error and
            // leaves the result incomplete.
            finished = got == 0;
            break;
        }
        result.append(buffer, (size_t) got);
    }
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The text counts only if it was read to its end and the child left normally with status 0. A
    // partial tree is never returned.
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : didNotFinish;
}

std::string ourTree(const std::string& bytes) { return describe(parseXmlBytes(bytes.data(), bytes.size(), {}).get()); }

// The files below a folder of the source tree that match the wildcard, less code and build files.
std::vector<std::pair<juce::String, std::string>> sourceFiles(const juce::String& folder, const juce::String& wildcard)
{
    std::vector<std::pair<juce::String, std::string>> files;
    const juce::File root(ZELTVESK_SOURCE_DIR);
    const juce::StringArray code { ".cpp", ".h", ".txt", ".md", ".dict", ".sh", ".options" };
    // The true makes the search include subfolders.
    for (const auto& entry : juce::RangedDirectoryIterator(root.getChildFile(folder), true, wildcard))
    {
        const auto file = entry.getFile();
        if (code.contains(file.getFileExtension()) || file.getFileName() == "CMakeLists.txt")
            continue;
        juce::MemoryBlock bytes;
        if (file.loadFileAsData(bytes))
            files.emplace_back(file.getRelativePathFrom(root),
                               std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    }
    return files;
}
}

TEST(DocumentReaderDifferential, FactoryFilesAndCorpusInputsGiveJucesTree)
{
    auto inputs = sourceFiles("content", "*.xml;*.svg");
    // The factory files come first in the list, so an index below this count identifies one.
    // Inputs from elsewhere must be appended after them.
    const auto factoryCount = inputs.size();
    // Without this, a wrong or empty folder would let the test pass with next to nothing compared.
    ASSERT_GT(factoryCount, 300u);
    for (auto& input : sourceFiles("tests/fuzz", "*"))
        inputs.push_back(std::move(input));

    // Covers entities and character references, CDATA beside text, comments between text, a
    // DOCTYPE, processing instructions and a byte order mark. The last one needs the s suffix to
    // keep the bytes after its NUL.
    const std::string handMade[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a='1' b = \"&lt;&amp;&gt;&quot;&apos;\">\r\n  "
        "<c/>\r\n</r>\r\n",
        "<r>  a &#32; <![CDATA[ x ]]>  b\r\n<!-- c --> d <e/><![CDATA[]]></r>",
        "<r><!--c-->a<!--d-->b&#x1F941;&#65;\xc2\xa0</r>",
        "<r> <![CDATA[ ]]> &#10; </r>",
        "<!DOCTYPE r><r a=\"&#10;&#13;&#9;\"/>",
        "<?p x?><r.x:y-z _a=\"\"/><!-- trailing -->",
        "\xef\xbb\xbf<r>caf\xc3\xa9</r>\0junk"s,
    };
    for (const auto& text : handMade)
        inputs.emplace_back("hand-made", text);

    size_t compared = 0, comparedFactory = 0;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto& [name, bytes] = inputs[i];
        const auto ours = ourTree(bytes);
        // The fuzz corpus may hold malformed inputs, so a refusal is fine there, but not for a
        // factory file.
        if (ours == "refused")
        {
            EXPECT_GE(i, factoryCount) << "a factory file is refused: " << name;
            continue;
        }
        const auto juces = juceTree(bytes);
        // There is no tree to compare with. For a factory file the skip still shows up, as
        // comparedFactory then falls short below.
        if (juces == "refused" || juces == didNotFinish)
            continue;
        EXPECT_EQ(ours, juces) << name;
        ++compared;
        comparedFactory += i < factoryCount ? 1 : 0;
    }
    EXPECT_EQ(comparedFactory, factoryCount);
    // There are 7 hand-made inputs, so at least 7 comparisons must come on top of the factory
    // files. Corpus inputs that were compared count towards this too.
    EXPECT_GE(compared, factoryCount + std::size(handMade));
}

// Where the reader and JUCE's parser differ on purpose: JUCE's tree, the reader's, and why.
TEST(DocumentReaderDifferential, IntendedDifferences)
{
    struct Difference
    {
        std::string input, juces, ours, reason;
    };
    // The expected trees are in describe()'s format: "<r>&AMP;</r>" gives the root's line, then
    // the text one level down, indented by one space.
    const Difference differences[] = {
        { "<r>&AMP;</r>", "<r>\n text [&]\n", "refused", "entity names are case-sensitive; JUCE ignores case" },
        { "<r/>junk", "<r>\n", "refused", "JUCE stops reading at the end of the root; text after it is malformed" },
        { "<r a=\"1\" a=\"2\"/>", "<r> a=[1] a=[2]\n", "refused", "a repeated attribute is malformed" },
        { "<r a=\"1\"b=\"2\"/>", "<r> a=[1] b=[2]\n", "refused", "attributes must be separated by white space" },
        { "<r a=\"<\"/>", "<r> a=[<]\n", "refused", "'<' may not stand in an attribute value" },
        { "<r>]]></r>", "<r>\n text []]>]\n", "refused", "']]>' may not stand in text" },
        { "<r><a></b></r>", "<r>\n <a>\n", "refused", "JUCE does not compare a closing tag's name" },
        { "<1r/>", "<1r>\n", "refused", "a name may not start with a digit" },
        { "<r a=\"x\ty\nz\"/>", "<r> a=[x\ty\nz]\n", "<r> a=[x y z]\n",
          "XML turns tabs and line ends in attribute values into spaces (JUCE writes them as references, kept by "
          "both)" },
        { "<r><![CDATA[a\r\nb]]></r>", "<r>\n text [a\r\nb]\n", "<r>\n text [a\nb]\n",
          "XML turns CR LF into LF in CDATA too, as both do in text" },
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xc3\xa9\"/>", "<r> a=[\xc3\xa9]\n",
          "<r> a=[\xc3\x83\xc2\xa9]\n", "the declared encoding decides what the bytes mean; JUCE reads all as UTF-8" },
        { "<r>x<?p?>y</r>", didNotFinish, "<r>\n text [xy]\n",
          "JUCE loops on a processing instruction followed by text; it is skipped" },
        { "<r>\xc3\xa4<\xc3\xa4/></r>", "refused", "<r>\n text [\xc3\xa4]\n <\xc3\xa4>\n",
          "names may hold non-ASCII letters" },
    };
    for (const auto& d : differences)
    {
        // Prints the row's reason along with any failure in it.
        SCOPED_TRACE(d.reason);
        // JUCE's side is checked as well, so a row fails when JUCE's behaviour no longer matches
        // what it records.
        EXPECT_EQ(juceTree(d.input), d.juces) << d.input;
        EXPECT_EQ(ourTree(d.input), d.ours) << d.input;
    }
}

// The same for JSON. JUCE's parser is not run where its number parsing overflows.
TEST(DocumentReaderDifferential, IntendedJsonDifferences)
{
    // A marker for the rows where only the reader is run; it is never compared with a result.
    const std::string notRun = "not run: undefined behaviour in JUCE's parser";
    const auto juces = [&](const std::string& text) {
        juce::var result;
        // The true asks for output on a single line, the form used in the table.
        return juce::JSON::parse(juce::String::fromUTF8(text.data(), (int) text.size()), result).wasOk()
            ? juce::JSON::toString(result, true).toStdString()
            : std::string("refused");
    };
    const auto ours = [](const std::string& text) {
        const auto result = parseJsonText(juce::String::fromUTF8(text.data(), (int) text.size()), {});
        // A void result is how a refusal shows here.
        return result.isVoid() ? std::string("refused") : juce::JSON::toString(result, true).toStdString();
    };

    const std::string same = R"({"a": [1, 2.5, "x\u00e9\ud83e\udd41", true, null, {"b": -7}], "big": 3000000000})";
    EXPECT_EQ(ours(same), juces(same));

    struct Difference
    {
        std::string input, juces, ours, reason;
    };
    // For the integer row, 12345678901234567890 is above the int64 maximum of 9223372036854775807,
    // so the reader's expected result is a double, written with an exponent.
    const Difference differences[] = {
        { "{\"a\": 'x'}", "{\"a\": \"x\"}", "refused", "JSON quotes strings with '\"' only" },
        { "{\"a\": 1} trailing", "{\"a\": 1}", "refused", "JUCE stops after the value; text after it is malformed" },
        { R"({"a": "\q"})", "{\"a\": \"q\"}", "refused", "an unknown escape is malformed" },
        { "{\"a\": 01}", "{\"a\": 1}", "refused", "a number may not start with a zero" },
        { "{\"a\": 12345678901234567890}", notRun, "{\"a\": 1.234567890123457e19}",
          "an integer beyond int64 becomes a double; JUCE's int64 overflows" },
        { "{\"a\": -\"299999999999999999\"}", notRun, "refused", "'-' must start a number" },
    };
    for (const auto& d : differences)
    {
        SCOPED_TRACE(d.reason);
        // Only JUCE's half of the row is skipped; the reader is checked on every row.
        if (d.juces != notRun)
            EXPECT_EQ(juces(d.input), d.juces) << d.input;
        EXPECT_EQ(ours(d.input), d.ours) << d.input;
    }
}
