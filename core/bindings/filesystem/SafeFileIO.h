#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace core::bindings::filesystem
{
constexpr juce::int64 maxXmlFileBytes = 4 * 1024 * 1024;

// False when the file is missing, a folder, larger than maxBytes or unreadable.
bool readFileBytes(const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes);

// readFileBytes, then decodeOutsideText: false also when the bytes are not valid UTF-8.
bool readTextFile(const juce::File& file, juce::String& text, juce::int64 maxBytes = maxXmlFileBytes);

// Writes a temporary file in the target's folder, checks the write and flush, then renames it
// over the target. On false the old file is as it was. The target's folder must exist.
bool writeFileAtomically(const juce::File& file, const void* data, size_t numBytes);

// UTF-8 without a byte-order mark.
bool writeTextAtomically(const juce::File& file, const juce::String& text);

// Renames source to target only when nothing exists at target (renameat2 RENAME_NOREPLACE).
// Where the file system cannot refuse a replacement, the rename is not made and the result is false.
bool renameWithoutReplacing(const juce::File& source, const juce::File& target);

// When set and it returns true for a target, that write fails. Pass {} to clear.
void setWriteFailureHookForTesting(std::function<bool(const juce::File&)> shouldFail);
}
