#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class FavoritesStore;

// One row of a browser listing.
struct FileMenuEntry
{
    juce::String name;
    juce::String key; // a folder's whole path; an item's favourite key ("folder/name", or the name)
    bool isFolder = false;
    bool isFactory = false;
};

struct FileMenuItemInfo
{
    juce::String author;
    juce::String description;
    juce::String rootTag;
};

// Folders first, then factory rows, then names compared upper-cased by code point.
void sortFileMenuEntries(std::vector<FileMenuEntry>& entries);

// What the browser overlay lists and changes; the overlay itself never touches files.
// Message thread only.
class FileMenuDataSource
{
public:
    virtual ~FileMenuDataSource() = default;

    virtual juce::String getTitle() = 0;
    virtual std::vector<FileMenuEntry> getEntries(const juce::String& folder) = 0;
    virtual juce::String getCurrentName() = 0;
    virtual juce::String getCurrentFolder() = 0;
    virtual bool isCurrentModified() = 0;
    virtual bool loadItem(const juce::String& name, const juce::String& folder) = 0;
    virtual bool saveCurrent() = 0;
    virtual bool saveAs(const juce::String& name, const juce::String& folder) = 0;
    virtual bool deleteItem(const juce::String& name, const juce::String& folder) = 0;
    virtual bool renameItem(const juce::String& name, const juce::String& newName, const juce::String& folder) = 0;
    virtual bool createFolder(const juce::String& name, const juce::String& parentFolder) = 0;
    virtual bool deleteFolder(const juce::String& folder) = 0;
    virtual bool renameFolder(const juce::String& folder, const juce::String& newFolder) = 0;
    virtual bool isFactoryItem(const juce::String& name, const juce::String& folder) = 0;
    virtual bool canRandomize() = 0;
    virtual void randomize() = 0;
    virtual void rescan() = 0;
    virtual FavoritesStore& getFavorites() = 0;
    virtual FileMenuItemInfo readItemInfo(const juce::String& name, const juce::String& folder) = 0;
    virtual bool writeItemInfo(const juce::String& name, const juce::String& folder, const juce::String& author,
                               const juce::String& description) = 0;
    virtual void setCurrentInfo(const juce::String& author, const juce::String& description) = 0;

    // Called after every save attempt and every successful delete, rename and folder change.
    std::function<void()> onChange;
};
