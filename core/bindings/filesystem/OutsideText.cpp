/*
 * Checks outside bytes as UTF-8 before they become a JUCE string. The check goes sequence by
 * sequence: the lead byte sets the length and the smallest value allowed, and the finished code
 * point is judged against that. The decoder drops the byte-order mark and cuts at the first zero
 * byte beforehand, so the bytes checked are the bytes converted.
 */
#include "core/bindings/filesystem/OutsideText.h"

#include <cstring>
#include <limits>

namespace core::bindings::filesystem
{
namespace
{
using Byte = unsigned char;

bool isContinuation(Byte b) { return (b & 0xc0) == 0x80; }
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

        // Must come before the loop, which reads up to p[i + length - 1]. The subtraction can't
        // wrap, as i is below numBytes.
        if (numBytes - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if (! isContinuation(p[i + k]))
                return false;
            // Six bits join per byte: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (p[i + k] & 0x3f);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, below 0x80.
        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

bool decodeOutsideText(const char* data, size_t numBytes, const juce::String& sourceName, juce::String& text)
{
    if (numBytes >= 3 && std::memcmp(data, "\xef\xbb\xbf", 3) == 0)
    {
        data += 3;
        numBytes -= 3;
    }

    // A JUCE string ends at the first zero byte anyway.
    numBytes = numBytes == 0 ? 0 : ::strnlen(data, numBytes);
    // fromUTF8 takes its count as an int, so a larger size is refused before the cast; text is
    // left as it was.
    if (numBytes > (size_t) std::numeric_limits<int>::max() || ! isValidUtf8(data, numBytes))
    {
        juce::Logger::writeToLog("Refused " + sourceName + ": not valid UTF-8");
        return false;
    }
    text = juce::String::fromUTF8(data, (int) numBytes);
    return true;
}
}
