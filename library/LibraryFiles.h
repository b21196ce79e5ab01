#pragma once

#include <juce_core/juce_core.h>

// Shared reading rules of the preset store and the kit-mapping manager.
namespace LibraryFiles
{
// The "*.xml" files (extension in any case) directly in root / relativeFolder ("" for root itself)
// as the shared LibraryIndex lists them, sorted by name.
juce::Array<juce::File> listXmlFiles(const juce::File& root, const juce::String& relativeFolder);

// The sub-folders of root / relativeFolder, the same way.
juce::Array<juce::File> listSubFolders(const juce::File& root, const juce::String& relativeFolder);

// False when item lies in the data root but a link on its way there (itself included) leads out
// of it. Items outside the data root (the read-only legacy library) are not judged.
bool staysInsideDataRoot(const juce::File& item);

// path relative to rootPath with "/" separators; false when path does not lie inside rootPath.
// Paths compare exactly, as the file system does.
bool relativeInside(const juce::String& path, const juce::String& rootPath, juce::String& relative);

// Where the item at currentPath lies after oldFile (the item itself or a folder holding it) was
// renamed or moved to newFile; juce::File() when the rename does not touch it.
juce::File followRename(const juce::String& currentPath, const juce::File& oldFile, const juce::File& newFile);

// The optionally signed integer at the start of the text (blanks skipped), 0 when there is none;
// saturates instead of overflowing.
int leadingInteger(const juce::String& text);

const juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag);
}
