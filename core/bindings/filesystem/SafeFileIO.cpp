#include "core/bindings/filesystem/SafeFileIO.h"

#include "core/bindings/filesystem/OutsideText.h"

#include <cerrno>
#include <csignal>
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
    const std::lock_guard<std::mutex> lock(hookMutex);
    return writeFailureHook && writeFailureHook(file);
}

// With SIGXFSZ at its default a write past the file-size limit ends the process and strands the
// temporary file; ignored, the write fails with EFBIG and the file is removed. A handler the
// host installed is left as it is.
void letOversizedWritesFail()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current
        {
        };
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0
            && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
    });
}

bool writeAll(int fd, const char* data, size_t numBytes)
{
    while (numBytes > 0)
    {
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

bool readTextFile(const juce::File& file, juce::String& text, juce::int64 maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return false;

    juce::FileInputStream in(file);
    if (! in.openedOk())
        return false;

    // The size is checked again on the bytes read: the file may grow after the first look.
    juce::MemoryBlock bytes;
    const auto numRead = in.readIntoMemoryBlock(bytes, maxBytes + 1);
    if (numRead > (size_t) maxBytes)
        return false;

    return decodeOutsideText(static_cast<const char*>(bytes.getData()), bytes.getSize(), file.getFullPathName(), text);
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, const juce::String& sourceName)
{
    const auto hazard = findXmlHazard(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (hazard.isNotEmpty())
    {
        if (sourceName.isNotEmpty())
            juce::Logger::writeToLog("Refused " + sourceName + ": " + hazard);
        return nullptr;
    }

    // JUCE's parser looks for a DOCTYPE anywhere in the text, comments included.
    if (text.containsIgnoreCase("<!DOCTYPE"))
        return nullptr;

    // JUCE's parser takes a document cut off inside a tag without an error; a whole document
    // always ends with '>'.
    if (! text.trimEnd().endsWithChar('>'))
        return nullptr;

    // parseXML hands back partial trees; a document with any parse error counts as unreadable.
    juce::XmlDocument document(text);
    auto element = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file)
{
    juce::String text;
    if (! readTextFile(file, text))
        return nullptr;
    return parseXmlText(text, file.getFullPathName());
}

std::unique_ptr<juce::XmlElement> parseXmlFromBinary(const void* data, int sizeInBytes)
{
    // The layout of AudioProcessor::copyXmlToBinary: a magic number, the text's length, the text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356)
        return nullptr;

    const auto length = juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    const auto numBytes = juce::jmin((size_t) length, (size_t) sizeInBytes - 8);
    juce::String text;
    if (numBytes == 0 || numBytes > (size_t) maxXmlFileBytes
        || ! decodeOutsideText(static_cast<const char*>(data) + 8, numBytes, "state", text))
        return nullptr;
    return parseXmlText(text, "state");
}

juce::var parseJsonText(const juce::String& text, const juce::String& sourceName, int maxDepth)
{
    const auto hazard = findJsonHazard(text.toRawUTF8(), text.getNumBytesAsUTF8(), maxDepth);
    if (hazard.isNotEmpty())
    {
        juce::Logger::writeToLog("Refused " + sourceName + ": " + hazard);
        return {};
    }

    juce::var result;
    if (juce::JSON::parse(text, result).failed())
        return {};
    return result;
}

bool writeFileAtomically(const juce::File& file, const void* data, size_t numBytes)
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;
    if (writeFailsForTesting(file))
        return false;
    letOversizedWritesFail();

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
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && writeAll(fd, static_cast<const char*>(data), numBytes);
    ok = ok && ::fsync(fd) == 0;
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
