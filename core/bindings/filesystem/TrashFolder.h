#pragma once

#include <juce_core/juce_core.h>

namespace core::bindings::filesystem
{
// Moves a file or folder into the user's freedesktop.org trash: files/<name> plus
// info/<name>.trashinfo, created when missing, with a unique name. An item on the file system of
// the home trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash) goes there; an item on another
// file system goes to the trash of that file system's mount point (see the overload). Never
// deletes for good: when the item can't be renamed into a trash it stays where it was and the
// result is false.
bool moveToTrash(const juce::File& fileOrFolder);

// Moves an item that lies inside topDirectory, the mount point of its file system, into that
// volume's trash: topDirectory/.Trash/$uid when .Trash is a sticky folder and not a link, else
// topDirectory/.Trash-$uid (created with mode 0700). The info file names the item relative to
// topDirectory. False, with the item untouched, when neither trash can be used.
bool moveToTrash(const juce::File& fileOrFolder, const juce::File& topDirectory);

// The trash folder that moveToTrash(item, topDirectory) uses, created as needed; juce::File()
// when neither can be used.
juce::File findVolumeTrash(const juce::File& topDirectory);
}
