/*
 * Lists library entries and works out where items lie, with links checked by resolving paths from
 * a root: a listed item has passed the check on its root and has itself resolved from there. The
 * other helpers compare paths as text or read values leniently.
 */
#include "library/LibraryFiles.h"

#include "core/bindings/filesystem/FolderListing.h"
#include "core/bindings/filesystem/LibraryPath.h"
#include "library/DataFolders.h"

namespace fs = core::bindings::filesystem;

namespace LibraryFiles
{
namespace
{
juce::Array<juce::File> listChecked(const juce::File& root, const juce::String& relativeFolder, int kind)
{
    juce::Array<juce::File> found;
    if (! staysInsideDataRoot(root))
        return found;
    const auto folder = relativeFolder.isEmpty() ? root : fs::resolveLibraryPath(root, relativeFolder);
    if (folder == juce::File() || ! folder.isDirectory())
        return found;

    juce::Array<juce::File> children;
    for (const auto& name : fs::listEntryNames(folder))
    {
        const auto child = fs::childOf(folder, name);
        if (kind == juce::File::findFiles ? child.existsAsFile() : child.isDirectory())
            children.add(child);
    }
    children.sort();
    for (const auto& child : children)
    {
        const auto name = child.getFileName();
        if (kind == juce::File::findFiles && ! name.endsWithIgnoreCase(".xml"))
            continue;
        // Resolved from root, not from folder, so the whole relative path is checked along with
        // the entry's own name.
        if (fs::resolveLibraryPath(root, relativeFolder.isEmpty() ? name : relativeFolder + "/" + name) != juce::File())
            found.add(child);
    }
    return found;
}
}

juce::Array<juce::File> listXmlFiles(const juce::File& root, const juce::String& relativeFolder)
{
    return listChecked(root, relativeFolder, juce::File::findFiles);
}

juce::Array<juce::File> listSubFolders(const juce::File& root, const juce::String& relativeFolder)
{
    return listChecked(root, relativeFolder, juce::File::findDirectories);
}

bool staysInsideDataRoot(const juce::File& item)
{
    const auto dataRoot = DataFolders::getInstance().getRoot();
    // Decided on the path text alone, so the data root itself and everything elsewhere pass
    // without a look at links.
    if (! item.isAChildOf(dataRoot))
        return true;
    return fs::resolveLibraryPath(dataRoot, item.getRelativePathFrom(dataRoot)) != juce::File();
}

bool relativeInside(const juce::String& path, const juce::String& rootPath, juce::String& relative)
{
    // The slash keeps siblings out: with root /a/b, /a/b/c.xml gives c.xml while /a/bc/c.xml is
    // refused. On false, relative is left untouched.
    const auto prefix = rootPath + "/";
    if (rootPath.isEmpty() || ! path.startsWith(prefix))
        return false;
    relative = path.substring(prefix.length()).replaceCharacter('\\', '/');
    return true;
}

juce::File followRename(const juce::String& currentPath, const juce::File& oldFile, const juce::File& newFile)
{
    if (currentPath.isEmpty())
        return {};
    if (juce::File(currentPath) == oldFile)
        return newFile;
    // With /L/Old renamed to /L/New, /L/Old/x.xml becomes /L/New/x.xml.
    juce::String relative;
    if (relativeInside(currentPath, oldFile.getFullPathName(), relative))
        return juce::File(newFile.getFullPathName() + "/" + relative);
    return {};
}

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
        // Clamped at each digit in 64 bits, so no run of digits overflows and the result fits an
        // int; "-12abc" gives -12.
        value = juce::jmin((juce::int64) 1000000000, value * 10 + (*p - '0'));
        ++p;
    }
    return (int) (negative ? -value : value);
}

// Looks at direct children only and takes the first match in document order; the element stays
// owned by parent.
const juce::XmlElement* firstChildIgnoringCase(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}
}
