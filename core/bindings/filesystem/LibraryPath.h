#pragma once

#include <juce_core/juce_core.h>

namespace core::bindings::filesystem
{
// Characters no path segment may hold: '/', '\\', control characters and DEL. The file-name
// filter drops these too, so a typed name does not fail only when it is saved.
bool isRefusedSegmentCharacter(juce::juce_wchar c);

// True when the file itself is a symbolic link (not followed).
bool isSymbolicLink(const juce::File& file);

// True for a name that can stand as one path segment: not empty, not "." or "..", not starting
// with "~", and without a refused character.
bool isPlainName(const juce::String& segment);

// Joins "a/b/name.xml" under root. Returns juce::File() when the path is absolute, any segment is
// not a plain name, or the result does not lie inside root (also through a symbolic link of an
// existing component that leads outside root). An empty path is refused too.
juce::File resolveLibraryPath(const juce::File& root, const juce::String& relativePath);
}
