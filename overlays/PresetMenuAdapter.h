#pragma once

#include "library/FavoritesStore.h"
#include "overlays/FileMenuDataSource.h"
#include "overlays/LibraryMenuFiles.h"

class PresetManager;

// The preset library for the browser: the store's list plus the User and Factory folders on disk,
// with the legacy root as a read-only fallback.
class PresetMenuAdapter : public FileMenuDataSource
{
public:
    // The store is not owned and must outlive the adapter; the favourites are read from the file.
    PresetMenuAdapter(PresetManager& presets, const juce::File& favoritesFile);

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

    // The mash-up with a given generator, so a run can be repeated.
    void randomizeWith(juce::Random& random);

    // User, then Factory, then the legacy root; then, for a folder, a search of User by exact name.
    juce::File findItemFile(const juce::String& name, const juce::String& folder) const;

private:
    void addFolderContents(std::vector<FileMenuEntry>& rows, const juce::File& root, const juce::String& folder,
                           bool isFactory) const;
    LibraryMenuFiles::UserLibrary userLibrary();

    PresetManager* store;
    FavoritesStore favorites;

    JUCE_DECLARE_NON_COPYABLE(PresetMenuAdapter)
};
