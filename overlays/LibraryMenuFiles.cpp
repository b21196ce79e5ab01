/*
 * Turns folder and item names into checked file paths, then saves, renames, trashes and describes
 * the XML items behind them. The lower functions take a root and names and report a refusal as
 * juce::File() or false. The functions that take a UserLibrary build on them: they do the disk
 * step first and go on to the hooks, favourites and onChange once it has worked, though a save
 * calls onChange even when the write failed. No state is kept here, so each call checks its names
 * against the disk afresh.
 */
#include "overlays/LibraryMenuFiles.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/FileNameInputFilter.h"
#include "core/bindings/filesystem/LibraryPath.h"
#include "core/bindings/filesystem/SafeFileIO.h"
#include "core/bindings/filesystem/TrashFolder.h"
#include "library/FavoritesStore.h"
#include "library/LibraryFiles.h"

#include <vector>

namespace fs = core::bindings::filesystem;

namespace LibraryMenuFiles
{
namespace
{
// Counted in UTF-8 bytes, not characters: 200 ASCII letters fit, but only 100 letters that take
// two bytes each.
constexpr size_t maxNameBytes = 200;

juce::StringArray segmentsOf(const juce::String& folder) { return juce::StringArray::fromTokens(folder, "/", ""); }

juce::String joined(const juce::String& folder, const juce::String& name)
{
    return folder.isEmpty() ? name : folder + "/" + name;
}

// root itself for "", else the checked path; juce::File() when refused.
juce::File folderIn(const juce::File& root, const juce::String& folder)
{
    if (! isValidFolder(folder))
        return {};
    return folder.isEmpty() ? root : fs::resolveLibraryPath(root, folder);
}

// A user folder that may be moved or trashed: not the root, not factory, an existing directory.
juce::File existingUserFolder(const juce::File& userRoot, const juce::String& folder)
{
    // Refused before the disk is asked: folderIn gives the root itself for an empty path, and a
    // delete would then take the whole library.
    if (folder.isEmpty() || isFactoryFolder(folder))
        return {};
    const auto directory = folderIn(userRoot, folder);
    // isDirectory() follows links, so a link to a folder passes it and needs a test of its own.
    return directory != juce::File() && directory.isDirectory() && ! directory.isSymbolicLink() ? directory
                                                                                                : juce::File();
}

// Each folder on the way that does not exist yet must carry a valid new name.
bool canBecomeFolder(const juce::File& userRoot, const juce::String& folder)
{
    auto step = userRoot;
    for (const auto& segment : segmentsOf(folder))
    {
        step = step.getChildFile(segment);
        // With "Kits/Jazz" and only "Kits" on disk, just "Jazz" has to be a valid new name.
        // Folders already there stay usable even when their names would be refused for a new one.
        if (! step.exists() && ! isValidNewName(segment))
            return false;
    }
    return true;
}

juce::File existingUserItem(const juce::File& userRoot, const juce::String& folder, const juce::String& name)
{
    return isFactoryFolder(folder) ? juce::File() : findExactItem(userRoot, folder, name);
}

void notifyChange(const UserLibrary& library)
{
    if (library.adapter.onChange)
        library.adapter.onChange();
}

bool writeCurrentTo(const UserLibrary& library, const juce::File& file)
{
    const auto document = library.makeCurrentDocument();
    if (document == nullptr || ! writeDocument(file, *document))
        return false;
    // Reached only after the write succeeded, so a failed save leaves the store on its former
    // current item.
    library.takeAsCurrent(file);
    return true;
}

bool saveTo(const UserLibrary& library, const juce::String& folder, const juce::File& file)
{
    const bool written = prepareFolder(library.root, folder) && writeCurrentTo(library, file);
    // Runs for a failed write too, because prepareFolder may already have created directories that
    // a listing should show.
    notifyChange(library);
    return written;
}
}

// A prefix test, so a path below a factory folder counts as factory too, as does a name that
// merely begins with the mark. Case matters.
bool isFactoryFolder(const juce::String& folder) { return folder.startsWith("[Factory]"); }

bool isValidFolder(const juce::String& folder)
{
    if (folder.isEmpty())
        return true;
    if (folder.startsWithChar('/') || folder.endsWithChar('/') || folder.contains("//"))
        return false;
    for (const auto& segment : segmentsOf(folder))
        if (! fs::isPlainName(segment))
            return false;
    return true;
}

bool isValidNewName(const juce::String& name)
{
    // A name the filter would change is refused rather than quietly altered, so the file gets
    // exactly the name that was asked for. The factory mark is refused because a user folder
    // carrying it would count as factory, and rename and delete would then turn it away.
    return fs::isPlainName(name) && name == fs::FileNameInputFilter::sanitise(name) && name == name.trim()
        && ! name.endsWithChar('.') && ! name.endsWithChar(' ') && ! fs::FileNameInputFilter::isReservedName(name)
        && ! name.startsWithChar('.') && ! isFactoryFolder(name) && name.getNumBytesAsUTF8() <= maxNameBytes;
}

juce::String makeKey(const juce::String& folder, const juce::String& name) { return joined(folder, name); }

bool isWithin(const juce::String& path, const juce::File& fileOrFolder)
{
    if (path.isEmpty() || fileOrFolder == juce::File())
        return false;
    // isAChildOf compares whole folders, not leading text, so a file in "Kits2" is not taken to
    // lie in "Kits".
    const juce::File file(path);
    return file == fileOrFolder || file.isAChildOf(fileOrFolder);
}

// Goes through the listing instead of building folder/name.xml and testing it. That keeps the
// match exact on a file system that ignores case, where asking for "kit.xml" would also find
// "Kit.xml", and it finds an item stored as "Kit.XML".
juce::File findExactItem(const juce::File& root, const juce::String& folder, const juce::String& name)
{
    if (root == juce::File() || ! fs::isPlainName(name) || ! isValidFolder(folder))
        return {};
    for (const auto& file : LibraryFiles::listXmlFiles(root, folder))
        if (file.getFileNameWithoutExtension() == name && file.existsAsFile())
            return file;
    return {};
}

juce::File findExactItemRecursively(const juce::File& root, const juce::String& name)
{
    if (root == juce::File() || ! fs::isPlainName(name))
        return {};

    // Depth first in sorted order: a stack with each folder's children pushed last to first.
    std::vector<juce::String> pending { juce::String() };
    // With sub-folders A and B, B is pushed first and A last, so A and what lies below it is
    // searched before B. The root itself comes first, as the empty path.
    while (! pending.empty())
    {
        const auto folder = pending.back();
        pending.pop_back();
        if (auto found = findExactItem(root, folder, name); found != juce::File())
            return found;

        const auto children = LibraryFiles::listSubFolders(root, folder);
        // A link could lead back to a parent folder and keep the loop from ending.
        for (int i = children.size(); --i >= 0;)
            if (! children.getReference(i).isSymbolicLink())
                pending.push_back(joined(folder, children.getReference(i).getFileName()));
    }
    return {};
}

juce::File userWriteTarget(const juce::File& userRoot, const juce::String& folder, const juce::String& name)
{
    if (isFactoryFolder(folder) || ! fs::isPlainName(name) || ! isValidFolder(folder))
        return {};
    // Writing to the existing file keeps "Kit.XML" from gaining a second item "Kit.xml" beside it
    // where the file system tells the two apart.
    if (auto existing = findExactItem(userRoot, folder, name); existing != juce::File())
        return existing;
    return fs::resolveLibraryPath(userRoot, joined(folder, name + ".xml"));
}

bool prepareFolder(const juce::File& userRoot, const juce::String& folder)
{
    const auto directory = folderIn(userRoot, folder);
    // The whole path is checked before anything is created, so a refused segment deep in it leaves
    // no half-made folders behind.
    if (directory == juce::File() || ! canBecomeFolder(userRoot, folder))
        return false;
    return directory.isDirectory() || (directory.createDirectory().wasOk() && directory.isDirectory());
}

juce::File newItemTarget(const juce::File& userRoot, const juce::String& folder, const juce::String& name)
{
    if (! isValidNewName(name) || isFactoryFolder(folder) || ! isValidFolder(folder))
        return {};
    const auto file = fs::resolveLibraryPath(userRoot, joined(folder, name + ".xml"));
    // exists() also finds a folder that happens to be called name.xml, and findExactItem finds an
    // item whose extension has another case, which exists() misses where case counts.
    if (file == juce::File() || file.exists() || ! canBecomeFolder(userRoot, folder)
        || findExactItem(userRoot, folder, name) != juce::File())
        return {};
    return file;
}

bool writeDocument(const juce::File& file, const juce::XmlElement& document)
{
    return file != juce::File() && fs::writeTextAtomically(file, document.toString());
}

bool createFolder(const juce::File& userRoot, const juce::String& name, const juce::String& parentFolder)
{
    if (! isValidNewName(name) || isFactoryFolder(parentFolder) || ! isValidFolder(parentFolder))
        return false;
    const auto folder = joined(parentFolder, name);
    const auto directory = fs::resolveLibraryPath(userRoot, folder);
    // exists() follows links and reports a dangling one as absent, so links are tested for
    // separately. Unlike prepareFolder, which accepts a folder that is already there, this refuses
    // it.
    if (directory == juce::File() || directory.exists() || directory.isSymbolicLink())
        return false;
    return prepareFolder(userRoot, folder);
}

bool trashItem(const juce::File& userRoot, const juce::String& folder, const juce::String& name, juce::File& trashed)
{
    const auto file = existingUserItem(userRoot, folder, name);
    if (file == juce::File() || ! fs::moveToTrash(file))
        return false;
    // The path the item had before the move; callers compare it with the current item's path,
    // which still names the old place.
    trashed = file;
    return true;
}

bool trashFolder(const juce::File& userRoot, const juce::String& folder, juce::File& trashed)
{
    const auto directory = existingUserFolder(userRoot, folder);
    if (directory == juce::File() || ! fs::moveToTrash(directory))
        return false;
    trashed = directory;
    return true;
}

bool renameItem(const juce::File& userRoot, const juce::String& folder, const juce::String& name,
                const juce::String& newName, juce::File& source, juce::File& target)
{
    const auto from = existingUserItem(userRoot, folder, name);
    const auto to = newItemTarget(userRoot, folder, newName);
    if (from == juce::File() || to == juce::File() || ! fs::renameWithoutReplacing(from, to))
        return false;
    source = from;
    target = to;
    return true;
}

bool renameFolder(const juce::File& userRoot, const juce::String& folder, const juce::String& newFolder,
                  juce::File& source, juce::File& target)
{
    const auto from = existingUserFolder(userRoot, folder);
    // newFolder is a whole path, not a bare name, so a folder can also change its parent.
    // "Kits/Jazz" has its slash at 4, giving parent "Kits" and name "Jazz"; without a slash the
    // index is -1, the parent is the root and substring(0) is the whole name.
    const auto slash = newFolder.lastIndexOfChar('/');
    const auto parent = slash < 0 ? juce::String() : newFolder.substring(0, slash);
    const auto name = newFolder.substring(slash + 1);
    if (from == juce::File() || isFactoryFolder(newFolder) || ! isValidNewName(name) || ! isValidFolder(newFolder))
        return false;

    const auto parentDirectory = folderIn(userRoot, parent);
    const auto to = fs::resolveLibraryPath(userRoot, newFolder);
    if (parentDirectory == juce::File() || ! parentDirectory.isDirectory() || to == juce::File() || to.exists()
        || to.isSymbolicLink() || ! fs::renameWithoutReplacing(from, to))
        return false;
    source = from;
    target = to;
    return true;
}

bool deleteUserItem(const UserLibrary& library, const juce::String& folder, const juce::String& name)
{
    juce::File trashed;
    if (! trashItem(library.root, folder, name, trashed))
        return false;

    // The rescan comes first so that the hook and the listener after it work with a list read
    // after the move.
    library.adapter.rescan();
    library.forgetCurrentWithin(trashed);
    auto& favorites = library.adapter.getFavorites();
    const auto key = makeKey(folder, name);
    if (favorites.contains(key))
        favorites.remove(key);
    notifyChange(library);
    return true;
}

bool renameUserItem(const UserLibrary& library, const juce::String& folder, const juce::String& name,
                    const juce::String& newName)
{
    juce::File source, target;
    if (! renameItem(library.root, folder, name, newName, source, target))
        return false;

    library.adapter.rescan();
    library.followRename(source, target);
    library.adapter.getFavorites().renameKey(makeKey(folder, name), makeKey(folder, newName));
    notifyChange(library);
    return true;
}

// No rescan here: a new folder holds no items for the store to list, and the adapters read
// sub-folders from disk when they build their rows.
bool createUserFolder(const UserLibrary& library, const juce::String& name, const juce::String& parentFolder)
{
    if (! createFolder(library.root, name, parentFolder))
        return false;
    notifyChange(library);
    return true;
}

bool deleteUserFolder(const UserLibrary& library, const juce::String& folder)
{
    juce::File trashed;
    if (! trashFolder(library.root, folder, trashed))
        return false;

    library.adapter.rescan();
    library.forgetCurrentWithin(trashed);
    notifyChange(library);
    return true;
}

bool renameUserFolder(const UserLibrary& library, const juce::String& folder, const juce::String& newFolder)
{
    juce::File source, target;
    if (! renameFolder(library.root, folder, newFolder, source, target))
        return false;

    library.adapter.rescan();
    library.followRename(source, target);
    // Item keys begin with their folder path, so one folder rename affects the key of each
    // favourite below it.
    library.adapter.getFavorites().renameFolderKeys(folder, newFolder);
    notifyChange(library);
    return true;
}

bool saveUserCurrent(const UserLibrary& library, const juce::String& folder, const juce::String& name,
                     const juce::String& currentPath)
{
    if (name.isEmpty())
        return false;

    // A factory item goes to save-as; only the current item's own User file is overwritten.
    const auto file = userWriteTarget(library.root, folder, name);
    if (file == juce::File() || (currentPath.isNotEmpty() && juce::File(currentPath) != file))
        return false;
    return saveTo(library, folder, file);
}

bool saveUserAs(const UserLibrary& library, const juce::String& folder, const juce::String& name)
{
    const auto file = newItemTarget(library.root, folder, name);
    return file != juce::File() && saveTo(library, folder, file);
}

FileMenuItemInfo readInfo(const juce::File& file)
{
    FileMenuItemInfo info;
    if (file == juce::File())
        return info;
    const auto root = fs::readXmlFile(file);
    if (root == nullptr)
        return info;

    info.author = root->getStringAttribute("author");
    if (const auto* description = LibraryFiles::firstChildIgnoringCase(*root, "Description"))
        info.description = description->getAllSubText().substring(0, maxDescriptionLength);
    info.rootTag = root->getTagName();
    return info;
}

bool writeInfo(const juce::File& file, const juce::String& author, const juce::String& description)
{
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    const auto root = fs::readXmlFile(file);
    if (root == nullptr)
        return false;

    root->setAttribute("author", author);
    for (auto* child = root->getFirstChildElement(); child != nullptr;)
    {
        // Fetched first because removeChildElement deletes the child, which can then no longer be
        // asked for its neighbour.
        auto* next = child->getNextElement();
        if (child->getTagName().equalsIgnoreCase("Description"))
            root->removeChildElement(child, true);
        child = next;
    }
    if (description.isNotEmpty())
        root->createNewChildElement("Description")->addTextElement(description.substring(0, maxDescriptionLength));
    // The whole parsed document goes back, so the remaining attributes and elements are kept.
    return writeDocument(file, *root);
}
}
