/*
 * Declares the browser's view of the kit-mapping store. The browser calls the overridden methods
 * with an item name and a folder path, and the adapter answers from the store or passes the work
 * to the shared library functions. It holds the favourites itself but only points to the store.
 */
#pragma once

#include "library/FavoritesStore.h"
#include "overlays/FileMenuDataSource.h"
#include "overlays/LibraryMenuFiles.h"

// A forward declaration is enough, as only a pointer and a reference to the store appear here.
class MidiMappingManager;

// The kit-mapping library for the browser: the store's list (two folder levels) plus the User
// folder on disk.
class MidiMappingMenuAdapter : public FileMenuDataSource
{
public:
    // The store is not owned and must outlive the adapter; the favourites are read from the file.
    MidiMappingMenuAdapter(MidiMappingManager& mappings, const juce::File& favoritesFile);

    juce::String getTitle() override;
    std::vector<FileMenuEntry> getEntries(const juce::String& folder) override;
    juce::String getCurrentName() override;
    juce::String getCurrentFolder() override;
    bool isCurrentModified() override;
    bool loadItem(const juce::String& name, const juce::String& folder) override;
    bool saveCurrent() override;
    bool saveAs(const juce::String& name, const juce::String& folder) override;
    bool deleteItem(const juce::String& name, const juce::String& folder) override;
    bool renameItem(const juce::String& name, const juce::String& newName, const juce::String& folder) override;
    bool createFolder(const juce::String& name, const juce::String& parentFolder) override;
    bool deleteFolder(const juce::String& folder) override;
    bool renameFolder(const juce::String& folder, const juce::String& newFolder) override;
    bool isFactoryItem(const juce::String& name, const juce::String& folder) override;
    bool canRandomize() override;
    void randomize() override;
    void rescan() override;
    FavoritesStore& getFavorites() override;
    FileMenuItemInfo readItemInfo(const juce::String& name, const juce::String& folder) override;
    bool writeItemInfo(const juce::String& name, const juce::String& folder, const juce::String& author,
                       const juce::String& description) override;
    void setCurrentInfo(const juce::String& author, const juce::String& description) override;

    // User, then Factory.
    juce::File findItemFile(const juce::String& name, const juce::String& folder) const;

private:
    // Bundles the User root with hooks bound to this adapter; use the result within the call that
    // made it.
    LibraryMenuFiles::UserLibrary userLibrary();

    // Set from a reference in the constructor, so it is not null.
    MidiMappingManager* store;
    // Owned here, and handed out by reference through getFavorites, so that reference is valid
    // only as long as the adapter.
    FavoritesStore favorites;

    JUCE_DECLARE_NON_COPYABLE(MidiMappingMenuAdapter)
};
