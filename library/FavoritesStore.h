#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The favourite keys of one library ("folder/name", or the bare name at the root) in a JSON
// file. Two editors may hold stores on the same file, so every change re-reads the file and
// applies only this store's own additions and removals to what it finds there.
class FavoritesStore
{
public:
    explicit FavoritesStore(const juce::File& jsonFile);

    // Replaces the keys with the file's; a missing or malformed file gives none (and is left
    // as it is until the next change).
    void load();

    // Re-reads the file, applies the changes made to `keys` since the last load or save, and
    // writes the result. A failed write keeps the file and the keys in memory, and the change
    // stays pending: every later write, even one that changes no key, tries it again.
    void save();

    bool contains(const juce::String& key) const;
    void add(const juce::String& key);
    void remove(const juce::String& key);
    // Returns whether the key is a favourite afterwards.
    bool toggle(const juce::String& key);

    // Keys ordered by their name part (after the last "/"), ignoring case.
    juce::StringArray getSortedKeys() const;
    static bool compareByName(const juce::String& a, const juce::String& b);

    // Carries keys along a rename: "old/..." becomes "new/..." and "old" becomes "new".
    void renameEntry(const juce::String& oldName, const juce::String& newName);
    // Only the keys under the folder move: "old/..." becomes "new/...", a key equal to "old"
    // (an item of that name beside the folder) stays.
    void renameFolderKeys(const juce::String& oldFolder, const juce::String& newFolder);
    // One exact key, as an item rename needs.
    void renameKey(const juce::String& oldKey, const juce::String& newKey);
    // The keys under the folder ("folder/..."), as a folder delete needs.
    void removeFolderKeys(const juce::String& folder);

    // Ordered by code point, case-sensitive.
    std::set<juce::String> keys;

private:
    std::set<juce::String> readFile() const;
    void mergeWithFile();
    // After mergeWithFile: this store holds a change the file does not have yet.
    bool hasPendingChange() const;
    void write();
    // Re-reads the file, maps every key and writes only when one changed.
    void renameKeys(const juce::String& oldName, const juce::String& newName, bool folderKeys, bool exactKey);

    juce::File file;
    // The keys as the file held them when last read or written; the difference to `keys` is
    // this store's own pending change.
    std::set<juce::String> synced;
};
