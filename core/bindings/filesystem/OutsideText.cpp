/*
 * Scans raw bytes before they reach JUCE's parsers and names the first reason to refuse them,
 * without building a tree or changing the data. findXmlHazard and findJsonHazard both start with
 * isValidUtf8 and then walk byte by byte, which works because the markup they look for is ASCII
 * and no byte of a multi-byte character is. The scans are not full grammar checks, so text that
 * passes may still fail to parse. decodeOutsideText makes a string from bytes after the same UTF-8
 * check.
 */
#include "core/bindings/filesystem/OutsideText.h"

#include <cstring>

namespace core::bindings::filesystem
{
namespace
{
using Byte = unsigned char;

bool isContinuation(Byte b) { return (b & 0xc0) == 0x80; }
bool isDigit(Byte b) { return b >= '0' && b <= '9'; }

// Offset just past the first occurrence of token at or after from, or numBytes + 1 when absent.
size_t skipPast(const char* data, size_t numBytes, size_t from, const char* token)
{
    const auto length = std::strlen(token);
    for (size_t i = from; i + length <= numBytes; ++i)
        if (std::memcmp(data + i, token, length) == 0)
            return i + length;
    // A token that ends the text gives numBytes itself, so absence needs the next value up.
    // findXmlHazard recognises it by i > numBytes.
    return numBytes + 1;
}

bool startsWith(const char* data, size_t numBytes, size_t at, const char* token)
{
    const auto length = std::strlen(token);
    // The length is tested first, so memcmp does not read past the end.
    return at + length <= numBytes && std::memcmp(data + at, token, length) == 0;
}

int hexValue(Byte b)
{
    if (isDigit(b))
        return b - '0';
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    return -1;
}

// Letters are ASCII only, so a tag or attribute name with any other letter is refused as
// malformed.
bool isNameChar(char c)
{
    const auto b = (Byte) c;
    return isDigit(b) || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || c == '_' || c == '-' || c == ':'
        || c == '.';
}

size_t skipName(const char* data, size_t numBytes, size_t at)
{
    while (at < numBytes && isNameChar(data[at]))
        ++at;
    return at;
}

size_t skipSpace(const char* data, size_t numBytes, size_t at)
{
    while (at < numBytes && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    return at;
}

// A numeric character reference at data[at] ("&#...;") that names no character text may hold;
// JUCE would put its value into the string as it stands.
bool isBadCharacterReference(const char* data, size_t numBytes, size_t at)
{
    if (! startsWith(data, numBytes, at, "&#"))
        return false;

    const auto* p = reinterpret_cast<const Byte*>(data);
    size_t i = at + 2;
    const bool hex = i < numBytes && (p[i] == 'x' || p[i] == 'X');
    if (hex)
        ++i;

    juce::int64 value = 0;
    size_t digits = 0;
    for (; i < numBytes && p[i] != ';'; ++i, ++digits)
    {
        const int digit = hex ? hexValue(p[i]) : (isDigit(p[i]) ? p[i] - '0' : -1);
        // The ninth digit refuses the reference, leading zeros included, so value stays at or
        // below 0xffffffff and cannot overflow. A character that is no digit of the chosen base
        // refuses it too, as in "&#12a;".
        if (digit < 0 || digits >= 8)
            return true;
        value = value * (hex ? 16 : 10) + digit;
    }
    // "&#x41;" gives 65 and passes. "&#0;", "&#;" and "&#xD800;" are refused, and so is a
    // reference cut off before its semicolon.
    return i >= numBytes || digits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff);
}
}

bool isValidUtf8(const char* data, size_t numBytes)
{
    const auto* p = reinterpret_cast<const Byte*>(data);
    size_t i = 0;
    while (i < numBytes)
    {
        const Byte lead = p[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        // minimum is the smallest code point that needs a sequence of this length. A lead byte
        // that fits none of the patterns, such as a stray continuation byte, is refused.
        juce::uint32 minimum = 0, value = 0;
        if ((lead & 0xe0) == 0xc0)
        {
            length = 2;
            minimum = 0x80;
            value = lead & 0x1f;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            length = 3;
            minimum = 0x800;
            value = lead & 0x0f;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            length = 4;
            minimum = 0x10000;
            value = lead & 0x07;
        }
        else
            return false;

        // Checked before the loop below, so a sequence cut off at the end is not read past
        // numBytes.
        if (numBytes - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if (! isContinuation(p[i + k]))
                return false;
            // Each continuation byte adds six bits: e2 82 ac goes from 0x2 to 0x82 to 0x20ac.
            value = (value << 6) | (p[i + k] & 0x3f);
        }
        // The bytes c0 af decode to 0x2f, below the 0x80 that a two-byte form must reach, so this
        // overlong slash is refused.
        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

juce::String findXmlHazard(const char* data, size_t numBytes)
{
    if (! isValidUtf8(data, numBytes))
        return "not valid UTF-8";

    // The number of elements open at this point. Closing tags lower it without their names being
    // compared, and a positive depth at the end is not refused here.
    int depth = 0;
    bool rootStarted = false;
    size_t i = 0;
    while (i < numBytes)
    {
        if (data[i] != '<')
        {
            if (isBadCharacterReference(data, numBytes, i))
                return "character reference out of range";
            ++i;
            continue;
        }

        // The order of these tests matters: comments and CDATA sections also begin with "<!",
        // which on its own means a declaration and is refused.
        if (startsWith(data, numBytes, i, "<?"))
        {
            if (rootStarted)
                return "processing instruction outside the prolog";
            // The search starts after the opener, so the question mark in "<?>" cannot serve as
            // part of its own end.
            i = skipPast(data, numBytes, i + 2, "?>");
        }
        else if (startsWith(data, numBytes, i, "<!--"))
            i = skipPast(data, numBytes, i + 4, "-->");
        else if (startsWith(data, numBytes, i, "<![CDATA["))
        {
            if (depth == 0)
                return "character data outside an element";
            i = skipPast(data, numBytes, i + 9, "]]>");
        }
        else if (startsWith(data, numBytes, i, "<!"))
            return "declaration";
        else if (startsWith(data, numBytes, i, "</"))
        {
            if (--depth < 0)
                return "unmatched closing tag";
            i = skipPast(data, numBytes, i + 2, ">");
        }
        else
        {
            // An opening tag, checked to the letter: JUCE's parser carries on after some of its
            // errors in a tag and can then loop for ever.
            size_t j = skipName(data, numBytes, i + 1);
            if (j == i + 1)
                return "malformed tag";
            bool selfClosing = false;
            // Each round either consumes a whole attribute, leaves at the end of the tag or
            // returns, so j keeps growing and the loop ends. At the end of the text skipName finds
            // no name, which counts as malformed.
            for (;;)
            {
                j = skipSpace(data, numBytes, j);
                if (startsWith(data, numBytes, j, "/>"))
                {
                    selfClosing = true;
                    j += 2;
                    break;
                }
                if (startsWith(data, numBytes, j, ">"))
                {
                    ++j;
                    break;
                }
                const auto nameEnd = skipName(data, numBytes, j);
                if (nameEnd == j)
                    return "malformed tag";
                j = skipSpace(data, numBytes, nameEnd);
                if (! startsWith(data, numBytes, j, "="))
                    return "malformed tag";
                j = skipSpace(data, numBytes, j + 1);
                if (j >= numBytes || (data[j] != '"' && data[j] != '\''))
                    return "malformed tag";
                const char quote = data[j];
                // A '>' between the quotes does not end the tag, so title="a>b" is one attribute.
                for (++j; j < numBytes && data[j] != quote; ++j)
                    if (data[j] == '<' || isBadCharacterReference(data, numBytes, j))
                        return "malformed attribute value";
                if (j >= numBytes)
                    return "unterminated tag";
                ++j;
            }

            rootStarted = true;
            // A self-closing element leaves depth unchanged and skips the limit. With a limit of
            // 256, the 257th element open at once is refused.
            if (! selfClosing && ++depth > maxNestingDepth)
                return "nested too deeply";
            i = j;
        }

        if (i > numBytes)
            return "unterminated markup";
    }
    return {};
}

juce::String findJsonHazard(const char* data, size_t numBytes, int maxDepth)
{
    if (! isValidUtf8(data, numBytes))
        return "not valid UTF-8";

    const auto* p = reinterpret_cast<const Byte*>(data);
    // Braces and brackets share one count and are not checked for pairing, because only the
    // nesting is limited here.
    int depth = 0;
    size_t i = 0;
    while (i < numBytes)
    {
        const Byte c = p[i];
        if (c == '"' || c == '\'')
        {
            // JUCE takes both quote characters; its \u escapes write surrogates as they stand,
            // which would turn into text that is not valid UTF-8.
            size_t j = i + 1;
            for (; j < numBytes && p[j] != c; ++j)
            {
                if (p[j] != '\\')
                    continue;
                if (j + 1 < numBytes && p[j + 1] == 'u')
                {
                    int value = 0;
                    for (size_t k = j + 2; k < j + 6 && k < numBytes; ++k)
                        value = value * 16 + juce::jmax(0, hexValue(p[k]));
                    if (value >= 0xd800 && value <= 0xdfff)
                        return "escaped surrogate";
                }
                // Steps over the escaped character, so an escaped quote does not end the string
                // and the second of two backslashes does not begin another escape.
                ++j;
            }
            // A backslash as the last byte carries j beyond numBytes, hence >= and not ==.
            if (j >= numBytes)
                return "unterminated string";
            i = j + 1;
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth)
                return "nested too deeply";
            ++i;
        }
        else if (c == '}' || c == ']')
        {
            --depth;
            ++i;
        }
        else if (isDigit(c))
        {
            size_t digits = 0;
            for (; i < numBytes && isDigit(p[i]); ++i)
                ++digits;
            // Eighteen nines stay just under 1e18, while an int64 holds up to about 9.2e18;
            // nineteen digits could exceed that. Leading zeros count as digits too.
            if (digits > 18)
                return "number out of range";
            // Consumes the fraction as part of this number, so its digits are not taken for an
            // integer part of their own and may be of any length.
            if (i < numBytes && p[i] == '.')
                for (++i; i < numBytes && isDigit(p[i]); ++i)
                {
                }
            if (i < numBytes && (p[i] == 'e' || p[i] == 'E'))
            {
                ++i;
                if (i < numBytes && (p[i] == '+' || p[i] == '-'))
                    ++i;
                size_t exponentDigits = 0;
                for (; i < numBytes && isDigit(p[i]); ++i)
                    ++exponentDigits;
                // "1e9999" passes and "1e10000" does not.
                if (exponentDigits > 4)
                    return "number out of range";
            }
        }
        else
            ++i;
    }
    return {};
}

bool decodeOutsideText(const char* data, size_t numBytes, const juce::String& sourceName, juce::String& text)
{
    // The mark is itself valid UTF-8 and would otherwise stay in the string as its first
    // character.
    if (numBytes >= 3 && std::memcmp(data, "\xef\xbb\xbf", 3) == 0)
    {
        data += 3;
        numBytes -= 3;
    }

    // A JUCE string ends at the first zero byte anyway.
    numBytes = numBytes == 0 ? 0 : ::strnlen(data, numBytes);
    // fromUTF8 takes its length as an int, so a larger size is refused before the cast below. text
    // keeps its old value on failure.
    if (numBytes > (size_t) std::numeric_limits<int>::max() || ! isValidUtf8(data, numBytes))
    {
        juce::Logger::writeToLog("Refused " + sourceName + ": not valid UTF-8");
        return false;
    }
    text = juce::String::fromUTF8(data, (int) numBytes);
    return true;
}
}
