#pragma once

#include "library/ColorScheme.h"
#include "overlays/BrowserColumn.h"
#include "overlays/FileMenuDataSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The browser for presets and kit mappings: header, action buttons, three columns and an info
// panel, working on whichever data source the editor opens it with.
class UnifiedBrowserOverlay : public juce::Component, private juce::Timer
{
public:
    class ClickOutsideDetector : public juce::MouseListener
    {
    public:
        explicit ClickOutsideDetector(UnifiedBrowserOverlay& browser)
            : overlay(browser)
        {
        }
        void mouseDown(const juce::MouseEvent& event) override;

        UnifiedBrowserOverlay& overlay;
    };

    class CloseButtonComponent : public juce::Component
    {
    public:
        void mouseDown(const juce::MouseEvent&) override;
        std::function<void()> onClick;
    };

    class KeepOpenToggle : public juce::Component
    {
    public:
        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics& g) override;

        bool on = false;
        juce::Font font { 15.0f };
        std::function<void(bool)> onToggle;
    };

    class FavoritesToggle : public KeepOpenToggle
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    class InfoEditButton : public juce::Component
    {
    public:
        ~InfoEditButton() override = default;
        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics& g) override;

        bool active = false;
        bool enabled = true;
        juce::Font font { 15.0f };
        std::function<void()> onClick;
    };

    class DescriptionContent : public juce::Component
    {
    public:
        ~DescriptionContent() override = default;
        void paint(juce::Graphics& g) override;
        void relayout();

        juce::String text;
        juce::Font font { 15.0f };
        float lineGap = 1.0f;

    private:
        juce::TextLayout layoutAt(float width) const;
    };

    // A click target only: the overlay paints its icon and label, and there is no hover look.
    class ActionButton : public juce::TextButton
    {
    public:
        void paintButton(juce::Graphics&, bool, bool) override {}
    };

    // The name field. Its caption also shows while it has the keyboard and is still empty.
    class NameField : public juce::TextEditor
    {
    public:
        void paintOverChildren(juce::Graphics& g) override;
    };

    // Why a typed name was refused, shown under the name field for a while.
    class RefusalNote : public juce::Component, private juce::Timer
    {
    public:
        RefusalNote();
        void show(const juce::String& reason);
        void hide();
        void paint(juce::Graphics& g) override;

        juce::String text;
        juce::Font font { 15.0f };

    private:
        void timerCallback() override;
    };

    // The layout quantities of one overlay size.
    struct Layout
    {
        float s = 1.0f;
        int h = 0, r = 0, c = 0, q = 0, m = 0, t = 0;
    };
    static Layout computeLayout(int width, int height);

    // Reads "Preset saved by Corvane Zelt. ..." for presets of the full product.
    static const juce::String noticeText;

    // DELETE's warning and failure and the name field's refusals.
    static constexpr juce::uint32 errorColour = 0xFFFF6666;
    static constexpr int refusalShowMs = 2000;

    UnifiedBrowserOverlay();
    ~UnifiedBrowserOverlay() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    void open(FileMenuDataSource* source);
    void close();
    void updateCurrentMarks();
    void applyPalette(const ColorScheme& palette);
    void refresh();
    void showFavorites();

    // The press handling of the click-outside detector: `now` is the millisecond counter.
    void handleOutsidePress(juce::Component* clicked, juce::uint32 now);

    // Actions.
    void updateButtonStates();
    void openSelected();
    void startSaveAs();
    void showNameEditor(int mode, const juce::String& initialText, const juce::String& targetFolder, int column,
                        const juce::String& oldName, const juce::String& oldFolder, const juce::String& caption = {});
    void commitNameEditor();
    void cancelNameEditor();
    void setTextFieldOpen(bool open);
    void rebuildColumns(int depth, const juce::String& name);

    // Info panel.
    void showSelectionInfo();
    void commitInfoEdits();
    void updateDescriptionView();
    juce::AttributedString makeNoticeText() const;
    int getNoticeHeight(int width) const;

    // What an action would act on: the selected item, else the deepest open folder while its
    // column shows it selected; nothing otherwise.
    struct ActionTarget
    {
        bool isItem = false, isFolder = false;
        bool readOnly = false;
        juce::String name, folder; // the item
        juce::String path;         // the folder
    };
    ActionTarget resolveTarget();
    // The deepest folder opened in a column and its depth (0 to 2), or an empty path and -1.
    juce::String getDeepestOpenFolder(int& depth) const;
    static bool isFactoryPath(const juce::String& path) { return path.startsWith("[Factory]"); }
    static juce::String makeKey(const juce::String& folder, const juce::String& name);

    std::function<void()> onClose;
    ClickOutsideDetector clickOutsideDetector { *this };
    FileMenuDataSource* dataSource = nullptr;
    juce::uint32 openTime = 0;
    CloseButtonComponent closeButton;
    ActionButton openButton, saveButton, saveAsButton, renameButton, newFolderButton, deleteButton, favoriteButton,
        randomizeButton;
    bool showingFavorites = false;
    KeepOpenToggle keepOpenToggle;
    FavoritesToggle favoritesToggle;
    bool deleteArmed = false;
    bool savedShown = false;
    bool deleteFailedShown = false;
    std::array<BrowserColumn, 3> columns;
    std::array<juce::String, 3> columnPath;
    juce::String selectedName;
    juce::String selectedFolder;
    bool navigated = false;

    int nameEditMode = 0;
    juce::String editTargetFolder, editOldName, editOldFolder, editOldPath;
    int editColumn = -1;
    std::unique_ptr<NameField> nameEditor;
    std::unique_ptr<juce::TextButton> okButton;
    RefusalNote refusalNote;

    juce::String infoAuthor, infoDescription, infoNotice;
    bool infoShown = false, infoEditing = false, infoReadOnly = false;
    // The item whose author and description are being edited.
    juce::String infoEditName, infoEditFolder;
    std::unique_ptr<juce::TextEditor> authorEditor, descriptionEditor;
    std::unique_ptr<juce::Viewport> descriptionViewport;
    std::unique_ptr<DescriptionContent> descriptionContent;
    InfoEditButton infoEditButton;

private:
    void timerCallback() override;

    void folderSelected(int column, const FileMenuEntry& row);
    void folderDeselected(int column);
    void itemSelected(int column, const FileMenuEntry& row);
    void itemDeselected();
    void itemDoubleClicked(int column, const FileMenuEntry& row);
    juce::String folderOfItemRow(int column, const FileMenuEntry& row) const;
    void clearColumnsRightOf(int column);
    void clearNavigation();
    void listOpenFolders();
    void pruneFavorites();
    void refreshMarksAndButtons();

    bool canOverwriteCurrent();
    void saveClicked();
    void renameClicked();
    void newFolderClicked();
    void deleteClicked();
    void favoriteClicked();
    void randomizeClicked();
    void showToggled(bool on);
    void startFeedbackTimer();
    bool itemExists(const juce::String& folder, const juce::String& name, bool folderRow,
                    const juce::String& except = {});
    void commitNewName(const juce::String& name);
    // Keeps the field and its text and says why nothing happened.
    void refuseName(const juce::String& reason);
    bool isShownSelected(int depth, const juce::String& path) const;
    // The first open user folder from the right, with its column index; -1 when none.
    int findOpenUserFolder(juce::String& path) const;

    void startInfoEditing();
    void layoutInfoPanel(const Layout& layout);
    void paintInfoPanel(juce::Graphics& g, const Layout& layout);
    void paintButton(juce::Graphics& g, juce::TextButton& button, int index);
    juce::Font bodyFont() const;

    // Removes a child and deletes it once the message that may be running inside it is done.
    void discardLater(std::unique_ptr<juce::Component> component);
    template <typename ComponentType>
    void discardLater(std::unique_ptr<ComponentType>& component)
    {
        discardLater(std::unique_ptr<juce::Component>(component.release()));
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UnifiedBrowserOverlay)
};
