/*
 * Drives the settings dropdown with mouse events sent through a desktop peer and checks where its
 * list opens, what counts as a choice and how it closes. The scene nests panel and box in a root
 * inside a host window, while the open list becomes a modal child of the host itself. Choices
 * arrive through onChange and are collected in the scene. A press that closes the list without
 * choosing takes effect through posted messages, so those tests pump messages before they look.
 */
#include "overlays/SettingsDropdown.h"
#include "tests/TestSupport.h"
#include "tests/overlays/PeerMouse.h"

#include <gtest/gtest.h>

using zeltvesk::test::DesktopHost;
using zeltvesk::test::PeerMouse;
using zeltvesk::test::pumpMessages;

namespace
{
// A panel that counts the presses it receives, standing for the settings behind the list.
struct CountingPanel : juce::Component
{
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// Ids start at 1, so the row at index n has id n + 1.
std::vector<SettingsDropdown::Item> numberedItems(int count)
{
    std::vector<SettingsDropdown::Item> items;
    for (int i = 1; i <= count; ++i)
        items.push_back({ i, juce::String(i) });
    return items;
}

// The editor's root (467 high) inside a taller window, the box at editor coordinates.
struct DropdownScene
{
    explicit DropdownScene(juce::Rectangle<int> boxBounds, int itemCount = 16)
    {
        root.setComponentID("zeltVeskGuiRoot");
        // The root is 53 px shorter than the host, so a list cut at the root's bottom can be told
        // from one cut at the window's.
        root.setBounds(0, 0, 1050, 467);
        host.addAndMakeVisible(root);
        panel.setBounds(root.getLocalBounds());
        root.addAndMakeVisible(panel);
        box.setBounds(boxBounds);
        box.setItems(numberedItems(itemCount));
        // With fewer than ten items no row has this id.
        box.setSelectedId(10);
        box.setFont(juce::Font(16.0f)); // rows of 28 px
        box.onChange = [this](int id) { chosen.push_back(id); };
        panel.addAndMakeVisible(box);
    }

    // The list is a direct child of the host, so its position plus an offset inside it gives the
    // host coordinates the mouse needs. The list must be open.
    juce::Point<int> inList(int x, int y) const
    {
        return box.getList()->getBounds().getPosition() + juce::Point<int>(x, y);
    }

    // Members are destroyed in reverse order, so the box goes before the panel, root and host
    // around it.
    DesktopHost host { 1050, 520 };
    juce::Component root;
    CountingPanel panel;
    SettingsDropdown box;
    std::vector<int> chosen;
    PeerMouse mouse { host };
};
}

TEST(SettingsDropdown, ListLiesUnderTheBoxAndEndsAboveTheRootsBottom)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> box;
        int items;
        juce::Rectangle<int> list;
    };
    // A list starts at the box's bottom edge and wants 28 px per row plus 4. It is cut only if it
    // would pass the root's bottom at 467, and then ends at 462. Six rows want 172: from 295 they
    // end at exactly 467 and stay whole, from 339 they would reach 511 and are cut to 123. From
    // 464 nothing is left, so the height is 0 and not negative.
    const Case cases[] = {
        { "sixteen channels, cut at the root", { 879, 147, 159, 24 }, 16, { 879, 171, 157, 291 } },
        { "five lengths, all rows", { 879, 243, 159, 24 }, 5, { 879, 267, 157, 144 } },
        { "six grid values, in the margin", { 879, 271, 159, 24 }, 6, { 879, 295, 157, 172 } },
        { "six grid values, cut below", { 879, 315, 159, 24 }, 6, { 879, 339, 157, 123 } },
        { "no room below", { 879, 440, 159, 24 }, 5, { 879, 464, 157, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DropdownScene scene(c.box, c.items);
        scene.mouse.click(c.box.getCentre());

        auto* list = scene.box.getList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getBounds(), c.list);
        EXPECT_EQ(list->getParentComponent(), &scene.host);
        EXPECT_TRUE(list->isCurrentlyModal(false));
        // The content keeps its full height even when the list is cut, which is what leaves rows
        // to scroll to.
        EXPECT_EQ(list->content.getHeight(), 28 * c.items);
        // A list that holds all its rows needs no scroll bar.
        if (list->getHeight() == 28 * c.items + 4)
            EXPECT_FALSE(list->viewport.getVerticalScrollBar().isVisible());
    }
}

TEST(SettingsDropdown, AValueTooLongForTheBoxIsItsTooltip)
{
    DropdownScene scene({ 879, 100, 159, 24 }, 2);
    scene.box.setItems({ { 0, "Short" }, { 1, "No MIDI output: start an ALSA sequencer or choose a device" } });
    scene.box.setSelectedId(0);
    EXPECT_EQ(scene.box.getTooltip(), "");
    scene.box.setSelectedId(1);
    EXPECT_EQ(scene.box.getTooltip(), "No MIDI output: start an ALSA sequencer or choose a device");
    // The same text fits at 1000 px, so the tooltip has to follow the width as well as the
    // selection.
    scene.box.setSize(1000, 24);
    EXPECT_EQ(scene.box.getTooltip(), "");
}

TEST(SettingsDropdown, ADragOfMoreThanSixPixelsChoosesNothing)
{
    DropdownScene scene({ 879, 243, 159, 24 }, 5);

    scene.mouse.click(scene.box.getBounds().getCentre());
    // y is 2 px of edge, one row of 28 and 5 more, which lands in the second row, id 2. Moving x
    // from 40 to 47 is one pixel too far for a click.
    scene.mouse.press(scene.inList(40, 2 + 28 + 5));
    scene.mouse.drag(scene.inList(47, 2 + 28 + 5));
    scene.mouse.release(scene.inList(47, 2 + 28 + 5));
    EXPECT_TRUE(scene.chosen.empty());
    ASSERT_NE(scene.box.getList(), nullptr);

    // Six pixels still count as a click on the pressed row, even when it is the selected one.
    scene.box.setSelectedId(2);
    scene.mouse.press(scene.inList(40, 2 + 28 + 5));
    scene.mouse.drag(scene.inList(46, 2 + 28 + 5));
    scene.mouse.release(scene.inList(46, 2 + 28 + 5));
    EXPECT_EQ(scene.chosen, std::vector<int>({ 2 }));
    EXPECT_EQ(scene.box.getList(), nullptr);
    EXPECT_EQ(scene.box.getSelectedId(), 2);
}

TEST(SettingsDropdown, TheClosingPressIsConsumed)
{
    {
        SCOPED_TRACE("a second press on the box only closes");
        DropdownScene scene({ 879, 147, 159, 24 });
        scene.mouse.click(scene.box.getBounds().getCentre());
        // If this press were passed on to the box, it would open a new list and getList() would
        // not be null.
        scene.mouse.click(scene.box.getBounds().getCentre());
        pumpMessages(50);
        EXPECT_EQ(scene.box.getList(), nullptr);
        EXPECT_TRUE(scene.chosen.empty());
    }
    {
        SCOPED_TRACE("an outside press closes the list and nothing else");
        DropdownScene scene({ 879, 147, 159, 24 });
        scene.mouse.click(scene.box.getBounds().getCentre());
        // This point lies on the panel, whose counter would go to 1 if the press got through.
        scene.mouse.click({ 100, 100 });
        pumpMessages(50);
        EXPECT_EQ(scene.box.getList(), nullptr);
        EXPECT_EQ(scene.panel.presses, 0);
    }
    {
        SCOPED_TRACE("a list of height 0 closes on the next press");
        DropdownScene scene({ 879, 440, 159, 24 });
        scene.mouse.click(scene.box.getBounds().getCentre());
        // The box ends at 464, below the 462 limit, so the list has no visible area but still
        // exists and holds the modal state.
        ASSERT_NE(scene.box.getList(), nullptr);
        scene.mouse.click(scene.box.getBounds().getCentre());
        pumpMessages(50);
        EXPECT_EQ(scene.box.getList(), nullptr);
    }
}

TEST(SettingsDropdown, ABoxDestroyedWhileOpenTakesItsListAlong)
{
    auto scene = std::make_unique<DropdownScene>(juce::Rectangle<int>(879, 147, 159, 24));
    scene->mouse.click(scene->box.getBounds().getCentre());
    ASSERT_NE(scene->box.getList(), nullptr);
    scene->mouse.click({ 100, 100 }); // a dismiss is now posted
    scene.reset();
    // The posted dismiss comes due after the list is gone; it must do no harm, and no component
    // may be left modal.
    pumpMessages(50);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}
