/*
 * Turns a relative path into a file below a root and refuses what would lead out of it. Both
 * resolvers first join the text segment by segment, checking each name, and then walk the same
 * segments on disk to look for symbolic links. resolveLibraryPath accepts a link whose real place
 * is still inside the real root, while resolveWritablePath accepts none. An empty juce::File is
 * the refusal throughout.
 */
#include "core/bindings/filesystem/LibraryPath.h"

#include "core/bindings/filesystem/FolderListing.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace core::bindings::filesystem
{
namespace
{
// root / segments, each a plain name; juce::File() otherwise.
juce::File joinPlainSegments(const juce::File& root, const juce::String& relativePath, juce::StringArray& segments)
{
    if (root == juce::File() || relativePath.startsWithChar('/'))
        return {};
    // Empty tokens are kept: "a//b" gives "a", "" and "b", and the empty one is then refused by
    // isPlainName.
    segments = juce::StringArray::fromTokens(relativePath, "/", "");
    if (segments.isEmpty())
        return {};

    juce::File result = root;
    for (const auto& segment : segments)
    {
        if (! isPlainName(segment))
            return {};
        result = childOf(result, segment);
    }
    return result.isAChildOf(root) ? result : juce::File();
}
}

juce::String canonicalPath(const juce::File& file)
{
    // realpath with a caller's buffer needs room for PATH_MAX bytes.
    char buffer[PATH_MAX];
    if (::realpath(file.getFullPathName().toRawUTF8(), buffer) == nullptr)
        return {};
    return juce::String::fromUTF8(buffer);
}

bool liesWithin(const juce::String& path, const juce::String& rootPath)
{
    // With "/" as root, adding a slash would give "//", which a normal absolute path does not
    // start with.
    return path == rootPath || path.startsWith(rootPath == "/" ? rootPath : rootPath + "/");
}

bool isRefusedSegmentCharacter(juce::juce_wchar c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; }

bool isSymbolicLink(const juce::File& file)
{
    struct stat info
    {
    };
    // A missing entry makes lstat fail and counts as no link, so a path that is still to be
    // created can pass both resolvers.
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isPlainName(const juce::String& segment)
{
    if (segment.isEmpty() || segment == "." || segment == ".." || segment == "~")
        return false;

    for (auto p = segment.getCharPointer(); ! p.isEmpty(); ++p)
        if (isRefusedSegmentCharacter(*p))
            return false;
    return true;
}

juce::File resolveLibraryPath(const juce::File& root, const juce::String& relativePath)
{
    juce::StringArray segments;
    const auto result = joinPlainSegments(root, relativePath, segments);
    if (result == juce::File())
        return {};

    // A link anywhere on the way may point elsewhere; compare where each existing part really is.
    juce::String rootReal;
    juce::File step = root;
    for (const auto& segment : segments)
    {
        step = childOf(step, segment);
        if (! isSymbolicLink(step))
            continue;

        // The real root is worked out when the first link turns up, so a path without links needs
        // no realpath call.
        if (rootReal.isEmpty())
            rootReal = canonicalPath(root);
        const auto stepReal = canonicalPath(step);
        // A link with a missing target has no real path and is refused here. With the real root
        // /data/lib, a link to /data/lib/x passes and one to /data/other does not.
        if (rootReal.isEmpty() || stepReal.isEmpty() || ! liesWithin(stepReal, rootReal))
            return {};
    }
    return result;
}

juce::File resolveWritablePath(const juce::File& root, const juce::String& relativePath)
{
    juce::StringArray segments;
    const auto result = joinPlainSegments(root, relativePath, segments);
    if (result == juce::File())
        return {};

    juce::File step = root;
    for (const auto& segment : segments)
    {
        step = childOf(step, segment);
        if (isSymbolicLink(step))
            return {};
    }
    return result;
}
}
