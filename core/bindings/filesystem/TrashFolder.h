#pragma once

#include <juce_core/juce_core.h>

namespace core::bindings::filesystem
{
// Moves a file or folder into the user's freedesktop.org trash ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash): files/<name> plus info/<name>.trashinfo, created when missing, with a
// unique name. Never deletes for good: when the item can't be renamed there (another file
// system, for one) it stays where it was and the result is false.
bool moveToTrash(const juce::File& fileOrFolder);
}
