/*
 * Reads a folder with readdir and lets a name become a JUCE string after its raw bytes have passed
 * the UTF-8 check. The listing of bare names is built on the one with kinds, so both skip and log
 * alike. A name is joined to its folder as plain text, so a listed name leads back to its own
 * entry.
 */
#include "core/bindings/filesystem/FolderListing.h"

#include "core/bindings/filesystem/OutsideText.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace core::bindings::filesystem
{
namespace
{
EntryKind kindOf(int dirFd, const dirent& item)
{
    auto type = item.d_type;
    // Some file systems leave d_type unset. The entry is then looked at through the open folder,
    // and a failed look gives "other" instead of dropping it.
    if (type == DT_UNKNOWN)
    {
        struct stat info
        {
        };
        if (::fstatat(dirFd, item.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::other;
        type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : 0;
    }
    switch (type)
    {
        case DT_REG:
            return EntryKind::file;
        case DT_DIR:
            return EntryKind::folder;
        case DT_LNK:
            return EntryKind::link;
        default:
            return EntryKind::other;
    }
}
}

std::vector<FolderEntry> listEntries(const juce::File& folder)
{
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(folder.getFullPathName().toRawUTF8());
    // A folder that can't be opened gives the same empty list as an empty one.
    if (dir == nullptr)
        return entries;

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
        entries.push_back({ juce::String::fromUTF8(raw, (int) length), kindOf(::dirfd(dir), *item) });
    }
    ::closedir(dir);

    static std::mutex reportedLock;
    static std::set<juce::String> reported;
    // The set is shared by callers on different threads, so the lock must cover the insert; its
    // second is true the first time a folder is added.
    const std::lock_guard<std::mutex> lock(reportedLock);
    if (skipped > 0 && reported.insert(folder.getFullPathName()).second)
        juce::Logger::writeToLog("Skipped " + juce::String(skipped) + " entries with names that are not valid UTF-8 in "
                                 + folder.getFullPathName());
    return entries;
}

juce::StringArray listEntryNames(const juce::File& folder)
{
    juce::StringArray names;
    for (auto& entry : listEntries(folder))
        names.add(std::move(entry.name));
    return names;
}

juce::File childOf(const juce::File& folder, const juce::String& name)
{
    const auto path = folder.getFullPathName();
    // The root already ends in a slash: "/" and "a" give "/a", not "//a".
    return juce::File(path.endsWithChar('/') ? path + name : path + "/" + name);
}
}
