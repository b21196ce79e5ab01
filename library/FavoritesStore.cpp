/*
 * Keeps a set of favourite keys in step with a JSON file by a three-way merge of `keys`, `synced`
 * and the file. Adding, removing and renaming go through the same steps: mergeWithFile brings in
 * what the file holds now, the change is made to `keys`, and write replaces the whole file from
 * them. The difference between `keys` and `synced` is the only record of unsaved changes, so these
 * two sets must be updated together in the order shown.
 */
#include "library/FavoritesStore.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/SafeFileIO.h"
#include "library/LibraryFiles.h"

#include <algorithm>

namespace
{
// JUCE 7's writer escapes BEL as "\a", which JSON does not have; this one writes only valid
// escapes and keeps non-ASCII text as UTF-8.
void writeQuotedJson(juce::MemoryOutputStream& out, const juce::String& text)
{
    out << "\"";
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\b':
                out << "\\b";
                break;
            case '\f':
                out << "\\f";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            default:
                if (c < 0x20)
                    out << "\\u" << juce::String::toHexString((int) c).paddedLeft('0', 4);
                else
                    out.appendUTF8Char(c);
                break;
        }
    }
    out << "\"";
}

// The layout of JUCE's indented writer: two-space indent, CR LF, no line end at the close.
// Written into one growing buffer: appending to a juce::String copies it each time.
void writeJson(juce::MemoryOutputStream& out, const std::set<juce::String>& keys)
{
    const char* const nl = "\r\n";
    out << "{" << nl << "  \"version\": 1," << nl << "  \"favorites\": [";

    // An empty set skips the line breaks, so the array closes on its own line as [].
    if (! keys.empty())
    {
        out << nl;
        size_t index = 0;
        for (const auto& key : keys)
        {
            out << "    ";
            writeQuotedJson(out, key);
            // JSON allows no comma after the last element: with two keys the index is 1, then 2,
            // and only the first gets one.
            out << (++index < keys.size() ? "," : "") << nl;
        }
        out << "  ";
    }
    out << "]" << nl << "}";
}

// "Bass/Deep" gives "Deep". A key without a slash, or with one at its very end, is returned whole,
// so a non-empty key never gives an empty name.
juce::String namePart(const juce::String& key)
{
    const auto slash = key.lastIndexOfChar('/');
    if (slash < 0 || slash == key.length() - 1)
        return key;
    return key.substring(slash + 1);
}
}

FavoritesStore::FavoritesStore(const juce::File& jsonFile)
    : file(jsonFile)
{
    load();
}

void FavoritesStore::load()
{
    keys = readFile();
    // Equal sets mean nothing is pending, so loading drops unsaved changes.
    synced = keys;
}

void FavoritesStore::save()
{
    mergeWithFile();
    write();
}

bool FavoritesStore::contains(const juce::String& key) const { return keys.count(key) > 0; }

void FavoritesStore::add(const juce::String& key)
{
    // The merge must come before the insert. A key still in `keys` and `synced` that another store
    // has deleted from the file would not count as an addition here, and a later merge would drop
    // it again.
    mergeWithFile();
    keys.insert(key);
    write();
}

void FavoritesStore::remove(const juce::String& key)
{
    // Merged first, so a key that another store added can be removed here too.
    mergeWithFile();
    keys.erase(key);
    write();
}

bool FavoritesStore::toggle(const juce::String& key)
{
    // Decided on what this store shows, which is what the user pressed on.
    const bool wasFavorite = contains(key);
    if (wasFavorite)
        remove(key);
    else
        add(key);
    // Holds even if another store changed the same key meanwhile: erasing an absent key or
    // inserting a present one does no harm.
    return ! wasFavorite;
}

juce::StringArray FavoritesStore::getSortedKeys() const
{
    std::vector<juce::String> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end(), compareByName);

    juce::StringArray result;
    for (const auto& key : sorted)
        result.add(key);
    return result;
}

// A strict "less", as std::sort needs: "A/Pad" and "B/pad" are equivalent, and neither comes
// before the other.
bool FavoritesStore::compareByName(const juce::String& a, const juce::String& b)
{
    return namePart(a).compareIgnoreCase(namePart(b)) < 0;
}

void FavoritesStore::renameEntry(const juce::String& oldName, const juce::String& newName)
{
    renameKeys(oldName, newName, true, true);
}

void FavoritesStore::renameFolderKeys(const juce::String& oldFolder, const juce::String& newFolder)
{
    renameKeys(oldFolder, newFolder, true, false);
}

void FavoritesStore::renameKey(const juce::String& oldKey, const juce::String& newKey)
{
    renameKeys(oldKey, newKey, false, true);
}

void FavoritesStore::renameKeys(const juce::String& oldName, const juce::String& newName, bool folderKeys,
                                bool exactKey)
{
    mergeWithFile();

    // The slash keeps the match to whole folder names: renaming "Bass" moves "Bass/Deep" but not
    // "Bass 2/Deep".
    const auto oldPrefix = oldName + "/";
    const auto newPrefix = newName + "/";
    // Built as a second set because elements of a std::set cannot be changed in place. If a new
    // key is already a favourite, the two become one.
    std::set<juce::String> renamed;
    bool changed = false;

    for (const auto& key : keys)
    {
        if (folderKeys && key.startsWith(oldPrefix))
        {
            renamed.insert(newPrefix + key.substring(oldPrefix.length()));
            changed = true;
        }
        else if (exactKey && key == oldName)
        {
            renamed.insert(newName);
            changed = true;
        }
        else
        {
            renamed.insert(key);
        }
    }

    if (! changed)
        return;

    // Compared with `synced`, a rename is a removal of the old key plus an addition of the new
    // one, so if the write fails the next merge applies it again.
    keys = std::move(renamed);
    write();
}

std::set<juce::String> FavoritesStore::readFile() const
{
    std::set<juce::String> result;
    juce::String text;
    if (file == juce::File() || ! LibraryFiles::staysInsideDataRoot(file)
        || ! core::bindings::filesystem::readTextFile(file, text))
        return result;

    const auto root = core::bindings::filesystem::parseJsonText(text, file.getFullPathName());
    // Null when the property is absent or no array, which ends in the empty result below.
    const auto* favorites = root.getProperty("favorites", {}).getArray();
    if (! root.isObject() || favorites == nullptr)
        return result;

    for (const auto& element : *favorites)
        result.insert(element.toString());
    return result;
}

// Example: `synced` {A, B}, `keys` {A, C}, file {A, B, D}. B was removed here and C added here, so
// `keys` becomes {A, C, D}, with D kept from the other store.
void FavoritesStore::mergeWithFile()
{
    const auto onDisk = readFile();
    auto merged = onDisk;

    for (const auto& key : synced)
        if (keys.count(key) == 0)
            merged.erase(key);
    for (const auto& key : keys)
        if (synced.count(key) == 0)
            merged.insert(key);

    keys = std::move(merged);
    // Set to the file's keys and not to the merged ones, so this store's own changes still show as
    // a difference until write succeeds.
    synced = onDisk;
}

void FavoritesStore::write()
{
    // Without a file the store lives in memory: `synced` stays empty, so each merge counts all
    // keys as this store's additions and keeps them.
    if (file == juce::File())
        return;

    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream json;
    writeJson(json, keys);
    // Moved forward only on success; otherwise the failed change would look saved and be lost at
    // the next merge.
    if (core::bindings::filesystem::writeFileAtomically(file, json.getData(), json.getDataSize()))
        synced = keys;
}
