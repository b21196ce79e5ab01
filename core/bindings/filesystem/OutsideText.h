#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Text from outside (file names, plain text files, the update answer) as JUCE strings: JUCE
// decodes UTF-8 without bounds checks, so only valid UTF-8 becomes a string.
namespace core::bindings::filesystem
{
// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut-off sequences.
bool isValidUtf8(const char* data, size_t numBytes);

// The text as a JUCE string, or false (logged with the source's name) when it is not valid
// UTF-8. A leading UTF-8 byte-order mark is dropped.
bool decodeOutsideText(const char* data, size_t numBytes, const juce::String& sourceName, juce::String& text);
}
