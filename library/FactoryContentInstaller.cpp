/*
 * Writes an embedded resource set into a folder on disk, removes XML files that no longer belong
 * to it, and records the installed version in a marker file. The marker decides whether any work
 * is done, and it is written last, so an interrupted install is repeated. Writing and pruning
 * share the set of expected paths gathered by writeSet. A mutex and a lock file around the whole
 * sequence keep instances from installing at the same time.
 */
#include "library/FactoryContentInstaller.h"

#include "core/bindings/filesystem/FolderListing.h"
#include "core/bindings/filesystem/LibraryPath.h"
#include "core/bindings/filesystem/SafeFileIO.h"
#include "library/LibraryFiles.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = core::bindings::filesystem;

namespace
{
// Compared for equality, not order: any other text in the marker, older or newer, triggers a full
// install.
const char* const installedVersion = "1.0";
constexpr int lockTimeoutMs = 30000;

// A marker that is missing or can't be read counts as outdated, so the set is installed again.
bool markerIsCurrent(const juce::File& versionFile)
{
    juce::String text;
    return fs::readTextFile(versionFile, text, 64 * 1024) && text.trim() == installedVersion;
}

bool isXmlName(const juce::String& name) { return name.endsWithIgnoreCase(".xml"); }

// One entry of the tree below the target folder, seen without following symbolic links.
struct Entry
{
    juce::File file;
    bool isFolder = false;
};

// Lists each folder before its contents, an order deleteTree depends on.
void listTree(const juce::File& folder, std::vector<Entry>& entries)
{
    for (const auto& name : fs::listEntryNames(folder))
    {
        const auto child = fs::childOf(folder, name);
        struct stat info
        {
        };
        // lstat describes a link itself, so a link to a folder has isFolder false and is not
        // descended into. An entry that has vanished since the listing is skipped.
        if (::lstat(child.getFullPathName().toRawUTF8(), &info) != 0)
            continue;

        const bool isFolder = S_ISDIR(info.st_mode);
        entries.push_back({ child, isFolder });
        if (isFolder)
            listTree(child, entries);
    }
}

// Removes a folder and what it holds; a link inside is removed as a link, never followed.
void deleteTree(const juce::File& folder)
{
    std::vector<Entry> entries;
    listTree(folder, entries);
    // Walks backwards so that contents go before their folder, since rmdir removes only empty
    // folders. A list of A, A/x, A/B, A/B/y is removed as y, B, x, A.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const auto path = it->file.getFullPathName().toRawUTF8();
        if (it->isFolder)
            ::rmdir(path);
        else
            ::unlink(path);
    }
    ::rmdir(folder.getFullPathName().toRawUTF8());
}

// Looks at any depth, and in the given list rather than on disk, so the list must already leave
// out deleted files.
bool holdsXmlFile(const juce::File& folder, const std::vector<Entry>& entries)
{
    for (const auto& entry : entries)
        if (! entry.isFolder && isXmlName(entry.file.getFileName()) && entry.file.isAChildOf(folder))
            return true;
    return false;
}

// First removes XML files that aren't in the installed set, then folders left without any XML
// file. Other files survive only while their folder still holds an XML file somewhere below it.
// The target folder itself is not in the list and so is never removed.
void prune(const juce::File& targetFolder, const std::set<juce::String>& installed)
{
    std::vector<Entry> entries;
    listTree(targetFolder, entries);

    std::vector<Entry> remaining;
    for (const auto& entry : entries)
    {
        const bool stale = ! entry.isFolder && isXmlName(entry.file.getFileName())
            && installed.count(entry.file.getFullPathName()) == 0;
        if (stale)
            ::unlink(entry.file.getFullPathName().toRawUTF8());
        else
            remaining.push_back(entry);
    }

    // Holds copies, because the loop below erases entries from remaining.
    std::vector<juce::File> folders;
    for (const auto& entry : remaining)
        if (entry.isFolder)
            folders.push_back(entry.file);
    // A subfolder's path is longer than its parent's, so this order handles the deepest folders
    // first.
    std::stable_sort(folders.begin(), folders.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFullPathName().length() > b.getFullPathName().length();
    });

    for (const auto& folder : folders)
    {
        if (! holdsXmlFile(folder, remaining))
        {
            deleteTree(folder);
            // Keeps the list in step with the disk after a deletion, so later checks don't see
            // entries that are gone.
            remaining.erase(
                std::remove_if(remaining.begin(), remaining.end(),
                               [&](const Entry& e) { return e.file == folder || e.file.isAChildOf(folder); }),
                remaining.end());
        }
    }
}

// True only if no write failed and the manifest was written. A resource without data is not
// written but doesn't count as a failure.
bool writeSet(const EmbeddedResourceTable& table, const juce::File& targetFolder, const juce::File& manifestFile)
{
    if (! targetFolder.exists())
        targetFolder.createDirectory();

    bool ok = true;
    std::set<juce::String> installed;
    juce::StringArray manifestLines;

    for (int i = 0; i < table.count; ++i)
    {
        const juce::String sourceName = juce::String::fromUTF8(table.sourceFileNames[i]);
        if (! isXmlName(sourceName))
            continue;

        // Turns the flat source name into a relative path: A__B__x.xml becomes A/B/x.xml. The file
        // name is set aside first so that the blank check applies to folders only.
        auto pieces = FactoryContentInstaller::splitSourceFileName(sourceName);
        const auto fileName = pieces[pieces.size() - 1];
        pieces.remove(pieces.size() - 1);
        // Runs from the end so that removing a piece doesn't shift those still to be checked.
        // A____x.xml yields an empty middle piece and ends up as A/x.xml.
        for (int p = pieces.size(); --p >= 0;)
            if (pieces[p].trim().isEmpty())
                pieces.remove(p);

        pieces.add(fileName);
        const auto relativePath = pieces.joinIntoString("/");
        const auto file = fs::resolveLibraryPath(targetFolder, relativePath);
        // An empty File means the path was not resolved. The entry is then left out of the
        // manifest and of the set that protects files from pruning.
        if (file == juce::File())
            continue;

        const auto folder = file.getParentDirectory();
        if (folder != targetFolder && ! folder.exists())
            folder.createDirectory();

        // Recorded before writing, so a file whose write fails or is skipped isn't pruned, and its
        // previous copy stays.
        installed.insert(file.getFullPathName());
        manifestLines.add(relativePath);

        int size = 0;
        const char* data = table.getNamedResource(table.resourceNames[i], size);
        // After the first failure nothing more is written, but the loop continues because prune
        // needs the complete set of names.
        if (ok && data != nullptr && size > 0)
            ok = fs::writeFileAtomically(file, data, (size_t) size);
    }

    prune(targetFolder, installed);

    const auto manifestFolder = manifestFile.getParentDirectory();
    if (! manifestFolder.exists())
        manifestFolder.createDirectory();
    const bool manifestWritten = fs::writeTextAtomically(manifestFile, manifestLines.joinIntoString("\r\n"));

    return ok && manifestWritten;
}
}

bool FactoryContentInstaller::install(const EmbeddedResourceTable& table, const juce::File& targetFolder,
                                      const juce::File& versionFile, const juce::File& manifestFile)
{
    // A quick exit for the usual start, taken before any lock or folder is touched.
    if (markerIsCurrent(versionFile))
        return false;

    // Writing and pruning through a link would replace and delete files elsewhere.
    if (fs::isSymbolicLink(targetFolder) || ! LibraryFiles::staysInsideDataRoot(targetFolder))
    {
        juce::Logger::writeToLog("Factory content not installed: " + targetFolder.getFullPathName()
                                 + " is a link or leads outside the data root");
        return false;
    }

    // Plug-in instances and the program may start together on one data root: one install at a
    // time, within the process (the file lock is per process) and between processes.
    static std::mutex installMutex;
    const std::lock_guard<std::mutex> guard(installMutex);

    // The lock file may be placed in this folder, so it has to exist before the lock is entered.
    const auto configFolder = versionFile.getParentDirectory();
    if (! configFolder.exists())
        configFolder.createDirectory();

    // After the time-out the install goes ahead: every file is replaced atomically either way.
    juce::InterProcessLock lock(installLockPath(configFolder));
    lock.enter(lockTimeoutMs);

    // Checked again because another instance may have finished the install while this one waited
    // for the lock.
    if (markerIsCurrent(versionFile))
        return false;

    // Returning without a marker makes the next start try the whole set again.
    if (! writeSet(table, targetFolder, manifestFile))
        return false;

    fs::writeTextAtomically(versionFile, installedVersion);
    return true;
}

// Processes exclude each other only if they arrive at the same name. Hashing the config folder's
// path gives each data root its own lock within the shared runtime folder.
juce::String FactoryContentInstaller::installLockPath(const juce::File& configFolder)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath(runtime) && juce::File(runtime).isDirectory())
        return juce::File(runtime)
            .getChildFile("CorvaneZeltVesk-install-"
                          + juce::String::toHexString(configFolder.getFullPathName().hashCode64()) + ".lock")
            .getFullPathName();
    // An absolute name keeps the lock file beside the marker instead of in /var/tmp.
    return configFolder.getChildFile(".factory_install.lock").getFullPathName();
}

// Splits at each double underscore and keeps empty pieces. The result has at least one element,
// which writeSet relies on when it takes the last one: a name without a separator comes back
// whole.
juce::StringArray FactoryContentInstaller::splitSourceFileName(const juce::String& name)
{
    juce::StringArray pieces;
    int start = 0;
    for (int found = name.indexOf("__"); found >= 0; found = name.indexOf(start, "__"))
    {
        pieces.add(name.substring(start, found));
        // Steps over both underscores, so a___b gives a and _b.
        start = found + 2;
    }
    pieces.add(name.substring(start));
    return pieces;
}
