#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The one gate for text that comes from outside (library files, state blobs, favourites, the
// update answer). JUCE's parsers recurse per level, loop on some malformed input and decode
// UTF-8 without bounds checks, so nothing reaches them before it has passed these checks.
namespace core::bindings::filesystem
{
constexpr int maxNestingDepth = 256;

// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut-off sequences.
bool isValidUtf8(const char* data, size_t numBytes);

// Why the XML text is refused, or an empty string when it may be parsed: it must be valid UTF-8,
// nest at most maxNestingDepth elements, hold no DOCTYPE or other declaration, and carry
// processing instructions only before its root element.
juce::String findXmlHazard(const char* data, size_t numBytes);

// The same for JSON: valid UTF-8, nesting within maxDepth, integer parts of at most 18
// digits (JUCE accumulates them in an int64), short exponents, no \u escape of a surrogate.
juce::String findJsonHazard(const char* data, size_t numBytes, int maxDepth = maxNestingDepth);

// The text as a JUCE string, or false (logged with the source's name) when it is not valid
// UTF-8. A leading UTF-8 byte-order mark is dropped.
bool decodeOutsideText(const char* data, size_t numBytes, const juce::String& sourceName, juce::String& text);
}
