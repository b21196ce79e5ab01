/*
 * Moves an item to the trash by reserving a name through an info file, then renaming the item into
 * the files folder under that name. The info file is complete and flushed before the rename, so a
 * trashed item has its original path on record. A name already in use leads to the next numbered
 * candidate. If any other step fails, the info file this call created is deleted and the item
 * stays in place.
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
// lstat doesn't follow links, so a link whose target is gone still counts as existing and can be
// trashed itself.
bool existsOrIsLink(const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0;
}

juce::File getTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    if (juce::File::isAbsolutePath(dataHome))
        return juce::File(dataHome).getChildFile("Trash");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share/Trash");
}

bool ensureFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    // Parents come first, since mkdir makes one level at a time; the recursion ends at the first
    // folder that exists.
    if (! ensureFolder(folder.getParentDirectory()))
        return false;
    // mkdir also fails when another process has just made the folder, so a second look decides.
    return ::mkdir(folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

// The trash info file wants the path URL-escaped byte by byte, keeping '/'.
juce::String escapePath(const juce::String& path)
{
    static const char* hex = "0123456789ABCDEF";
    juce::String escaped;
    for (const char* p = path.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 too. A
        // space, 0x20, becomes "%20".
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

// Numbering starts at 2: attempt 1 turns "a.txt" into "a 2.txt". A folder's dot is not taken as an
// extension, so "v1.2" becomes "v1.2 2".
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
    return ::open(infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
}

bool writeAllAndClose(int fd, const std::string& text)
{
    size_t done = 0;
    bool ok = true;
    // write may take only part of the text, so the loop goes on from what is done; an interrupted
    // call is repeated.
    while (ok && done < text.size())
    {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? (size_t) n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}
}

bool moveToTrash(const juce::File& fileOrFolder)
{
    if (fileOrFolder == juce::File() || ! existsOrIsLink(fileOrFolder))
        return false;

    const auto trash = getTrashFolder();
    const auto filesFolder = trash.getChildFile("files");
    const auto infoFolder = trash.getChildFile("info");
    if (! ensureFolder(filesFolder) || ! ensureFolder(infoFolder))
        return false;
    // The trash itself, a folder that contains it and an item already in it are refused.
    if (fileOrFolder == trash || trash.isAChildOf(fileOrFolder) || fileOrFolder.isAChildOf(trash))
        return false;

    const auto now = juce::Time::getCurrentTime().formatted("%Y-%m-%dT%H:%M:%S");
    const auto info =
        "[Trash Info]\nPath=" + escapePath(fileOrFolder.getFullPathName()) + "\nDeletionDate=" + now + "\n";

    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = candidateName(fileOrFolder, attempt);
        const auto infoFile = infoFolder.getChildFile(name + ".trashinfo");
        const auto target = filesFolder.getChildFile(name);
        if (existsOrIsLink(target))
            continue;

        const int fd = reserveInfoFile(infoFile);
        if (fd < 0)
        {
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
        if (result != 0 && errno == EINVAL)
            result = ::rename(from.toRawUTF8(), to.toRawUTF8());
        if (result == 0)
            return true;

        // Read before deleteFile, whose own system calls can change errno.
        const bool nameTaken = errno == EEXIST;
        infoFile.deleteFile();
        if (! nameTaken)
            return false;
    }
    return false;
}
}
