/*
 * Answers requests for folder contents from a cache that is checked against the folder's own times
 * at each ask. list and listTree find the kind of root and whether it is admitted; read then
 * compares the folder's stamp with its record and calls readFolder only when the stamp differs or
 * the record's trust has run out. One mutex guards the records and is held while a folder is read,
 * so threads asking together do not read it twice. Listings handed out are constant and shared, so
 * they stay valid after a record moves on to a newer one.
 */
#include "library/LibraryIndex.h"

#include "core/bindings/filesystem/FolderListing.h"
#include "core/bindings/filesystem/LibraryPath.h"
#include "library/DataFolders.h"
#include "library/LibraryFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = core::bindings::filesystem;

namespace
{
// Folder times come from a clock that may lag (and on a network file system from another
// machine's): a folder changed this close to its reading is read again at the next ask.
constexpr juce::int64 settleSeconds = 2;
// A save takes far less; an older temporary file belongs to a save that was killed.
constexpr juce::int64 abandonedTemporarySeconds = 10 * 60;
// The recheck time when no temporary file is waiting: the listing then holds until the folder's
// stamp changes.
constexpr juce::int64 forever = std::numeric_limits<juce::int64>::max();

using RootKind = LibraryIndex::RootKind;

// Compares full paths as text, so only the root folders themselves are user or factory; a folder
// below one, passed as root, counts as other.
RootKind kindOf(const juce::File& root)
{
    // The known root paths, kept between calls so they are not built for each ask. dataRoot tells
    // when they belong to an earlier data root and must be rebuilt.
    struct Roots
    {
        juce::String dataRoot;
        std::array<juce::String, 3> user, factory;
    };
    static std::mutex lock;
    static Roots roots;

    const auto& folders = DataFolders::getInstance();
    const auto dataRoot = folders.getRoot().getFullPathName();
    const auto path = root.getFullPathName();
    const std::lock_guard<std::mutex> guard(lock);
    if (roots.dataRoot != dataRoot)
    {
        const auto themes = folders.getRoot().getChildFile("Themes");
        roots = { dataRoot,
                  { folders.getUserPresetsFolder().getFullPathName(), folders.getUserMappingsFolder().getFullPathName(),
                    themes.getChildFile("User").getFullPathName() },
                  { folders.getFactoryPresetsFolder().getFullPathName(),
                    folders.getFactoryMappingsFolder().getFullPathName(),
                    themes.getChildFile("Factory").getFullPathName() } };
    }
    for (const auto& user : roots.user)
        if (path == user)
            return RootKind::user;
    for (const auto& factory : roots.factory)
        if (path == factory)
            return RootKind::factory;
    return RootKind::other;
}

bool rootAdmitted(const juce::File& root, RootKind kind)
{
    if (root.getFullPathName().isEmpty())
        return false;
    switch (kind)
    {
        case RootKind::user:
            // Only the parent is judged, because the User folder itself may be a link that leads
            // out of the data root.
            return LibraryFiles::staysInsideDataRoot(root.getParentDirectory());
        case RootKind::factory:
            // The separate link test is needed because a link that stays inside the data root
            // would pass the second one.
            return ! fs::isSymbolicLink(root) && LibraryFiles::staysInsideDataRoot(root);
        case RootKind::other:
            return LibraryFiles::staysInsideDataRoot(root);
    }
    return false;
}

juce::int64 nowSeconds()
{
    // Wall-clock time, because it is compared with file times; a monotonic clock counts from
    // another start.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (juce::int64) now.tv_sec;
}

bool byName(const juce::String& a, const juce::String& b) { return LibraryIndex::compareNames(a, b) < 0; }

bool sameNames(const LibraryIndex::Listing& a, const LibraryIndex::Listing& b)
{
    return a.files == b.files && a.folders == b.folders;
}

// Reads folder; returns when the listing should next be checked for abandoned temporary files.
juce::int64 readFolder(const juce::File& root, RootKind kind, const juce::File& folder, juce::int64 now,
                       LibraryIndex::Listing& listing)
{
    juce::int64 recheckAt = forever;
    juce::String rootReal;
    for (const auto& entry : fs::listEntries(folder))
    {
        const auto& name = entry.name;
        // Must come before the test for a leading ".", which would skip these names and leave the
        // files lying there.
        if (kind == RootKind::user && entry.kind == fs::EntryKind::file && LibraryIndex::isSaveTemporaryName(name))
        {
            const auto child = fs::childOf(folder, name);
            struct stat info
            {
            };
            // lstat looks at the entry itself and follows no link. It fails when the save has
            // finished and renamed its file meanwhile, and then nothing is done.
            if (::lstat(child.getFullPathName().toRawUTF8(), &info) == 0)
            {
                // A file last written at second 1000 is kept up to 1600 and removed from 1601. The
                // recheck time is therefore 1601, the first second at which a new read would
                // remove it.
                const auto abandonedAt = (juce::int64) info.st_mtim.tv_sec + abandonedTemporarySeconds;
                if (abandonedAt < now)
                    ::unlink(child.getFullPathName().toRawUTF8());
                else
                    recheckAt = std::min(recheckAt, abandonedAt + 1);
            }
            continue;
        }
        if (name.startsWithChar('.') || ! fs::isPlainName(name))
            continue;

        auto isFile = entry.kind == fs::EntryKind::file;
        auto isFolder = entry.kind == fs::EntryKind::folder;
        // In a factory root a link leaves both flags false and so is not listed.
        if (entry.kind == fs::EntryKind::link && kind != RootKind::factory)
        {
            const auto child = fs::childOf(folder, name);
            // The root is resolved at the first link only, so folders without links do not pay for
            // it.
            if (rootReal.isEmpty())
                rootReal = fs::canonicalPath(root);
            const auto real = fs::canonicalPath(child);
            struct stat target
            {
            };
            // Both paths are compared with their links resolved, and ::stat then follows the link,
            // so the target's type decides whether it is listed as a file or a folder.
            if (rootReal.isNotEmpty() && real.isNotEmpty() && fs::liesWithin(real, rootReal)
                && ::stat(child.getFullPathName().toRawUTF8(), &target) == 0)
            {
                isFile = S_ISREG(target.st_mode);
                isFolder = S_ISDIR(target.st_mode);
            }
        }
        if (isFile && name.endsWithIgnoreCase(".xml"))
            listing.files.push_back(name);
        else if (isFolder)
            listing.folders.push_back(name);
    }
    // Directory order is arbitrary. Sorting also lets sameNames compare the vectors element by
    // element.
    std::sort(listing.files.begin(), listing.files.end(), byName);
    std::sort(listing.folders.begin(), listing.folders.end(), byName);
    return recheckAt;
}
}

// Device and inode reveal another folder put in the same place. The change time is compared too
// because a program can set the modification time back to an old value.
bool LibraryIndex::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec
        && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
        && changed.tv_nsec == other.changed.tv_nsec;
}

LibraryIndex& LibraryIndex::shared()
{
    static LibraryIndex index;
    return index;
}

bool LibraryIndex::isSaveTemporaryName(const juce::String& name)
{
    // "." + target name + "." + mkstemp's six letters or digits.
    constexpr int suffixLength = 7;
    // The shortest match has 13 characters: the leading dot, a five-character name such as
    // "a.xml", and the seven-character suffix.
    if (! name.startsWithChar('.') || name.length() < 1 + 5 + suffixLength)
        return false;
    const auto suffix = name.getLastCharacters(suffixLength);
    if (! suffix.startsWithChar('.')
        || ! suffix.substring(1).containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        return false;
    return name.dropLastCharacters(suffixLength).endsWithIgnoreCase(".xml");
}

juce::File LibraryIndex::admittedFolder(const juce::File& root, const juce::String& relativeFolder)
{
    const auto kind = kindOf(root);
    if (! rootAdmitted(root, kind))
        return {};
    if (relativeFolder.isEmpty())
        return root;
    // Refuses a path with any part that starts with ".", which covers ".." as well as the hidden
    // folders a listing leaves out.
    if (relativeFolder.startsWithChar('.') || relativeFolder.contains("/."))
        return {};
    return kind == RootKind::factory ? fs::resolveWritablePath(root, relativeFolder)
                                     : fs::resolveLibraryPath(root, relativeFolder);
}

LibraryIndex::ListingPtr LibraryIndex::list(const juce::File& root, const juce::String& relativeFolder)
{
    const auto folder = admittedFolder(root, relativeFolder);
    return folder == juce::File() ? nothing() : read(root, kindOf(root), folder);
}

// `levels` runs parallel to `scanned` and holds each folder's depth. A refused root still gives
// one entry, with an empty listing.
std::vector<LibraryIndex::ScannedFolder> LibraryIndex::listTree(const juce::File& root, int depth)
{
    std::vector<ScannedFolder> scanned;
    std::vector<int> levels;
    const auto kind = kindOf(root);
    scanned.push_back({ root, {}, rootAdmitted(root, kind) ? read(root, kind, root) : nothing() });
    levels.push_back(0);
    // Breadth first. The names come from a listing that is current, so each passed the rules.
    for (size_t next = 0; next < scanned.size() && levels[next] < depth; ++next)
    {
        // A copy, because push_back below may move the vector's elements and leave a reference
        // dangling.
        const auto parent = scanned[next];
        for (const auto& name : parent.listing->folders)
        {
            const auto folder = fs::childOf(parent.folder, name);
            scanned.push_back(
                { folder, parent.relative.isEmpty() ? name : parent.relative + "/" + name, read(root, kind, folder) });
            levels.push_back(levels[next] + 1);
        }
    }
    return scanned;
}

// One shared empty listing stands for refused and unreadable folders, so callers can use the
// pointer without a null test.
LibraryIndex::ListingPtr LibraryIndex::nothing()
{
    static const ListingPtr none = std::make_shared<const Listing>();
    return none;
}

LibraryIndex::ListingPtr LibraryIndex::read(const juce::File& root, RootKind kind, const juce::File& folder)
{
    struct stat info
    {
    };
    // stat follows links, so for a linked folder the stamp is the target's, whose times change
    // with its contents.
    if (::stat(folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR(info.st_mode))
        return nothing();

    // Taken before the folder is read. A change during the read then gives a different stamp at
    // the next ask; a stamp taken afterwards would hide it.
    const Stamp stamp { info.st_dev, info.st_ino, info.st_mtim, info.st_ctim };
    const auto now = nowSeconds();
    const std::lock_guard<std::mutex> guard(lock);
    // Creates an empty record at the first ask; its null listing forces a read.
    auto& record = records[folder.getFullPathName().toStdString()];
    if (record.listing != nullptr && record.stamp == stamp && now < record.trustedUntil)
        return record.listing;

    Listing fresh;
    const auto recheckAt = readFolder(root, kind, folder, now, fresh);
    // Keeps the old pointer when the names are the same, even if the times differ, so a caller can
    // compare pointers to see whether anything changed.
    if (record.listing == nullptr || ! sameNames(*record.listing, fresh))
        record.listing = std::make_shared<const Listing>(std::move(fresh));
    record.stamp = stamp;
    // A folder changed at second 100 is settled from 103 on. Until then trustedUntil is 0 and each
    // ask reads again, since a further change might leave the same time stamp.
    const bool settled = std::max(stamp.modified.tv_sec, stamp.changed.tv_sec) + settleSeconds < now;
    record.trustedUntil = settled ? recheckAt : 0;
    return record.listing;
}
