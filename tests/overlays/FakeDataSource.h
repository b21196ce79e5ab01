/*
 * Stands in for the library behind the file menu, with a set of folder paths and a list of items
 * held in memory. Tests seed it through addFolder and addItem; the overridden methods then log
 * each requested change in calls before they touch folders, items or the current name and folder.
 * The fail flags make a change return false after it is logged, so a test can tell a refused
 * request from one that was never made. Favourites go through a FavoritesStore on a file in a
 * temporary folder.
 */
#pragma once

#include "library/FavoritesStore.h"
#include "overlays/FileMenuDataSource.h"
#include "tests/TestSupport.h"

#include <algorithm>
#include <set>
#include <vector>

namespace zeltvesk::test
{
// An in-memory library that records every change it is asked for; favourite keys follow deletes
// and renames as the real adapters keep them.
class FakeDataSource : public FileMenuDataSource
{
public:
    // Name and folder together identify an item. The folder is a slash-separated path without a
    // trailing slash, empty for the root.
    struct Item
    {
        juce::String name, folder;
        bool factory = false;
        juce::String author, description, rootTag;
    };

    FakeDataSource()
        : favorites(temp.getFolder().getChildFile("favorites.json"))
    {
    }

    void addFolder(const juce::String& path)
    {
        // Inserts the path and its parents: "A/B/C" adds "A/B/C", "A/B" and "A", then stops at the
        // empty root, which is not stored. The set absorbs parents that are there already.
        for (auto p = path; p.isNotEmpty(); p = p.containsChar('/') ? p.upToLastOccurrenceOf("/", false, false) : "")
            folders.insert(p);
    }
    // The reference points into the items vector, so use it before the next call that adds or
    // removes items. A folder starting with "[Factory]" makes the item a factory one even when the
    // argument is false.
    Item& addItem(const juce::String& name, const juce::String& folder = {}, bool factory = false)
    {
        if (folder.isNotEmpty())
            addFolder(folder);
        items.push_back({ name, folder, factory || folder.startsWith("[Factory]"), {}, {}, {} });
        return items.back();
    }
    // Matches case-sensitively and returns null when nothing fits. The pointer is as short-lived
    // as the reference from addItem.
    Item* find(const juce::String& name, const juce::String& folder)
    {
        for (auto& item : items)
            if (item.name == name && item.folder == folder)
                return &item;
        return nullptr;
    }
    void makeCurrent(const juce::String& name, const juce::String& folder)
    {
        currentName = name;
        currentFolder = folder;
    }
    bool called(const juce::String& entry) const { return std::find(calls.begin(), calls.end(), entry) != calls.end(); }
    // Compares prefixes, not whole entries: "save" counts both saveCurrent and saveAs, and refused
    // requests count too.
    int count(const juce::String& prefix) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&prefix](const juce::String& c) { return c.startsWith(prefix); }));
    }

    juce::String getTitle() override { return title; }

    std::vector<FileMenuEntry> getEntries(const juce::String& folder) override
    {
        std::vector<FileMenuEntry> rows;
        for (const auto& path : folders)
        {
            // Only direct children are listed: "A/B" has the parent "A". A path without a slash
            // needs its own case, because upToLastOccurrenceOf would return the whole path instead
            // of the empty root.
            const auto parent = path.containsChar('/') ? path.upToLastOccurrenceOf("/", false, false) : juce::String();
            if (parent == folder)
                rows.push_back(
                    { path.fromLastOccurrenceOf("/", false, false), path, true, path.startsWith("[Factory]") });
        }
        for (const auto& item : items)
            if (item.folder == folder)
                rows.push_back(
                    { item.name, folder.isEmpty() ? item.name : folder + "/" + item.name, false, item.factory });
        // Folders come before items, factory rows before user rows within each group, then names
        // without regard to case. Names that differ only in case compare equal, and the stable
        // sort keeps them in the order they were collected.
        std::stable_sort(rows.begin(), rows.end(), [](const FileMenuEntry& a, const FileMenuEntry& b) {
            if (a.isFolder != b.isFolder)
                return a.isFolder;
            if (a.isFactory != b.isFactory)
                return a.isFactory;
            return a.name.compareIgnoreCase(b.name) < 0;
        });
        return rows;
    }

    juce::String getCurrentName() override { return currentName; }
    juce::String getCurrentFolder() override { return currentFolder; }
    bool isCurrentModified() override { return modified; }

    bool loadItem(const juce::String& name, const juce::String& folder) override
    {
        calls.add("loadItem " + key(folder, name));
        // An unknown item leaves the current item and the modified flag as they were.
        if (find(name, folder) == nullptr)
            return false;
        makeCurrent(name, folder);
        modified = false;
        return true;
    }
    bool saveCurrent() override
    {
        calls.add("saveCurrent");
        return ! failSave;
    }
    bool saveAs(const juce::String& name, const juce::String& folder) override
    {
        calls.add("saveAs " + key(folder, name));
        if (failSave)
            return false;
        auto& item = addItem(name, folder);
        // The details come from the last setCurrentInfo, so that call has to precede saveAs to
        // reach the new item.
        item.author = currentAuthor;
        item.description = currentDescription;
        makeCurrent(name, folder);
        return true;
    }
    bool deleteItem(const juce::String& name, const juce::String& folder) override
    {
        calls.add("deleteItem " + key(folder, name));
        if (failDelete)
            return false;
        // The size before the erase tells whether anything matched; without a match the favourites
        // and the current item stay untouched.
        const auto before = items.size();
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const Item& i) { return i.name == name && i.folder == folder; }),
                    items.end());
        if (items.size() == before)
            return false;
        favorites.remove(key(folder, name));
        favorites.save();
        if (currentName == name && currentFolder == folder)
            makeCurrent({}, {});
        return true;
    }
    bool renameItem(const juce::String& name, const juce::String& newName, const juce::String& folder) override
    {
        calls.add("renameItem " + key(folder, name) + " -> " + newName);
        auto* item = find(name, folder);
        // A taken name blocks the rename. Renaming an item to its own name fails as well, because
        // find then returns the item itself.
        if (failRename || item == nullptr || find(newName, folder) != nullptr)
            return false;
        item->name = newName;
        // Favourites are stored by path, so "A/x" has to be replaced by "A/y" or the renamed item
        // would lose its mark. An item that is no favourite causes no save.
        if (favorites.contains(key(folder, name)))
        {
            favorites.remove(key(folder, name));
            favorites.add(key(folder, newName));
            favorites.save();
        }
        if (currentName == name && currentFolder == folder)
            currentName = newName;
        return true;
    }
    bool createFolder(const juce::String& name, const juce::String& parentFolder) override
    {
        calls.add("createFolder " + key(parentFolder, name));
        if (failFolder || folders.count(key(parentFolder, name)) > 0)
            return false;
        addFolder(key(parentFolder, name));
        return true;
    }
    bool deleteFolder(const juce::String& folder) override
    {
        calls.add("deleteFolder " + folder);
        if (failDelete || folders.count(folder) == 0)
            return false;
        // The added slash keeps siblings apart: deleting "A" takes "A/B" along but leaves "AB".
        const auto inside = [&folder](const juce::String& path) {
            return path == folder || path.startsWith(folder + "/");
        };
        // erase returns the iterator after the removed path, so the loop moves on without touching
        // an erased element.
        for (auto it = folders.begin(); it != folders.end();)
            it = inside(*it) ? folders.erase(it) : std::next(it);
        items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& i) { return inside(i.folder); }),
                    items.end());
        return true;
    }
    bool renameFolder(const juce::String& folder, const juce::String& newFolder) override
    {
        calls.add("renameFolder " + folder + " -> " + newFolder);
        if (failRename || folders.count(folder) == 0 || folders.count(newFolder) > 0)
            return false;
        // Swaps the leading part of a path: renaming "A" to "X" turns "A" into "X" and "A/B" into
        // "X/B", while "AB" passes through unchanged.
        const auto moved = [&](juce::String path) {
            return path == folder || path.startsWith(folder + "/") ? newFolder + path.substring(folder.length()) : path;
        };
        // Elements of a set cannot be changed in place, and new names may sort differently, so the
        // paths go into a second set that replaces the first.
        std::set<juce::String> renamed;
        for (const auto& path : folders)
            renamed.insert(moved(path));
        folders = renamed;
        for (auto& item : items)
            item.folder = moved(item.folder);
        // The current folder moves too, so the current name and folder still point at the same
        // item.
        currentFolder = moved(currentFolder);
        return true;
    }
    bool isFactoryItem(const juce::String& name, const juce::String& folder) override
    {
        auto* item = find(name, folder);
        // An item that does not exist counts as not factory.
        return item != nullptr && item->factory;
    }
    bool canRandomize() override { return randomizable; }
    void randomize() override
    {
        calls.add("randomize");
        // The result belongs to no stored item, hence the empty name together with the modified
        // flag.
        makeCurrent({}, {});
        modified = true;
    }
    void rescan() override { calls.add("rescan"); }
    FavoritesStore& getFavorites() override { return favorites; }
    FileMenuItemInfo readItemInfo(const juce::String& name, const juce::String& folder) override
    {
        if (auto* item = find(name, folder))
            return { item->author, item->description, item->rootTag };
        return {};
    }
    bool writeItemInfo(const juce::String& name, const juce::String& folder, const juce::String& author,
                       const juce::String& description) override
    {
        calls.add("writeItemInfo " + key(folder, name) + " [" + author + "] [" + description + "]");
        auto* item = find(name, folder);
        // Both refusals come after the request was logged, and neither changes the item.
        if (item == nullptr || failWrite)
            return false;
        item->author = author;
        item->description = description;
        return true;
    }
    void setCurrentInfo(const juce::String& author, const juce::String& description) override
    {
        calls.add("setCurrentInfo [" + author + "] [" + description + "]");
        // Held here only; no stored item changes until saveAs copies the values.
        currentAuthor = author;
        currentDescription = description;
    }

    // Builds the path used in favourites and in the log: "x" in the root gives "x", and "x" in
    // "A/B" gives "A/B/x". The folder comes first here, the reverse of the name-first order in
    // find and loadItem.
    static juce::String key(const juce::String& folder, const juce::String& name)
    {
        return folder.isEmpty() ? name : folder + "/" + name;
    }

    // Declared before favorites, because the constructor takes the store's file from this folder
    // and the folder has to outlive the store.
    ScopedTempFolder temp;
    FavoritesStore favorites;
    juce::String title { "PRESETS" };
    std::set<juce::String> folders;
    std::vector<Item> items;
    juce::String currentName, currentFolder, currentAuthor, currentDescription;
    bool modified = false;
    bool randomizable = true;
    bool failSave = false, failDelete = false, failRename = false, failFolder = false, failWrite = false;
    juce::StringArray calls;
};
}
