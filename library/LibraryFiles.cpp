/*
 * Turns the shared index's folder listings into files and holds the path, number and XML rules
 * used around the library. The functions keep no state of their own. The dependency runs both
 * ways: the listings ask LibraryIndex, and LibraryIndex asks staysInsideDataRoot whether a root
 * may be read.
 */
#include "library/LibraryFiles.h"

#include "core/bindings/filesystem/FolderListing.h"
#include "core/bindings/filesystem/LibraryPath.h"
#include "library/DataFolders.h"
#include "library/LibraryIndex.h"

namespace fs = core::bindings::filesystem;

namespace LibraryFiles
{
namespace
{
// `names` selects which list of the Listing is used, files or folders, so both public functions
// share this body.
juce::Array<juce::File> childrenOf(const juce::File& root, const juce::String& relativeFolder,
                                   std::vector<juce::String> LibraryIndex::Listing::*names)
{
    juce::Array<juce::File> found;
    const auto listing = LibraryIndex::shared().list(root, relativeFolder);
    // An empty listing may also mean a refused folder, for which admittedFolder has no path to
    // join names to.
    if (((*listing).*names).empty())
        return found;
    const auto folder = LibraryIndex::admittedFolder(root, relativeFolder);
    found.ensureStorageAllocated((int) ((*listing).*names).size());
    for (const auto& name : (*listing).*names)
        found.add(fs::childOf(folder, name));
    return found;
}
}

juce::Array<juce::File> listXmlFiles(const juce::File& root, const juce::String& relativeFolder)
{
    return childrenOf(root, relativeFolder, &LibraryIndex::Listing::files);
}

juce::Array<juce::File> listSubFolders(const juce::File& root, const juce::String& relativeFolder)
{
    return childrenOf(root, relativeFolder, &LibraryIndex::Listing::folders);
}

// LibraryIndex calls this while admitting a root, so it must not list folders through the index,
// or the two would call each other without end.
bool staysInsideDataRoot(const juce::File& item)
{
    const auto dataRoot = DataFolders::getInstance().getRoot();
    // The data root is not a child of itself, so it passes here too.
    if (! item.isAChildOf(dataRoot))
        return true;
    return fs::resolveLibraryPath(dataRoot, item.getRelativePathFrom(dataRoot)) != juce::File();
}

bool relativeInside(const juce::String& path, const juce::String& rootPath, juce::String& relative)
{
    // With the slash, "/lib" matches neither "/library/a" nor "/lib" itself.
    const auto prefix = rootPath + "/";
    if (rootPath.isEmpty() || ! path.startsWith(prefix))
        return false;
    relative = path.substring(prefix.length()).replaceCharacter('\\', '/');
    return true;
}

// When "/u/Bass" becomes "/u/Low", "/u/Bass/Deep.xml" is followed to "/u/Low/Deep.xml".
juce::File followRename(const juce::String& currentPath, const juce::File& oldFile, const juce::File& newFile)
{
    if (currentPath.isEmpty())
        return {};
    if (juce::File(currentPath) == oldFile)
        return newFile;
    juce::String relative;
    if (relativeInside(currentPath, oldFile.getFullPathName(), relative))
        return juce::File(newFile.getFullPathName() + "/" + relative);
    return {};
}

// "  -12ab" gives -12; a sign without digits gives 0.
int leadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Capped at each digit, so the product stays near ten billion at most, well within 64
        // bits, and the result fits an int however long the number is.
        value = juce::jmin((juce::int64) 1000000000, value * 10 + (*p - '0'));
        ++p;
    }
    return (int) (negative ? -value : value);
}

const juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}
}
