/*
 * Moves items to the trash by rename, so an item ends up either in the trash or where it was. The
 * one-argument moveToTrash compares the item's device with that of the home trash, and uses that
 * trash or goes on to the item's own volume. Both ways end in moveInto, which claims a name by
 * creating the info file, then renames the item, and removes the info file again if the rename
 * fails. The item is looked up with lstat, so a link is moved as a link.
 */
#include "core/bindings/filesystem/TrashFolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::bindings::filesystem
{
namespace
{
// The entry itself, a link not followed.
bool lookAt(const juce::File& file, struct stat& info)
{
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0;
}

// A link whose target is gone still counts as existing, so its name is not taken for a free one.
bool existsOrIsLink(const juce::File& file)
{
    struct stat info
    {
    };
    return lookAt(file, info);
}

juce::File getHomeTrash()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    // An unset or relative XDG_DATA_HOME falls back to the folder below the user's home.
    if (juce::File::isAbsolutePath(dataHome))
        return juce::File(dataHome).getChildFile("Trash");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share/Trash");
}

bool deviceOf(const juce::File& file, dev_t& device)
{
    struct stat info
    {
    };
    if (! lookAt(file, info))
        return false;
    device = info.st_dev;
    return true;
}

// The device of the folder, or of its nearest existing parent while it does not exist yet.
bool deviceOfPlace(juce::File folder, dev_t& device)
{
    // With ~/.local/share/Trash missing, ~/.local/share is asked next, then ~/.local. The root
    // folder is its own parent, which ends the climb.
    while (! deviceOf(folder, device))
    {
        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            return false;
        folder = parent;
    }
    return true;
}

// The highest folder above the item that is still on the item's file system.
juce::File mountPointOf(const juce::File& item, dev_t device)
{
    auto top = item.getParentDirectory();
    // For /media/disk/a/b.txt the climb starts at /media/disk/a and reaches /media/disk; /media is
    // on another device, so /media/disk is the answer. Reaching the root folder, its own parent,
    // ends the loop too.
    for (auto up = top.getParentDirectory(); up != top; up = top.getParentDirectory())
    {
        dev_t upDevice {};
        if (! deviceOf(up, upDevice) || upDevice != device)
            break;
        top = up;
    }
    return top;
}

// Climbs to the nearest existing folder and creates the missing ones on the way back down.
bool ensureFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    if (! ensureFolder(folder.getParentDirectory()))
        return false;
    // The second look accepts a folder that another process made after the first one.
    return ::mkdir(folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

// A folder of this user's own, made with mode 0700 when missing; never a link.
bool ensurePrivateFolder(const juce::File& folder)
{
    ::mkdir(folder.getFullPathName().toRawUTF8(), 0700);
    // The result of mkdir is not needed, as the folder may exist already. What counts is what is
    // there now: a real folder that belongs to this user.
    struct stat info
    {
    };
    return lookAt(folder, info) && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// The sticky bit keeps users of a shared folder from removing or renaming each other's entries.
bool isStickyFolder(const juce::File& folder)
{
    struct stat info
    {
    };
    return lookAt(folder, info) && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
}

bool ensureVolumeTrash(const juce::File& trash)
{
    // The order matters: trash must exist before mkdir can make the two folders inside it.
    return ensurePrivateFolder(trash) && ensurePrivateFolder(trash.getChildFile("files"))
        && ensurePrivateFolder(trash.getChildFile("info"));
}

// The trash info file wants the path URL-escaped byte by byte, keeping '/'.
juce::String escapePath(const juce::String& path)
{
    static const char* hex = "0123456789ABCDEF";
    juce::String escaped;
    for (const char* p = path.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7f. A space becomes
        // "%20" and "é", the bytes C3 A9, becomes "%C3%A9".
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit((char) c) || c == '/' || c == '-' || c == '_' || c == '.'
            || c == '~')
        {
            escaped += (char) c;
        }
        else
        {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return escaped;
}

// The second attempt turns "photo.jpg" into "photo 2.jpg". A folder "v1.5" becomes "v1.5 2", since
// the dot in its name starts no extension.
juce::String candidateName(const juce::File& item, int attempt)
{
    if (attempt == 0)
        return item.getFileName();
    if (item.isDirectory())
        return item.getFileName() + " " + juce::String(attempt + 1);
    return item.getFileNameWithoutExtension() + " " + juce::String(attempt + 1) + item.getFileExtension();
}

// Creates info/<name>.trashinfo exclusively, so two callers never claim the same name.
int reserveInfoFile(const juce::File& infoFile)
{
    // On success the caller owns the descriptor; on failure it reads errno to tell a taken name
    // from a real error.
    return ::open(infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
}

// Closes fd on success and failure alike, so the caller must not use it afterwards.
bool writeAllAndClose(int fd, const std::string& text)
{
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size())
    {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure; otherwise the loop could go round without
        // progress.
        ok = n > 0;
        done += ok ? (size_t) n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

// Moves the item into trash/files; the info file's Path is the item's path, relative to
// topDirectory when one is given.
bool moveInto(const juce::File& fileOrFolder, const juce::File& trash, const juce::File& topDirectory)
{
    const auto filesFolder = trash.getChildFile("files");
    const auto infoFolder = trash.getChildFile("info");
    // A folder can't be renamed into itself, so the trash and the folders above it are refused, as
    // is an item already inside it.
    if (fileOrFolder == trash || trash.isAChildOf(fileOrFolder) || fileOrFolder.isAChildOf(trash))
        return false;

    const auto path =
        topDirectory == juce::File() ? fileOrFolder.getFullPathName() : fileOrFolder.getRelativePathFrom(topDirectory);
    const auto now = juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S");
    const auto info = "[Trash Info]\nPath=" + escapePath(path) + "\nDeletionDate=" + now + "\n";

    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = candidateName(fileOrFolder, attempt);
        const auto infoFile = infoFolder.getChildFile(name + ".trashinfo");
        const auto target = filesFolder.getChildFile(name);
        // Checked before the info file is made, so a name taken in files costs no info file that
        // would have to be removed again.
        if (existsOrIsLink(target))
            continue;

        const int fd = reserveInfoFile(infoFile);
        if (fd < 0)
        {
            // Another item holds this info name, so the next number is tried; other errors would
            // not go away with a new name.
            if (errno == EEXIST)
                continue;
            return false;
        }

        if (! writeAllAndClose(fd, info.toStdString()))
        {
            infoFile.deleteFile();
            return false;
        }

        // A rename never copies, so across file systems it fails with the item untouched.
        const auto from = fileOrFolder.getFullPathName();
        const auto to = target.getFullPathName();
        int result = ::renameat2(AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE);
        // EINVAL is how a file system without RENAME_NOREPLACE answers, so a plain rename is tried
        // under the name reserved above.
        if (result != 0 && errno == EINVAL)
            result = ::rename(from.toRawUTF8(), to.toRawUTF8());
        if (result == 0)
            return true;

        // Taken before deleteFile, which may change errno.
        const bool nameTaken = errno == EEXIST;
        infoFile.deleteFile();
        if (! nameTaken)
            return false;
    }
    return false;
}
}

juce::File findVolumeTrash(const juce::File& topDirectory)
{
    const auto uid = juce::String((juce::int64)::getuid());
    const auto shared = topDirectory.getChildFile(".Trash");
    // The shared trash has precedence; if it or the user's folder in it can't be used, the user's
    // own folder at the top is tried.
    if (isStickyFolder(shared) && ensureVolumeTrash(shared.getChildFile(uid)))
        return shared.getChildFile(uid);
    const auto own = topDirectory.getChildFile(".Trash-" + uid);
    return ensureVolumeTrash(own) ? own : juce::File();
}

bool moveToTrash(const juce::File& fileOrFolder, const juce::File& topDirectory)
{
    // The item must lie below topDirectory, or its relative path in the info file would climb out
    // with "..".
    if (fileOrFolder == juce::File() || ! existsOrIsLink(fileOrFolder) || ! fileOrFolder.isAChildOf(topDirectory))
        return false;
    const auto trash = findVolumeTrash(topDirectory);
    return trash != juce::File() && moveInto(fileOrFolder, trash, topDirectory);
}

bool moveToTrash(const juce::File& fileOrFolder)
{
    dev_t itemDevice {}, homeDevice {};
    if (fileOrFolder == juce::File() || ! deviceOf(fileOrFolder, itemDevice))
        return false;

    const auto home = getHomeTrash();
    // On the home device the outcome is final: a failure here does not go on to a volume trash.
    // The empty topDirectory makes the info file record the absolute path.
    if (deviceOfPlace(home, homeDevice) && homeDevice == itemDevice)
        return ensureFolder(home.getChildFile("files")) && ensureFolder(home.getChildFile("info"))
            && moveInto(fileOrFolder, home, {});
    return moveToTrash(fileOrFolder, mountPointOf(fileOrFolder, itemDevice));
}
}
