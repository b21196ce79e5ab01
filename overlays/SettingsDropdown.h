/*
 * Pairs a box that holds the items and the selected id with a pop-up list that exists just while
 * it is open. The list works on its own copies and reports back through two callbacks, one for a
 * choice and one for its end. Its rows are painted and hit-tested by a content component inside a
 * viewport, which lets a long list scroll.
 */
#pragma once

#include "overlays/PressDragReleaseRule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The settings panel's choice box: shows the selected item and opens a list of all items below
// itself, as a modal child of the window's topmost component.
class SettingsDropdown : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Item
    {
        juce::int32 id = 0;
        juce::String text;
    };

    class DropdownList : public juce::Component
    {
    public:
        DropdownList();
        ~DropdownList() override;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void inputAttemptWhenModal() override;

        int getRowHeight() const;
        void dismiss();

        std::vector<Item> items;
        juce::int32 selectedId = 0;
        // Index of the row under the mouse, -1 for none.
        juce::int32 hoverRow = -1;
        juce::Font font { 14.0f };
        // Called with the chosen id before the list is dismissed.
        std::function<void(int)> onSelect;
        // Called last in dismiss; the handler may delete the list.
        std::function<void()> onDismiss;

        // The scrolled surface with the rows. It reads items, font and hover state from the list
        // that contains it, so it can't outlive that list.
        class ListContent : public juce::Component
        {
        public:
            explicit ListContent(DropdownList& owner)
                : list(owner)
            {
            }

            void mouseMove(const juce::MouseEvent& event) override;
            void mouseExit(const juce::MouseEvent& event) override;
            void mouseDown(const juce::MouseEvent& event) override;
            void mouseDrag(const juce::MouseEvent& event) override;
            void mouseUp(const juce::MouseEvent& event) override;
            void paint(juce::Graphics& g) override;

        private:
            DropdownList& list;
            PressDragReleaseRule rule;
        };

        // Declared before the viewport so that it is destroyed after it; the viewport refers to
        // this component.
        ListContent content { *this };
        juce::Viewport viewport;
    };

    SettingsDropdown();
    ~SettingsDropdown() override;

    void setItems(std::vector<Item> newItems);
    void setFont(const juce::Font& newFont);
    void setSelectedId(juce::int32 id);

    juce::int32 getSelectedId() const noexcept { return selectedId; }
    const std::vector<Item>& getItems() const noexcept { return items; }
    DropdownList* getList() const noexcept { return list.get(); }

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Runs when the user picks a row, not when setSelectedId is called.
    std::function<void(int)> onChange;
    // Fully transparent until the owner sets a colour, so the text can't be seen before that.
    juce::Colour textColour { 0x00000000 };

private:
    void openList();
    const Item* findSelected() const;
    // A text too long for the box is shown whole as its tooltip.
    void updateTooltip();

    // Null while the list is closed.
    std::unique_ptr<DropdownList> list;
    std::vector<Item> items;
    juce::int32 selectedId = 0;
    juce::Font font { 14.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsDropdown)
};
