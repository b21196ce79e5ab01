/*
 * Feeds text from outside the program, as raw bytes, files and state blobs, to the decoder and the
 * XML and JSON readers, and checks what is accepted. The helpers build the hostile input: deep
 * nesting, blobs with arbitrary bytes, and strings with explicit lengths. Most tests are tables
 * pairing an input with whether it should be read, where a null XML element or a void var means
 * refusal. Inputs that could hang run under a time limit.
 */
#include "core/bindings/filesystem/OutsideText.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

using namespace core::bindings::filesystem;

namespace
{
// Repeats open, adds middle once, then repeats close: nested(2, "<a>", "</a>", "x") gives
// "<a><a>x</a></a>". JSON objects need a middle, since "{\"a\":" must be followed by a value.
std::string nested(int levels, const std::string& open, const std::string& close, const std::string& middle = {})
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += middle;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

juce::MemoryBlock stateBlob(const std::string& xmlBytes)
{
    // The layout AudioProcessor::copyXmlToBinary writes, with bytes JUCE's writer would not make.
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    // The stored length includes the zero byte written last, hence the + 1.
    out.writeInt((int) xmlBytes.size() + 1);
    out.write(xmlBytes.data(), xmlBytes.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> parseBytes(const std::string& bytes)
{
    return parseXmlBytes(bytes.data(), bytes.size(), "test");
}

// maxDepth is passed through so that a test can set a limit below the default.
juce::var parseJsonBytes(const std::string& bytes, int maxDepth = maxNestingDepth)
{
    return parseJsonText(juce::String::fromUTF8(bytes.data(), (int) bytes.size()), "test", maxDepth);
}
}

TEST(OutsideText, Utf8IsCheckedStrictly)
{
    // The commented sequences decode to numbers that strict UTF-8 forbids: c0 af carries 0x2f,
    // which fits in one byte, ed a0 80 carries 0xd800, and f4 90 80 80 carries 0x110000, one past
    // the last code point. The f8 case is a five-byte form, and UTF-8 stops at four.
    const std::pair<std::string, bool> cases[] = {
        { "plain", true },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa5\x81", true },
        { "Bossa \xe0 la carte", false }, // Latin-1: a lead byte followed by ASCII
        { "ends in a lead byte \xf4", false },
        { "\xc3", false },
        { "\x80", false },             // a lone continuation byte
        { "\xc0\xaf", false },         // overlong '/'
        { "\xe0\x80\xaf", false },     // overlong '/'
        { "\xed\xa0\x80", false },     // a surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", false },
        { "\xff", false },
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(isValidUtf8(bytes.data(), bytes.size()), valid) << bytes;
}

TEST(OutsideText, ByteOrderMarkIsDroppedAndRefusalsAreLogged)
{
    struct Logger : juce::Logger
    {
        void logMessage(const juce::String& message) override { lines.add(message); }
        juce::StringArray lines;
    } logger;
    // The logger is a local object that JUCE only points to, so it must be detached before the
    // test returns. The checks in between are EXPECTs, which do not return early, so the reset
    // below is reached.
    juce::Logger::setCurrentLogger(&logger);

    juce::String text;
    // Seven bytes are the three of the mark plus the four of "<a/>".
    EXPECT_TRUE(decodeOutsideText("\xef\xbb\xbf<a/>", 7, "bom", text));
    EXPECT_EQ(text, "<a/>");
    // The length is given explicitly because the text holds zero bytes; measured as a C string it
    // would end after "<".
    EXPECT_FALSE(decodeOutsideText("\xff\xfe<\0a\0", 6, "utf-16.json", text));

    juce::Logger::setCurrentLogger(nullptr);
    // The whole list is compared, so this also shows that the accepted text logged nothing.
    EXPECT_EQ(logger.lines, juce::StringArray("Refused utf-16.json: not valid UTF-8"));
}

// What the reader makes of outside XML: processing instructions anywhere and a DOCTYPE without
// internal subset are read; malformed text, entity tricks and deep nesting are refused.
TEST(OutsideText, XmlHazardsAreFound)
{
    // The character references probe the edges of what XML allows: a surrogate, zero, 0x110000,
    // and 99999999999999, which does not fit in 32 bits. In the last row the quoted '>' sits
    // inside an attribute value, so depth has to be counted by real tags and not by that
    // character.
    const std::pair<std::string, bool> cases[] = {
        { "<?xml version=\"1.0\"?><!-- c --><?style x?><Root a=\"x/>\" b = 'y'><a/><b>t<![CDATA[<?x?>]]></b></Root>",
          true },
        { "<Root/>\r\n<!-- trailing comment -->", true },
        { "<Root>&#x1F941;&#65;&amp;</Root>", true },
        { "<CorvaneZeltVesk>x<?p?>y</CorvaneZeltVesk>", true },
        { "<Root/><?p?>", true },
        { "<!DOCTYPE Root><Root/>", true },
        { "<Root><!ELEMENT x ANY></Root>", false },
        { "<![CDATA[x]]><Root/>", false },
        { "<Root a=\"1\"", false },
        { "<Root><P id=\"x\" vy\" vy\" value=\"1\"/></Root>", false },
        { "<Root a=1/>", false },
        { "<Root a=\"<\"/>", false },
        { "< Root/>", false },
        { "<Root><!-- open", false },
        { "</Root>", false },
        { "<Root>&#xD800;</Root>", false },
        { "<Root a=\"&#0;\"/>", false },
        { "<Root>&#x110000;</Root>", false },
        { "<Root>&#99999999999999;</Root>", false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>\xf4</Root>", false },
        { nested(maxNestingDepth, "<a>", "</a>"), true },
        { nested(maxNestingDepth + 1, "<a>", "</a>"), false },
        { nested(maxNestingDepth + 1, "<a x='>'>", "</a>"), false },
    };
    for (const auto& [text, read] : cases)
        EXPECT_EQ(parseBytes(text) != nullptr, read) << text.substr(0, 120);
}

// Strict JSON: numbers beyond int64 become doubles, never an overflow; malformed text, lone
// surrogates, infinite numbers and deep nesting are refused.
TEST(OutsideText, JsonHazardsAreFound)
{
    const std::pair<std::string, bool> cases[] = {
        { R"({"version": 1, "favorites": ["a/b", "\u00e9", "[{", "x]"], "n": -123456789012345678, "d": 1.5e-300})",
          true },
        { R"({"favorites": ["[{", 'x]']})", false },
        { "{\"a\": 12345678901234567890123456789}", true },
        { "{\"a\": 1234567890123456789.5}", true },
        { "{\"a\": 1e12345}", false },
        { R"({"a": "\ud83e\udd41"})", true },
        { R"({"a": "\udd41"})", false },
        { "{\"a\": \"open", false },
        { "[\"\xf4", false },
        { nested(maxNestingDepth, "[", "]"), true },
        { nested(maxNestingDepth + 1, "[", "]"), false },
        { nested(17, "{\"a\":", "}", "1"), true },
    };
    // Void stands for refusal here, which works because no row is a bare null, which would also
    // read as void.
    for (const auto& [text, read] : cases)
        EXPECT_EQ(! parseJsonBytes(text).isVoid(), read) << text.substr(0, 120);

    // Seventeen levels are one more than the limit given; the table's last row shows that the
    // default limit accepts that depth.
    EXPECT_TRUE(parseJsonBytes(nested(17, "[", "]"), 16).isVoid());
}

// JUCE's XML parser loops for ever on a processing instruction in element content; the reader
// skips it.
TEST(OutsideText, ProcessingInstructionInContentDoesNotHang)
{
    const std::string xml = "<CorvaneZeltVesk>x<?p?>y</CorvaneZeltVesk>";
    zeltvesk::test::ScopedTempFolder temp;
    const auto file = temp.getFolder().getChildFile("pi.xml");
    ASSERT_TRUE(file.replaceWithData(xml.data(), xml.size()));
    const auto blob = stateBlob(xml);

    // The file and blob are prepared outside the lambda, so only the two readers count against the
    // limit.
    EXPECT_TRUE(zeltvesk::test::finishesWithin(5000, [&] {
        const auto fromFile = readXmlFile(file);
        const auto fromBlob = parseXmlFromBinary(blob.getData(), (int) blob.getSize());
        // The null checks come first so that neither pointer is dereferenced after a refusal. "xy"
        // shows that the text on both sides of the instruction survives.
        if (fromFile == nullptr || fromBlob == nullptr || fromFile->getAllSubText() != "xy"
            || fromBlob->getAllSubText() != "xy")
            ::_exit(1);
    }));
}

TEST(OutsideText, DeepOrCutOffTextIsRefusedWithoutCrashing)
{
    // At seven bytes a level this is only 210,000 bytes, so a small document can nest far past
    // maxNestingDepth.
    const auto deepXml = nested(30000, "<a>", "</a>");
    EXPECT_EQ(parseBytes(deepXml), nullptr);
    const auto deepBlob = stateBlob("<CorvaneZeltVesk>" + deepXml + "</CorvaneZeltVesk>");
    EXPECT_EQ(parseXmlFromBinary(deepBlob.getData(), (int) deepBlob.getSize()), nullptr);

    const auto deepJson = nested(60000, "[", "]");
    juce::String text;
    // Decoding has to succeed, so that the refusal on the next line is the JSON reader's and not
    // the decoder's.
    ASSERT_TRUE(decodeOutsideText(deepJson.data(), deepJson.size(), "test", text));
    EXPECT_TRUE(parseJsonText(text, "test").isVoid());

    // The state's text ends in a UTF-8 lead byte (and the blob's length counts no terminator).
    const std::string cutText = "<CorvaneZeltVesk/>  \xf4";
    // Built by hand because stateBlob adds the terminator and counts it.
    juce::MemoryOutputStream cut;
    cut.writeInt(0x21324356);
    cut.writeInt((int) cutText.size());
    cut.write(cutText.data(), cutText.size());
    EXPECT_EQ(parseXmlFromBinary(cut.getData(), (int) cut.getDataSize()), nullptr);

    // A valid blob from the same helper is read, so the helper's layout is not what gets the deep
    // blob refused.
    const auto good = stateBlob("<CorvaneZeltVesk a=\"\xc3\xa9\"><PARAM id=\"x\" value=\"1\"/></CorvaneZeltVesk>");
    const auto xml = parseXmlFromBinary(good.getData(), (int) good.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("a"), juce::String::fromUTF8("\xc3\xa9"));
    EXPECT_EQ(xml->getNumChildElements(), 1);
}
