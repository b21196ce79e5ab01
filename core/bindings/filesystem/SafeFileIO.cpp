/*
 * Reads files up to a size limit, and replaces a file by writing a complete neighbour and renaming
 * it over the target. The text functions are thin layers over the byte functions, with
 * decodeOutsideText on the way in. A test hook behind its own mutex can make a write fail before
 * anything on disk is touched.
 */
#include "core/bindings/filesystem/SafeFileIO.h"

#include "core/bindings/filesystem/OutsideText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace core::bindings::filesystem
{
namespace
{
std::mutex hookMutex;
std::function<bool(const juce::File&)> writeFailureHook;

bool writeFailsForTesting(const juce::File& file)
{
    // The hook runs with the mutex held, so it must not set the hook or write through
    // writeFileAtomically itself.
    const std::lock_guard<std::mutex> lock(hookMutex);
    return writeFailureHook && writeFailureHook(file);
}

bool writeAll(int fd, const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
        // write may take only part of the data, so the loop moves on by what was taken; an
        // interrupted call is simply repeated.
        const auto written = ::write(fd, data, numBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        numBytes -= (size_t) written;
    }
    return true;
}
}

bool readFileBytes(const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::FileInputStream in(file);
    if (! in.openedOk())
        return false;

    // The size is checked again on the bytes read: the file may grow after the first look.
    bytes.reset();
    // One byte beyond the limit is asked for, so an oversized file shows itself: with a limit of
    // 10, reading 11 bytes gives false, while exactly 10 passes.
    const auto numRead = in.readIntoMemoryBlock(bytes, maxBytes + 1);
    return numRead <= (size_t) maxBytes;
}

bool readTextFile(const juce::File& file, juce::String& text, juce::int64 maxBytes)
{
    juce::MemoryBlock bytes;
    return readFileBytes(file, bytes, maxBytes)
        && decodeOutsideText(static_cast<const char*>(bytes.getData()), bytes.getSize(), file.getFullPathName(), text);
}

bool writeFileAtomically(const juce::File& file, const void* data, size_t numBytes)
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;
    if (writeFailsForTesting(file))
        return false;

    // The temporary file sits beside the target so that the rename stays on one file system.
    // mkstemp overwrites the six X in place, so pattern afterwards holds the real name for rename
    // and unlink.
    auto pattern =
        file.getParentDirectory().getChildFile("." + file.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;

    // mkstemp creates 0600; keep the mode of the file being replaced, else the usual one.
    struct stat old
    {
    };
    const auto mode = ::stat(file.getFullPathName().toRawUTF8(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // fchmod is not narrowed by the umask, so the file gets exactly this mode.
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && writeAll(fd, static_cast<const char*>(data), numBytes);
    // The flush comes before the rename, so the target's name is not given to data that has yet to
    // reach the disk.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released after a failed step
    // too.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(pattern.c_str(), file.getFullPathName().toRawUTF8()) == 0;

    if (! ok)
        ::unlink(pattern.c_str());
    return ok;
}

bool writeTextAtomically(const juce::File& file, const juce::String& text)
{
    return writeFileAtomically(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool renameWithoutReplacing(const juce::File& source, const juce::File& target)
{
    if (source == juce::File() || target == juce::File())
        return false;
    // The kernel tests and renames in one step, so nothing can appear at the target in between.
    return ::renameat2(AT_FDCWD, source.getFullPathName().toRawUTF8(), AT_FDCWD, target.getFullPathName().toRawUTF8(),
                       RENAME_NOREPLACE)
        == 0;
}

void setWriteFailureHookForTesting(std::function<bool(const juce::File&)> shouldFail)
{
    const std::lock_guard<std::mutex> lock(hookMutex);
    writeFailureHook = std::move(shouldFail);
}
}
