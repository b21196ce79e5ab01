#pragma once

#include "overlays/FileMenuDataSource.h"

#include <juce_core/juce_core.h>

#include <functional>

// The disk side of the browser adapters and the actions they share. Names and folder paths come
// from anywhere (typed, the favourites file, settings, host state, disk), so each is checked here
// before it becomes a path; only a User root is ever written, and nothing is replaced by a move.
namespace LibraryMenuFiles
{
bool isFactoryFolder(const juce::String& folder);

// "" (the root) or "/"-joined plain names, none hidden (starting with ".").
bool isValidFolder(const juce::String& folder);

enum class NameProblem
{
    none,
    notAllowed, // not plain, changed by the file-name filter, untrimmed, ending in "." or " ",
                // reserved, hidden (a leading ".") or factory
    tooLong     // with ".xml" and the temporary file's additions, more than a file name holds
};

// Why a name may not be given to a new file or folder.
NameProblem findNameProblem(const juce::String& name);

// findNameProblem finds none.
bool isValidNewName(const juce::String& name);

juce::String makeKey(const juce::String& folder, const juce::String& name);

// True when path is the file itself or lies inside it (a folder).
bool isWithin(const juce::String& path, const juce::File& fileOrFolder);

// The file in root/folder whose name without its ".xml" (any case) is exactly name; links that
// lead out are passed over. juce::File() when there is none or a name is refused.
juce::File findExactItem(const juce::File& root, const juce::String& folder, const juce::String& name);

// The first exact match in sorted order anywhere under root, following no links.
juce::File findExactItemRecursively(const juce::File& root, const juce::String& name);

// Where a save of folder/name writes in the User root: the existing item (whatever the case of its
// extension), else folder/name.xml. juce::File() for a factory folder, a refused name or a link
// below the root on the way (the root itself may be one): nothing is written through a link.
juce::File userWriteTarget(const juce::File& userRoot, const juce::String& folder, const juce::String& name);

// The folder as a directory, created with its missing parents; each folder to create must carry a
// valid new name. False when it cannot be made.
bool prepareFolder(const juce::File& userRoot, const juce::String& folder);

// A new item folder/name in the User root, or juce::File() when the name or folder is refused or
// an item of that name exists.
juce::File newItemTarget(const juce::File& userRoot, const juce::String& folder, const juce::String& name);

// Checked atomic write in the default XML text format (UTF-8 header, CR LF, wrapped at 60).
bool writeDocument(const juce::File& file, const juce::XmlElement& document);

bool createFolder(const juce::File& userRoot, const juce::String& name, const juce::String& parentFolder);

// The user item or folder moved to the trash; on success trashed names what was moved.
bool trashItem(const juce::File& userRoot, const juce::String& folder, const juce::String& name, juce::File& trashed);
bool trashFolder(const juce::File& userRoot, const juce::String& folder, juce::File& trashed);

// Renames without replacing anything; on success source and target name the two paths.
bool renameItem(const juce::File& userRoot, const juce::String& folder, const juce::String& name,
                const juce::String& newName, juce::File& source, juce::File& target);
bool renameFolder(const juce::File& userRoot, const juce::String& folder, const juce::String& newFolder,
                  juce::File& source, juce::File& target);

// A store adapter's User library as the browser actions change it: the adapter gives the rescan,
// the favourites and onChange; the hooks let its store drop or follow its current item, make the
// document of its current item and take a written file as its current one.
struct UserLibrary
{
    juce::File root;
    FileMenuDataSource& adapter;
    std::function<void(const juce::File& trashed)> forgetCurrentWithin;
    std::function<void(const juce::File& source, const juce::File& target)> followRename;
    std::function<std::unique_ptr<juce::XmlElement>()> makeCurrentDocument;
    std::function<void(const juce::File& written)> takeAsCurrent;
};

// Writes the current item over its own User file folder/name (currentPath, when set, must be that
// file) or as a new User item; onChange follows any write that was tried.
bool saveUserCurrent(const UserLibrary& library, const juce::String& folder, const juce::String& name,
                     const juce::String& currentPath);
bool saveUserAs(const UserLibrary& library, const juce::String& folder, const juce::String& name);

// The disk work, then a rescan, the current item, the favourites and onChange, in that order;
// false, with nothing changed, when the disk work is refused.
bool deleteUserItem(const UserLibrary& library, const juce::String& folder, const juce::String& name);
bool renameUserItem(const UserLibrary& library, const juce::String& folder, const juce::String& name,
                    const juce::String& newName);
bool createUserFolder(const UserLibrary& library, const juce::String& name, const juce::String& parentFolder);
bool deleteUserFolder(const UserLibrary& library, const juce::String& folder);
bool renameUserFolder(const UserLibrary& library, const juce::String& folder, const juce::String& newFolder);

// Author, description and root tag of a file; empty fields when it does not parse.
FileMenuItemInfo readInfo(const juce::File& file);

// Sets author, replaces every "Description" (any case) with one holding at most 1000 characters
// (none for an empty text) and writes the file back.
bool writeInfo(const juce::File& file, const juce::String& author, const juce::String& description);

constexpr int maxDescriptionLength = 1000;
}
