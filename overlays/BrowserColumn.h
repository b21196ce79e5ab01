#pragma once

#include "library/ColorScheme.h"
#include "overlays/FileMenuDataSource.h"
#include "overlays/PressDragReleaseRule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class FavoritesStore;

// One list of the browser: the folders of one folder path, a blank gap row, then its items.
// It reports clicks with the clicked row and never calls the data source itself.
class BrowserColumn : public juce::Component
{
public:
    // The painted rows, scrolled by the column's viewport.
    class ListContent : public juce::Component
    {
    public:
        explicit ListContent(BrowserColumn& ownerColumn)
            : owner(ownerColumn)
        {
        }

        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;
        void paint(juce::Graphics& g) override;

        BrowserColumn& owner;
        PressDragReleaseRule gesture;
    };

    BrowserColumn();
    ~BrowserColumn() override;

    void parentHierarchyChanged() override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    void setEntries(const std::vector<FileMenuEntry>& newRows, const juce::String& fileName,
                    const juce::String& folderName);
    void clear();
    void updateContentSize();
    void applyPalette(const ColorScheme& palette);

    int getRowHeight() const;
    int getGapIndex() const;
    int getRowTop(int index) const;
    int getRowAt(int y) const;
    int getContentHeight() const;

    // The key under which the favourites hold an item row.
    juce::String getFavoriteKey(const FileMenuEntry& row) const;
    bool isSelected(const FileMenuEntry& row) const;
    // Rows without a key (the favourites placeholder) take no clicks.
    static bool isInert(const FileMenuEntry& row) { return row.key.isEmpty(); }

    std::function<void(const FileMenuEntry&)> onFolderSelected;
    std::function<void()> onFolderDeselected;
    std::function<void(const FileMenuEntry&)> onFileSelected;
    std::function<void()> onFileDeselected;
    std::function<void(const FileMenuEntry&)> onFileDoubleClicked;
    std::function<void()> onEmptyAreaClicked;

    ListContent list { *this };
    juce::Viewport viewport;

    std::vector<FileMenuEntry> rows;
    juce::String selectedFileName;
    juce::String selectedFolderName;
    // Tells apart item rows of the same name (the favourites view lists items of many folders);
    // empty: the name alone decides.
    juce::String selectedFileKey;
    juce::String renameTargetName;
    bool renameTargetIsFolder = false;
    bool showInsertMarker = false;
    float scale = 1.0f;
    FavoritesStore* favorites = nullptr;
    juce::String folderPath;
    juce::String currentItemName;
    juce::String currentItemFolder;
    bool currentItemModified = false;
    bool favoritesView = false;

private:
    void handleClick(int y);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowserColumn)
};
