#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace core::bindings::filesystem
{
// The names directly in folder, "." and ".." left out, read with readdir so that no JUCE string
// is made from a raw name: JUCE decodes UTF-8 without bounds checks. Names that are not valid
// UTF-8 are skipped, logged once per folder.
juce::StringArray listEntryNames(const juce::File& folder);

// What readdir (or lstat, where it cannot tell) says an entry is; a link is not followed.
enum class EntryKind
{
    file,
    folder,
    link,
    other
};

struct FolderEntry
{
    juce::String name;
    EntryKind kind;
};

// listEntryNames with each entry's kind.
std::vector<FolderEntry> listEntries(const juce::File& folder);

// folder / name without JUCE's path parsing (which reads a leading '~' as the home folder).
juce::File childOf(const juce::File& folder, const juce::String& name);
}
