/*
 * Orders browser rows for display with a comparison that ignores case.
 */
#include "overlays/FileMenuDataSource.h"

#include <algorithm>

namespace
{
// A name that is the start of another comes first, since its terminating zero is the smaller
// value. Equal names return false, as std::sort requires.
bool nameBefore(const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();
    for (;;)
    {
        const auto c = juce::CharacterFunctions::toUpperCase(p.getAndAdvance());
        const auto d = juce::CharacterFunctions::toUpperCase(q.getAndAdvance());
        if (c != d)
            return c < d;
        if (c == 0)
            return false;
    }
}
}

void sortFileMenuEntries(std::vector<FileMenuEntry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const FileMenuEntry& a, const FileMenuEntry& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        if (a.isFactory != b.isFactory)
            return a.isFactory;
        return nameBefore(a.name, b.name);
    });
}
