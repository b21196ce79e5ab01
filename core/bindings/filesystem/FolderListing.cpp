/*
 * Reads directory entries through the C library, checks the bytes of each name before making a
 * string of it, and builds a child's path by joining strings. The list is empty for a folder that
 * cannot be opened as well as for an empty one, and its order is whatever readdir gives.
 */
#include "core/bindings/filesystem/FolderListing.h"

#include "core/bindings/filesystem/OutsideText.h"

#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>

namespace core::bindings::filesystem
{
juce::StringArray listEntryNames(const juce::File& folder)
{
    juce::StringArray names;
    DIR* dir = ::opendir(folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return names;

    int skipped = 0;
    while (const auto* item = ::readdir(dir))
    {
        const auto* raw = item->d_name;
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        const auto length = std::strlen(raw);
        if (! isValidUtf8(raw, length))
        {
            ++skipped;
            continue;
        }
        names.add(juce::String::fromUTF8(raw, (int) length));
    }
    ::closedir(dir);

    // Shared by all calls for the life of the process, hence the mutex. insert().second is true
    // only when a path is new, and a folder is recorded only after something in it was skipped.
    static std::mutex reportedLock;
    static std::set<juce::String> reported;
    const std::lock_guard<std::mutex> lock(reportedLock);
    if (skipped > 0 && reported.insert(folder.getFullPathName()).second)
        juce::Logger::writeToLog("Skipped " + juce::String(skipped) + " entries with names that are not valid UTF-8 in "
                                 + folder.getFullPathName());
    return names;
}

juce::File childOf(const juce::File& folder, const juce::String& name)
{
    const auto path = folder.getFullPathName();
    // The slash test keeps the root folder right: "/" and "a" give "/a", not "//a".
    return juce::File(path.endsWithChar('/') ? path + name : path + "/" + name);
}
}
