#include "core/bindings/filesystem/DocumentReader.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string>

using namespace core::bindings::filesystem;
using namespace std::string_literals;

namespace
{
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

std::string withAttributes(int count)
{
    std::string text = "<Root";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/>";
}

juce::MemoryBlock stateBlob(const std::string& xmlBytes)
{
    // The layout AudioProcessor::copyXmlToBinary writes, with bytes JUCE's writer would not make.
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt((int) xmlBytes.size() + 1);
    out.write(xmlBytes.data(), xmlBytes.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> parse(const std::string& bytes, const juce::String& source = {})
{
    return parseXmlBytes(bytes.data(), bytes.size(), source);
}

struct CapturedLog : juce::Logger
{
    CapturedLog() { juce::Logger::setCurrentLogger(this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

const std::string hangsJuce = "<M>&</;<??>>";
const std::string overReadsJuce = "<M>&<L>&#xF;>";
}

TEST(DocumentReader, BuildsTheTreeJuceBuildsForAValidDocument)
{
    const auto root = parse("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><!-- c --><?style x?>\r\n"
                            "<Root a=\"x/>\" b = 'y' c=\"&lt;&amp;&#x1F941;&#65;&quot;\"><a/> <b>t<!--c-->u<?p?>v\r\nw"
                            "<![CDATA[<?x?>]]>  <![CDATA[]]></b>\r\n <c> &#32; </c></Root><!-- after -->\n\0junk"s);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Root");
    ASSERT_EQ(root->getNumAttributes(), 3);
    EXPECT_EQ(root->getAttributeName(0) + root->getAttributeName(1) + root->getAttributeName(2), "abc");
    EXPECT_EQ(root->getStringAttribute("a"), "x/>");
    EXPECT_EQ(root->getStringAttribute("c"),
              juce::String::fromUTF8("<&\xf0\x9f\xa5\x81"
                                     "A\""));

    // Whitespace-only text is dropped; text around comments and instructions is one element,
    // each CDATA section one more.
    ASSERT_EQ(root->getNumChildElements(), 3);
    const auto* b = root->getChildElement(1);
    ASSERT_EQ(b->getNumChildElements(), 3);
    EXPECT_EQ(b->getChildElement(0)->getText(), "tuv\nw");
    EXPECT_EQ(b->getChildElement(1)->getText(), "<?x?>");
    EXPECT_TRUE(b->getChildElement(2)->isTextElement());
    EXPECT_EQ(b->getChildElement(2)->getText(), "");
    EXPECT_EQ(root->getChildElement(2)->getNumChildElements(), 0);

    EXPECT_NE(parse(nested(maxNestingDepth, "<a>", "</a>")), nullptr);
    EXPECT_NE(parse(withAttributes(maxNamesPerNode)), nullptr);
}

TEST(DocumentReader, RefusesMalformedAndUnsafeXmlWithOneLogLine)
{
    const std::pair<std::string, const char*> cases[] = {
        { hangsJuce, "not well-formed" },
        { overReadsJuce, "not well-formed" },
        { "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>", "internal DTD subset" },
        { "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&outside;</r>", "external entity" },
        { "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>", "encoding" },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>\xf4</Root>", "not well-formed" },
        { "<Root>&AMP;</Root>", "undefined entity" },
        { "<Root/>junk", "junk after document element" },
        { "<Root><a></Root>", "mismatched tag" },
        { "<Root><!ELEMENT x ANY></Root>", "" },
        { "<![CDATA[x]]><Root/>", "" },
        { "<Root a=\"1\"", "" },
        { "<Root><P id=\"x\" vy\" vy\" value=\"1\"/></Root>", "" },
        { "<Root a=1/>", "" },
        { "<Root a=\"1\" a=\"2\"/>", "duplicate attribute" },
        { "<Root a=\"<\"/>", "" },
        { "< Root/>", "" },
        { "<Root><!-- open", "" },
        { "</Root>", "" },
        { "<Root>&#xD800;</Root>", "invalid character" },
        { "<Root a=\"&#0;\"/>", "invalid character" },
        { "<Root>&#x110000;</Root>", "invalid character" },
        { "<Root>&#99999999999999;</Root>", "invalid character" },
        { "plain text", "" },
        { "<!doctype r><r/>", "" },
        { "<Root><a/>text", "" },
        { "", "no element found" },
        { nested(maxNestingDepth + 1, "<a>", "</a>"), "nested deeper than 256 levels" },
        { nested(30000, "<a x='>'>", "</a>"), "nested deeper than 256 levels" },
        { withAttributes(maxNamesPerNode + 1), "more than 256 attributes" },
    };
    for (const auto& [bytes, reason] : cases)
    {
        CapturedLog log;
        EXPECT_EQ(parse(bytes, "case.xml"), nullptr) << bytes.substr(0, 80);
        ASSERT_EQ(log.lines.size(), 1) << bytes.substr(0, 80);
        EXPECT_TRUE(log.lines[0].startsWith("Refused case.xml: ")) << log.lines[0];
        EXPECT_TRUE(log.lines[0].contains(reason)) << log.lines[0];
    }
}

TEST(DocumentReader, HostileInputsFinishThroughEveryEntry)
{
    zeltvesk::test::ScopedTempFolder temp;
    EXPECT_TRUE(zeltvesk::test::finishesWithin(5000, [&] {
        for (const auto& bytes : { hangsJuce, overReadsJuce, nested(30000, "<a>", "</a>") })
        {
            const auto file = temp.getFolder().getChildFile("hostile.xml");
            const auto blob = stateBlob("<CorvaneZeltVesk>" + bytes + "</CorvaneZeltVesk>");
            if (! file.replaceWithData(bytes.data(), bytes.size()) || readXmlFile(file) != nullptr
                || parseXmlFromBinary(blob.getData(), (int) blob.getSize()) != nullptr
                || parseXmlText(juce::String::fromUTF8(bytes.data(), (int) bytes.size())) != nullptr)
                ::_exit(1);
        }
    }));
}

TEST(DocumentReader, StateBlobsAndFilesKeepTheirCaps)
{
    // The blob's text ends in a stray byte after the root (and its length counts no terminator).
    const std::string cutText = "<CorvaneZeltVesk/>  \xf4";
    juce::MemoryOutputStream cut;
    cut.writeInt(0x21324356);
    cut.writeInt((int) cutText.size());
    cut.write(cutText.data(), cutText.size());
    EXPECT_EQ(parseXmlFromBinary(cut.getData(), (int) cut.getDataSize()), nullptr);
    EXPECT_EQ(parseXmlFromBinary("VC2!", 4), nullptr);

    const auto good = stateBlob("<CorvaneZeltVesk a=\"\xc3\xa9\"><PARAM id=\"x\" value=\"1\"/></CorvaneZeltVesk>");
    const auto xml = parseXmlFromBinary(good.getData(), (int) good.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("a"), juce::String::fromUTF8("\xc3\xa9"));
    EXPECT_EQ(xml->getNumChildElements(), 1);

    zeltvesk::test::ScopedTempFolder temp;
    const auto big = temp.getFolder().getChildFile("big.xml");
    ASSERT_TRUE(big.replaceWithText("<Root>" + juce::String::repeatedString("x", 5 * 1024 * 1024) + "</Root>"));
    CapturedLog log;
    EXPECT_EQ(readXmlFile(big), nullptr);
    EXPECT_EQ(readXmlFile(temp.getFolder().getChildFile("missing.xml")), nullptr);
    EXPECT_EQ(log.lines, juce::StringArray("Refused " + big.getFullPathName() + ": larger than 4 MB"));

    const auto small = temp.getFolder().getChildFile("small.xml");
    ASSERT_TRUE(small.replaceWithText("<Root v=\"2\"/>"));
    const auto smallXml = readXmlFile(small);
    ASSERT_NE(smallXml, nullptr);
    EXPECT_EQ(smallXml->getStringAttribute("v"), "2");
}

TEST(DocumentReader, ReadsJsonAsJuceDoesWithoutItsOverflow)
{
    const auto root =
        parseJsonText(R"({"version": 1, "favorites": ["a/b", "\u00e9", "\ud83e\udd41"], "n": -123456789012345678,
                         "d": 1.5e-300, "big": 12345678901234567890123456789, "u": 18446744073709551615,
                         "edge": 2147483648, "t": true, "z": null, "version": 2})",
                      "test");
    ASSERT_TRUE(root.isObject());
    EXPECT_TRUE(root["version"].isInt());
    EXPECT_EQ((int) root["version"], 2);
    EXPECT_EQ(root["favorites"][2].toString(), juce::String::fromUTF8("\xf0\x9f\xa5\x81"));
    EXPECT_TRUE(root["n"].isInt64());
    EXPECT_EQ((juce::int64) root["n"], -123456789012345678LL);
    EXPECT_TRUE(root["edge"].isInt64());
    EXPECT_TRUE(root["big"].isDouble());
    EXPECT_DOUBLE_EQ((double) root["big"], 1.2345678901234568e28);
    EXPECT_TRUE(root["u"].isDouble());
    EXPECT_TRUE(root["t"].isBool());
    EXPECT_TRUE(root["z"].isVoid());
    EXPECT_TRUE(parseJsonText(juce::String(nested(maxNestingDepth, "[", "]")), "test").isArray());

    std::string manyKeys = "{";
    for (int i = 0; i <= maxNamesPerNode; ++i)
        manyKeys += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    manyKeys += "}";

    const std::string refused[] = {
        "-\"299999999999999999\"",
        "{\"a\": -\"299999999999999999\"}",
        "{\"a\": 1e99999}",
        R"({"a": "\udd41"})",
        "{\"a\": \"open",
        "{'a': 1}",
        "{\"a\": 1} trailing",
        "\"only a string\"",
        "{\"\": 1}",
        "",
        nested(maxNestingDepth + 1, "[", "]"),
        nested(60000, "{\"a\":", "}", "1"),
        manyKeys,
    };
    for (const auto& text : refused)
    {
        CapturedLog log;
        EXPECT_TRUE(parseJsonText(juce::String::fromUTF8(text.data(), (int) text.size()), "case.json").isVoid())
            << text.substr(0, 60);
        ASSERT_EQ(log.lines.size(), 1) << text.substr(0, 60);
        EXPECT_TRUE(log.lines[0].startsWith("Refused case.json: ")) << log.lines[0];
    }
    EXPECT_TRUE(parseJsonText(juce::String(nested(17, "[", "]")), "test", 16).isVoid());
}

TEST(DocumentReader, SettingsFileJuceCannotParseSafelyIsSetAside)
{
    zeltvesk::test::ScopedTempFolder temp;
    const auto file = temp.getFolder().getChildFile("App.settings");
    const auto refused = temp.getFolder().getChildFile("App.settings.refused");
    EXPECT_TRUE(checkSettingsFile(file));

    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"1\"/>"
                             "\n</PROPERTIES>\n";
    ASSERT_TRUE(file.replaceWithData(good.data(), good.size()));
    EXPECT_TRUE(checkSettingsFile(file));
    EXPECT_TRUE(file.existsAsFile());

    const std::pair<std::string, const char*> cases[] = {
        { hangsJuce, "not well-formed" },
        { overReadsJuce, "not well-formed" },
        { "<PROPERTIES>x<?p?>y</PROPERTIES>", "processing instruction" },
        { "<PROPERTIES><VALUE name=\"a\" val=\"\x93x\x94\"/></PROPERTIES>", "not UTF-8" },
        { "\xff\xfe<\0P\0/\0>\0"s, "not UTF-8" },
    };
    for (const auto& [bytes, reason] : cases)
    {
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        CapturedLog log;
        EXPECT_FALSE(checkSettingsFile(file)) << bytes;
        EXPECT_FALSE(file.exists());
        juce::MemoryBlock kept;
        ASSERT_TRUE(refused.loadFileAsData(kept));
        EXPECT_EQ(kept, juce::MemoryBlock(bytes.data(), bytes.size()));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].startsWith("Refused " + file.getFullPathName() + ": " + reason)) << log.lines[0];
        EXPECT_TRUE(log.lines[0].endsWith("kept as App.settings.refused; starting with defaults")) << log.lines[0];
    }

    // JUCE then starts from an empty file.
    juce::PropertiesFile::Options options;
    juce::PropertiesFile properties(file, options);
    EXPECT_TRUE(properties.getAllProperties().size() == 0);
}
