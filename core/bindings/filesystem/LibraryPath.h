#pragma once

#include <juce_core/juce_core.h>

namespace core::bindings::filesystem
{
// Characters no path segment may hold: '/', '\\', control characters and DEL. The file-name
// filter drops these too, so a typed name does not fail only when it is saved.
bool isRefusedSegmentCharacter(juce::juce_wchar c);

// True when the file itself is a symbolic link (not followed).
bool isSymbolicLink(const juce::File& file);

// True for a name that can stand as one path segment: not empty, not "." or "..", not the
// home-folder shorthand "~" itself, and without a refused character. Joined with childOf, a
// leading "~" is an ordinary character.
bool isPlainName(const juce::String& segment);

// The path with every link resolved; empty when it does not exist.
juce::String canonicalPath(const juce::File& file);

// True when path is rootPath or lies below it; "/a/User Backup" does not lie within "/a/User".
bool liesWithin(const juce::String& path, const juce::String& rootPath);

// Joins "a/b/name.xml" under root. Returns juce::File() when the path is absolute, any segment is
// not a plain name, or the result does not lie inside root (also through a symbolic link of an
// existing component that leads outside root). An empty path is refused too.
juce::File resolveLibraryPath(const juce::File& root, const juce::String& relativePath);

// resolveLibraryPath for a write: also juce::File() when any existing component below root is a
// link, wherever it leads. root itself may be one.
juce::File resolveWritablePath(const juce::File& root, const juce::String& relativePath);
}
