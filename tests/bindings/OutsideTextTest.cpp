/*
 * Checks how text from outside the program is vetted on its way to a parsed document. Bytes are
 * first decoded as strict UTF-8, and the text is then searched for hazards such as deep nesting or
 * huge numbers. The hazard finders return an empty string when nothing is wrong; the parsing
 * functions answer a refusal with a null pointer or a void var. Local helpers build nested text
 * and binary state blobs, so that the same bad input can be sent in by file, by string and by
 * blob.
 */
#include "core/bindings/filesystem/OutsideText.h"
#include "core/bindings/filesystem/SafeFileIO.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace core::bindings::filesystem;

namespace
{
// Builds balanced text: two levels of "<a>" and "</a>" round "x" give "<a><a>x</a></a>".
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
    // The length counts the zero byte written last, so "<a/>" is stored with length 5.
    out.writeInt((int) xmlBytes.size() + 1);
    out.write(xmlBytes.data(), xmlBytes.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Takes the same two steps as a reader of raw bytes. Null can mean bad UTF-8 or refused XML.
std::unique_ptr<juce::XmlElement> parseBytes(const std::string& bytes)
{
    juce::String text;
    if (! decodeOutsideText(bytes.data(), bytes.size(), "test", text))
        return nullptr;
    return parseXmlText(text);
}
}

TEST(OutsideText, Utf8IsCheckedStrictly)
{
    // Counting continuation bytes isn't enough. ed a0 80 has the right shape but decodes to
    // U+D800, f4 90 80 80 decodes to U+110000, and both c0 af and e0 80 af are longer ways to
    // write the byte 2f.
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

TEST(OutsideText, XmlHazardsAreFound)
{
    // In the first row "/>" stands in an attribute value and "<?x?>" in a CDATA section, where
    // they are plain text. A processing instruction may come before the root element, but not
    // inside or after it. Nesting of exactly maxNestingDepth passes and one level more fails, also
    // when a quoted ">" stands in each tag.
    const std::pair<std::string, bool> cases[] = {
        { "<?xml version=\"1.0\"?><!-- c --><?style x?><Root a=\"x/>\" b = 'y'><a/><b>t<![CDATA[<?x?>]]></b></Root>",
          true },
        { "<Root/>\r\n<!-- trailing comment -->", true },
        { "<Root>&#x1F941;&#65;&amp;</Root>", true },
        { "<CorvaneZeltVesk>x<?p?>y</CorvaneZeltVesk>", false },
        { "<Root/><?p?>", false },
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
        { "<Root>\xf4</Root>", false },
        { nested(maxNestingDepth, "<a>", "</a>"), true },
        { nested(maxNestingDepth + 1, "<a>", "</a>"), false },
        { nested(maxNestingDepth + 1, "<a x='>'>", "</a>"), false },
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(findXmlHazard(text.data(), text.size()).isEmpty(), safe) << text.substr(0, 120);
}

TEST(OutsideText, JsonHazardsAreFound)
{
    // Brackets inside strings don't count as nesting, in either quote style. An integer of 18
    // digits passes, while 19 digits before a decimal point fail. Escaped surrogates are refused
    // even when they form a proper pair.
    const std::pair<std::string, bool> cases[] = {
        { R"({"version": 1, "favorites": ["a/b", "\u00e9", "[{", 'x]'], "n": -123456789012345678, "d": 1.5e-300})",
          true },
        { "{\"a\": 12345678901234567890123456789}", false },
        { "{\"a\": 1234567890123456789.5}", false },
        { "{\"a\": 1e12345}", false },
        { R"({"a": "\ud83e\udd41"})", false },
        { R"({"a": "\udd41"})", false },
        { "{\"a\": \"open", false },
        { "[\"\xf4", false },
        { nested(maxNestingDepth, "[", "]"), true },
        { nested(maxNestingDepth + 1, "[", "]"), false },
        { nested(17, "{\"a\":", "}", "1"), true },
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(findJsonHazard(text.data(), text.size()).isEmpty(), safe) << text.substr(0, 120);

    // The third argument lowers the depth limit for one call: 17 levels are within the default, as
    // the last row above shows, but over 16.
    const auto deep = nested(17, "[", "]");
    EXPECT_FALSE(findJsonHazard(deep.data(), deep.size(), 16).isEmpty());
}

// JUCE's XML parser loops for ever on a processing instruction in element content.
TEST(OutsideText, ProcessingInstructionInContentDoesNotHang)
{
    const std::string xml = "<CorvaneZeltVesk>x<?p?>y</CorvaneZeltVesk>";
    zeltvesk::test::ScopedTempFolder temp;
    const auto file = temp.getFolder().getChildFile("pi.xml");
    ASSERT_TRUE(file.replaceWithData(xml.data(), xml.size()));
    const auto blob = stateBlob(xml);

    // Returning in time isn't enough, as both readers must also refuse the text. If either gives a
    // document, the lambda ends the process with status 1.
    EXPECT_TRUE(zeltvesk::test::finishesWithin(5000, [&] {
        if (readXmlFile(file) != nullptr || parseXmlFromBinary(blob.getData(), (int) blob.getSize()) != nullptr)
            ::_exit(1);
    }));
}

TEST(OutsideText, DeepOrCutOffTextIsRefusedWithoutCrashing)
{
    // A recursive parser uses more stack with each level, so this depth has to be refused before
    // parsing starts.
    const auto deepXml = nested(30000, "<a>", "</a>");
    EXPECT_EQ(parseBytes(deepXml), nullptr);
    const auto deepBlob = stateBlob("<CorvaneZeltVesk>" + deepXml + "</CorvaneZeltVesk>");
    EXPECT_EQ(parseXmlFromBinary(deepBlob.getData(), (int) deepBlob.getSize()), nullptr);

    const auto deepJson = nested(60000, "[", "]");
    juce::String text;
    // The brackets are valid UTF-8, so decoding succeeds and the refusal has to come from
    // parseJsonText.
    ASSERT_TRUE(decodeOutsideText(deepJson.data(), deepJson.size(), "test", text));
    EXPECT_TRUE(parseJsonText(text, "test").isVoid());

    // The state's text ends in a UTF-8 lead byte (and the blob's length counts no terminator).
    const std::string cutText = "<CorvaneZeltVesk/>  \xf4";
    juce::MemoryOutputStream cut;
    cut.writeInt(0x21324356);
    // The byte f4 announces three more bytes, but the blob ends there. A decoder that believed it
    // would read past the end.
    cut.writeInt((int) cutText.size());
    cut.write(cutText.data(), cutText.size());
    EXPECT_EQ(parseXmlFromBinary(cut.getData(), (int) cut.getDataSize()), nullptr);

    // A sound blob built the same way is accepted, which shows that the refusals above aren't
    // caused by the blob's layout.
    const auto good = stateBlob("<CorvaneZeltVesk a=\"\xc3\xa9\"><PARAM id=\"x\" value=\"1\"/></CorvaneZeltVesk>");
    const auto xml = parseXmlFromBinary(good.getData(), (int) good.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("a"), juce::String::fromUTF8("\xc3\xa9"));
    EXPECT_EQ(xml->getNumChildElements(), 1);
}

TEST(OutsideText, ByteOrderMarkIsDroppedAndRefusalsAreLogged)
{
    struct Logger : juce::Logger
    {
        void logMessage(const juce::String& message) override { lines.add(message); }
        juce::StringArray lines;
    } logger;
    juce::Logger::setCurrentLogger(&logger);

    juce::String text;
    // Seven bytes are the three of the mark and the four of "<a/>". The lengths are passed in
    // because the UTF-16 sample below contains zero bytes, which would cut a C string short.
    EXPECT_TRUE(decodeOutsideText("\xef\xbb\xbf<a/>", 7, "bom", text));
    EXPECT_EQ(text, "<a/>");
    EXPECT_FALSE(decodeOutsideText("\xff\xfe<\0a\0", 6, "utf-16.xml", text));
    EXPECT_EQ(parseXmlText("<a>&#xD800;</a>", "odd.xml"), nullptr);

    // JUCE keeps a bare pointer to the logger, which is a local here, so it has to be unset before
    // the test returns.
    juce::Logger::setCurrentLogger(nullptr);
    // The name given by the caller appears in the message, and the decoding that succeeded logs
    // nothing.
    EXPECT_EQ(
        logger.lines,
        juce::StringArray("Refused utf-16.xml: not valid UTF-8", "Refused odd.xml: character reference out of range"));
}
