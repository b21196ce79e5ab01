/*
 * Turns XML and JSON bytes into JUCE trees and vars through parser callbacks; input it does not
 * accept gives a null or void result and a reason for the log. For XML, parseXmlDocument trims and
 * checks the bytes, then runs an XmlTreeBuilder, which gathers children on a stack of open
 * elements and hands over the root once the outermost one closes. For JSON, parseJsonText drives a
 * JsonVarBuilder, whose callbacks return false to stop the parse. Both builders keep the first
 * refusal their callbacks raise, and each one serves a single parse.
 */
#include "core/bindings/filesystem/DocumentReader.h"

#include "core/bindings/filesystem/OutsideText.h"
#include "core/bindings/filesystem/SafeFileIO.h"

#include <expat.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace core::bindings::filesystem
{
namespace
{
void logRefusal(const juce::String& sourceName, const juce::String& reason)
{
    // An empty name is how a caller asks for a silent refusal.
    if (sourceName.isNotEmpty())
        juce::Logger::writeToLog("Refused " + sourceName + ": " + reason);
}

bool startsWith(const char* data, size_t numBytes, const char* prefix)
{
    // The prefix is measured with strlen, so it cannot contain a zero byte. The length test comes
    // first so that memcmp does not read past a document shorter than the prefix.
    const auto length = std::strlen(prefix);
    return numBytes >= length && std::memcmp(data, prefix, length) == 0;
}

bool startsWithUtf16ByteOrderMark(const char* data, size_t numBytes)
{
    return startsWith(data, numBytes, "\xff\xfe") || startsWith(data, numBytes, "\xfe\xff");
}

// Code points of Windows-1252's bytes 0x80 to 0x9f; the five it leaves free keep their C1 values.
constexpr int windows1252High[32] = { 0x20ac, 0x81,   0x201a, 0x192,  0x201e, 0x2026, 0x2020, 0x2021,
                                      0x2c6,  0x2030, 0x160,  0x2039, 0x152,  0x8d,   0x17d,  0x8f,
                                      0x90,   0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                      0x2dc,  0x2122, 0x161,  0x203a, 0x153,  0x9d,   0x17e,  0x178 };

// Expat calls this for an encoding it does not know itself, whether a document declares it or the
// parser was created with it. Returning an error makes the parse fail, so a declared encoding
// other than these two names is refused.
int XMLCALL provideEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    const auto encoding = juce::String::fromUTF8(name);
    if (! encoding.equalsIgnoreCase("windows-1252") && ! encoding.equalsIgnoreCase("cp1252"))
        return XML_STATUS_ERROR;

    // Each byte stands for one code point: 0x80 becomes 0x20ac through the table, while 0xe9 stays
    // 0xe9 because Latin-1 and Unicode agree there.
    for (int byte = 0; byte < 256; ++byte)
        info->map[byte] = byte >= 0x80 && byte < 0xa0 ? windows1252High[byte - 0x80] : byte;
    info->data = nullptr;
    // No map entry announces a multi-byte sequence, so expat needs no convert function.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Builds JUCE's tree from expat's events: text between markup (comments and processing
// instructions skipped) becomes one text element unless it is only whitespace, each CDATA
// section one text element of its own.
class XmlTreeBuilder
{
public:
    XmlTreeBuilder(const char* encoding, bool refuseProcessingInstructions)
        : parser(XML_ParserCreate(encoding)),
          refusesProcessingInstructions(refuseProcessingInstructions)
    {
        // The callbacks are static and find their builder through this pointer. The object must
        // therefore stay at its address, which the deleted copy operations ensure.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, startElement, endElement);
        XML_SetCharacterDataHandler(parser, characters);
        XML_SetCdataSectionHandler(parser, startCdata, endCdata);
        XML_SetProcessingInstructionHandler(parser, processingInstruction);
        XML_SetXmlDeclHandler(parser, xmlDeclaration);
        XML_SetStartDoctypeDeclHandler(parser, startDoctype);
        XML_SetEntityDeclHandler(parser, entityDeclaration);
        XML_SetSkippedEntityHandler(parser, skippedEntity);
        XML_SetExternalEntityRefHandler(parser, externalEntity);
        XML_SetUnknownEncodingHandler(parser, provideEncoding, nullptr);
    }

    ~XmlTreeBuilder() { XML_ParserFree(parser); }

    XmlTreeBuilder(const XmlTreeBuilder&) = delete;
    XmlTreeBuilder& operator=(const XmlTreeBuilder&) = delete;

    std::unique_ptr<juce::XmlElement> parse(const char* data, size_t numBytes)
    {
        // XML_Parse takes its length as an int, so a larger size has to be turned away before the
        // cast. A parser that could not be created is also reported here, as the constructor has
        // no result to return.
        if (parser == nullptr || numBytes > (size_t) std::numeric_limits<int>::max())
        {
            refusal = parser == nullptr ? "out of memory" : "too large";
            return nullptr;
        }
        // The whole document goes in as one final chunk, so an element left open at the end is an
        // error and not a wait for more data.
        if (XML_Parse(parser, data, (int) numBytes, XML_TRUE) == XML_STATUS_OK && refusal.isEmpty())
            return std::move(root);

        // A callback's own reason wins, because expat would only report that the parse was
        // aborted. Otherwise expat's message is used with the line it stopped at.
        if (refusal.isEmpty())
            refusal = juce::String(XML_ErrorString(XML_GetErrorCode(parser))) + " at line "
                + juce::String((juce::int64) XML_GetCurrentLineNumber(parser));
        return nullptr;
    }

    juce::String refusal;
    bool declaresEncoding = false;

private:
    // An element whose end tag has not come yet. Its children wait here in document order until
    // endElement links them in.
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static XmlTreeBuilder& from(void* userData) { return *static_cast<XmlTreeBuilder*>(userData); }

    // Expat may deliver a few events after a stop; they are dropped.
    bool stopped() const { return refusal.isNotEmpty(); }

    // Keeps the first reason and stops expat for good (XML_FALSE means it cannot be resumed),
    // which makes XML_Parse return an error.
    void refuse(const juce::String& reason)
    {
        if (stopped())
            return;
        refusal = reason;
        XML_StopParser(parser, XML_FALSE);
    }

    // Called before each start tag, end tag and CDATA section, so text keeps its place among its
    // siblings: <a>x<b/>y</a> gives a the children x, b, y. A comment does not flush, so the text
    // on both sides of it is joined.
    void flushText()
    {
        if (! open.empty())
        {
            const auto content = juce::String::fromUTF8(text.data(), (int) text.size());
            if (content.containsNonWhitespaceChars())
                open.back().children.emplace_back(juce::XmlElement::createTextElement(content));
        }
        text.clear();
    }

    static void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = from(userData);
        if (self.stopped())
            return;
        self.flushText();

        // The test runs before the push: with 256 elements open, the next start tag would be level
        // 257 and is refused.
        if ((int) self.open.size() >= maxNestingDepth)
            return self.refuse("nested deeper than " + juce::String(maxNestingDepth) + " levels");
        int count = 0;
        // Expat passes names and values in turn, ended by a null: two attributes fill slots 0 to
        // 3, slot 4 is null and count becomes 2. Counting first means no attribute is added to an
        // element over the cap.
        while (attributes[2 * count] != nullptr)
            ++count;
        if (count > maxNamesPerNode)
            return self.refuse("more than " + juce::String(maxNamesPerNode) + " attributes in an element");

        auto element = std::make_unique<juce::XmlElement>(juce::String::fromUTF8(name));
        for (int i = 0; i < count; ++i)
            element->setAttribute(juce::String::fromUTF8(attributes[2 * i]),
                                  juce::String::fromUTF8(attributes[2 * i + 1]));
        self.open.push_back({ std::move(element), {} });
    }

    static void XMLCALL endElement(void* userData, const XML_Char*)
    {
        auto& self = from(userData);
        if (self.stopped())
            return;
        self.flushText();

        // The stack cannot be empty here: expat reports only matching end tags, and after a
        // refused start tag, which pushes nothing, the stopped() test drops the events that
        // follow.
        auto closing = std::move(self.open.back());
        self.open.pop_back();
        // Prepending from the back keeps the order and costs no walk along the list.
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement(child->release());

        if (self.open.empty())
            self.root = std::move(closing.element);
        else
            self.open.back().children.push_back(std::move(closing.element));
    }

    static void XMLCALL characters(void* userData, const XML_Char* data, int length)
    {
        // Expat may split one run of text over several calls, for instance at line ends and
        // entities, so the pieces are appended and converted only when the run is complete. Text
        // outside the root element is dropped.
        auto& self = from(userData);
        if (! self.stopped() && ! self.open.empty())
            (self.inCdata ? self.cdata : self.text).append(data, (size_t) length);
    }

    static void XMLCALL startCdata(void* userData)
    {
        auto& self = from(userData);
        if (self.stopped())
            return;
        // Text before the section becomes its own element first, or it would end up behind the
        // CDATA content.
        self.flushText();
        self.inCdata = true;
        self.cdata.clear();
    }

    static void XMLCALL endCdata(void* userData)
    {
        auto& self = from(userData);
        if (self.stopped())
            return;
        self.inCdata = false;
        // Unlike flushText, this keeps a section that is empty or holds only whitespace. CDATA is
        // well-formed only inside an element, so there is a parent to take it.
        self.open.back().children.emplace_back(
            juce::XmlElement::createTextElement(juce::String::fromUTF8(self.cdata.data(), (int) self.cdata.size())));
    }

    static void XMLCALL processingInstruction(void* userData, const XML_Char*, const XML_Char*)
    {
        auto& self = from(userData);
        if (self.refusesProcessingInstructions)
            self.refuse("processing instruction");
    }

    static void XMLCALL xmlDeclaration(void* userData, const XML_Char*, const XML_Char* encoding, int)
    {
        from(userData).declaresEncoding = encoding != nullptr;
    }

    static void XMLCALL startDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*,
                                     int hasInternalSubset)
    {
        // Entities are declared in the internal subset, and expanding them can make a small
        // document huge. A DOCTYPE that merely names an external DTD passes.
        if (hasInternalSubset != 0)
            from(userData).refuse("internal DTD subset");
    }

    static void XMLCALL entityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                          const XML_Char*, const XML_Char*, const XML_Char*)
    {
        from(userData).refuse("entity declaration");
    }

    static void XMLCALL skippedEntity(void* userData, const XML_Char*, int)
    {
        // Reached when a document names an external DTD, which expat does not read here, and its
        // text uses an entity that is not declared; skipping it would silently lose text.
        from(userData).refuse("external entity");
    }

    static int XMLCALL externalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                      const XML_Char*)
    {
        // This handler receives the parser in place of the user data, so the builder has to be
        // fetched from it.
        from(XML_GetUserData(parser)).refuse("external entity");
        return XML_STATUS_ERROR;
    }

    XML_Parser parser;
    const bool refusesProcessingInstructions;
    // The path from the root to the current element; empty before the root starts and after it
    // ends.
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text, cdata;
    bool inCdata = false;
};

// Sets refusal when it returns null. After a successful second attempt refusal still holds the
// first attempt's reason, so callers read it only on failure.
std::unique_ptr<juce::XmlElement> parseXmlDocument(const char* data, size_t numBytes, bool forJuceParser,
                                                   juce::String& refusal)
{
    // UTF-16 text is full of zero bytes, so only other documents are cut at the first one. The
    // size cap then applies to what is left after the cut.
    const bool utf16 = startsWithUtf16ByteOrderMark(data, numBytes);
    if (! utf16)
        numBytes = ::strnlen(data, numBytes);
    if (numBytes > (size_t) maxXmlFileBytes)
    {
        refusal = "larger than 4 MB";
        return nullptr;
    }
    // JUCE's parser decodes its text as UTF-8 without bounds checks.
    if (forJuceParser && (utf16 || ! isValidUtf8(data, numBytes)))
    {
        refusal = "not UTF-8";
        return nullptr;
    }

    XmlTreeBuilder asDeclared(nullptr, forJuceParser);
    if (auto root = asDeclared.parse(data, numBytes))
        return root;
    refusal = asDeclared.refusal;

    // Hand-edited files that declare nothing are often Windows-1252.
    if (utf16 || asDeclared.declaresEncoding || startsWith(data, numBytes, "\xef\xbb\xbf")
        || isValidUtf8(data, numBytes))
        return nullptr;
    // A lone 0xe9 byte, for example, fails as UTF-8 and is read here as é. Expat cannot be fed
    // again after a final chunk, hence the new builder.
    XmlTreeBuilder asWindows1252("windows-1252", forJuceParser);
    auto root = asWindows1252.parse(data, numBytes);
    if (root == nullptr)
        refusal = asWindows1252.refusal;
    return root;
}

// Builds JUCE's var from nlohmann-json's events, with the container stack of its own.
class JsonVarBuilder
{
public:
    using Json = nlohmann::json;

    explicit JsonVarBuilder(int depthCap)
        : maxDepth(depthCap)
    {
    }

    bool null() { return add({}); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value)
    {
        // JUCE's parser keeps magnitudes below 2^31 as int.
        const bool fitsInt = value > -(juce::int64(1) << 31) && value < (juce::int64(1) << 31);
        return add(fitsInt ? juce::var((int) value) : juce::var((juce::int64) value));
    }
    bool number_unsigned(Json::number_unsigned_t value)
    {
        // A value up to the int64 maximum takes the signed path and may still become an int; a
        // larger one would not survive the cast and loses precision as a double instead.
        if (value <= (Json::number_unsigned_t) std::numeric_limits<juce::int64>::max())
            return number_integer((Json::number_integer_t) value);
        return add((double) value);
    }
    bool number_float(Json::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) { return add(juce::String::fromUTF8(value.data(), (int) value.size())); }
    // JSON text has no binary values; nlohmann-json's event interface requires the method.
    bool binary(Json::binary_t&) { return fail("binary value"); }

    bool start_object(size_t) { return open(juce::var(new juce::DynamicObject())); }
    bool key(std::string& name)
    {
        if (name.empty())
            return fail("empty property name");
        // Every occurrence counts, repeated names too, although a repeated name replaces the
        // earlier value. The 257th key is refused.
        if (++keysInObject.back() > maxNamesPerNode)
            return fail("more than " + juce::String(maxNamesPerNode) + " properties in an object");
        keys.back() = juce::Identifier(juce::String::fromUTF8(name.data(), (int) name.size()));
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(size_t) { return open(juce::var(juce::Array<juce::var>())); }
    bool end_array() { return close(); }

    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        return fail(error.what());
    }

    juce::var result;
    juce::String refusal;

private:
    bool fail(const juce::String& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;
        return false;
    }

    // The first value of a document becomes the result. Later ones go into the innermost open
    // container, in an object under the name key() stored last.
    bool add(const juce::var& value)
    {
        if (containers.empty())
            result = value;
        else if (auto* array = containers.back().getArray())
            array->add(value);
        else
            containers.back().getDynamicObject()->setProperty(keys.back(), value);
        return true;
    }

    bool open(const juce::var& container)
    {
        if ((int) containers.size() >= maxDepth)
            return fail("nested deeper than " + juce::String(maxDepth) + " levels");
        // The var and its copy on the stack refer to one shared container, so values added later
        // also appear in the parent. Adding comes before pushing, or the container would be put
        // into itself.
        add(container);
        containers.push_back(container);
        keys.emplace_back();
        keysInObject.push_back(0);
        return true;
    }

    bool close()
    {
        containers.pop_back();
        keys.pop_back();
        keysInObject.pop_back();
        return true;
    }

    const int maxDepth;
    // The three stacks grow and shrink together in open and close, one entry per open container.
    // An array has entries in keys and keysInObject too, which stay unused.
    std::vector<juce::var> containers;
    std::vector<juce::Identifier> keys;
    std::vector<int> keysInObject;
};
}

std::unique_ptr<juce::XmlElement> parseXmlBytes(const void* data, size_t numBytes, const juce::String& sourceName)
{
    juce::String refusal;
    auto root = parseXmlDocument(static_cast<const char*>(data), numBytes, false, refusal);
    if (root == nullptr)
        logRefusal(sourceName, refusal);
    return root;
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, const juce::String& sourceName)
{
    // The string supplies UTF-8 whatever its declaration says, so the encoding is forced and no
    // Windows-1252 attempt is needed.
    XmlTreeBuilder builder("UTF-8", false);
    auto root = builder.parse(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (root == nullptr)
        logRefusal(sourceName, builder.refusal);
    return root;
}

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;
    juce::MemoryBlock bytes;
    if (! readFileBytes(file, bytes, maxXmlFileBytes))
    {
        logRefusal(file.getFullPathName(), file.getSize() > maxXmlFileBytes ? "larger than 4 MB" : "unreadable");
        return nullptr;
    }
    return parseXmlBytes(bytes.getData(), bytes.getSize(), file.getFullPathName());
}

std::unique_ptr<juce::XmlElement> parseXmlFromBinary(const void* data, int sizeInBytes)
{
    // The layout of AudioProcessor::copyXmlToBinary: a magic number, the text's length, the text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356)
        return nullptr;

    const auto length = juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    // The stored length is capped by what really follows the 8-byte header: a length of 100 in a
    // 58-byte block reads 50 bytes.
    const auto numBytes = juce::jmin((size_t) length, (size_t) sizeInBytes - 8);
    return parseXmlBytes(juce::addBytesToPointer(data, 8), numBytes, "state");
}

juce::var parseJsonText(const juce::String& text, const juce::String& sourceName, int maxDepth)
{
    JsonVarBuilder builder(maxDepth);
    const auto* begin = text.toRawUTF8();
    bool parsed = false;
    try
    {
        // Text after the document's end also fails the parse. An exception is turned into a
        // refusal below, so callers get a void var instead.
        parsed = nlohmann::json::sax_parse(begin, begin + text.getNumBytesAsUTF8(), &builder);
    }
    catch (const std::exception& error)
    {
        builder.refusal = error.what();
    }

    // Strict JSON allows a bare value such as 42 at the top, but callers are promised a container.
    if (parsed && ! builder.result.isObject() && ! builder.result.isArray())
        builder.refusal = "neither an object nor an array";
    if (! parsed || builder.refusal.isNotEmpty())
    {
        logRefusal(sourceName, builder.refusal.isEmpty() ? juce::String("not JSON") : builder.refusal);
        return {};
    }
    return builder.result;
}

bool checkSettingsFile(const juce::File& file)
{
    if (! file.existsAsFile())
        return true;

    juce::MemoryBlock bytes;
    // This reason stands if the read fails, as parseXmlDocument then never runs to replace it.
    juce::String refusal = "larger than 4 MB or unreadable";
    if (readFileBytes(file, bytes, maxXmlFileBytes)
        && parseXmlDocument(static_cast<const char*>(bytes.getData()), bytes.getSize(), true, refusal) != nullptr)
        return true;

    // With the file moved away, JUCE finds no settings and uses defaults, and the content is kept
    // for the user. An earlier .refused file of the same name is replaced.
    const auto refused = file.getSiblingFile(file.getFileName() + ".refused");
    const bool moved = file.moveFileTo(refused);
    juce::Logger::writeToLog("Refused " + file.getFullPathName() + ": " + refusal
                             + (moved ? ", kept as " + refused.getFileName() + "; starting with defaults"
                                      : ", and it could not be renamed"));
    return false;
}
}
