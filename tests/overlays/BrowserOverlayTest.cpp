/*
 * Tests the overlay as a whole: its layout, opening and closing, selection across the three
 * columns, and the favourites view. Most tests fill a fake source, open the overlay and click rows
 * by key, then look at the source's call log and at what each column lists. Column 0 lists the
 * root or the favourites; choosing a folder in a column fills the next one and empties those
 * beyond. Button clicks arrive as messages, so tests pump before looking at their effect.
 */
#include "tests/overlays/BrowserTestSupport.h"

namespace zeltvesk::test
{
namespace
{
using R = juce::Rectangle<int>;

// Expected bounds for one overlay size. close and ok hold only a corner, since both buttons are
// checked as 39 by 39. An empty name marks a size at which the name field and info panel aren't
// checked.
struct LayoutCase
{
    int width, height;
    int h, r, c, q;
    std::array<int, 3> columnX;
    int columnWidth;
    R keepOpen;
    juce::Point<int> close;
    R name;
    juce::Point<int> ok;
    R pencil, description;
};

// The columns follow from c and q: the first starts at c + 1, each next one q further on, and each
// is q - 1 wide, leaving a pixel for the separator. With c 136 and q 228 that gives 137, 365 and
// 593, each 227 wide. The info panel's content starts 8 after c + 3q, at 136 + 684 + 8 = 828.
const LayoutCase layoutCases[] = {
    { 1050,
      467,
      64,
      36,
      136,
      228,
      { 137, 365, 593 },
      227,
      { 865, 14, 140, 36 },
      { 1003, 12 },
      { 364, 12, 409, 39 },
      { 777, 12 },
      { 828, 100, 214, 36 },
      { 828, 136, 214, 324 } },
    { 1030,
      384,
      62,
      35,
      133,
      224,
      { 134, 358, 582 },
      223,
      { 849, 13, 137, 35 },
      { 983, 11 },
      { 357, 11, 401, 39 },
      { 762, 11 },
      { 813, 97, 209, 35 },
      { 813, 132, 209, 245 } },
    { 400, 300, 48, 26, 80, 80, { 81, 161, 241 }, 79, { 310, 11, 100, 26 }, { 353, 4 }, {}, {}, {}, {} },
};
}

TEST(BrowserOverlay, LayoutFollowsTheOverlaySize)
{
    for (const auto& expected : layoutCases)
    {
        SCOPED_TRACE(juce::String(expected.width) + "x" + juce::String(expected.height));
        BrowserRig f(expected.width, expected.height);
        // A current item is needed for the edit button and description view to be laid out.
        f.source.addItem("Beat");
        f.source.makeCurrent("Beat", {});
        f.open();
        auto& o = f.overlay;

        const auto layout = UnifiedBrowserOverlay::computeLayout(expected.width, expected.height);
        EXPECT_EQ(layout.h, expected.h);
        EXPECT_EQ(layout.r, expected.r);
        EXPECT_EQ(layout.c, expected.c);
        EXPECT_EQ(layout.q, expected.q);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.column(i).getBounds(),
                      R(expected.columnX[static_cast<size_t>(i)], expected.h, expected.columnWidth,
                        expected.height - expected.h));
        EXPECT_EQ(o.keepOpenToggle.getBounds(), expected.keepOpen);
        EXPECT_EQ(o.closeButton.getBounds(), R(expected.close.x, expected.close.y, 39, 39));

        // Listed from top to bottom; the position in the array gives the row. At 1050 by 467 the
        // last one starts at 64 + 8 * 36 = 352.
        juce::Component* buttons[] = { &o.openButton,     &o.saveButton,      &o.saveAsButton,
                                       &o.renameButton,   &o.newFolderButton, &o.deleteButton,
                                       &o.favoriteButton, &o.favoritesToggle, &o.randomizeButton };
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(buttons[k]->getBounds(), R(8, expected.h + k * expected.r, expected.c - 16, expected.r)) << k;

        // Ends the checks for the 400 by 300 case, which leaves these bounds empty.
        if (expected.name.isEmpty())
            continue;
        EXPECT_EQ(o.infoEditButton.getBounds(), expected.pencil);
        ASSERT_NE(o.descriptionViewport, nullptr);
        EXPECT_EQ(o.descriptionViewport->getBounds(), expected.description);
        o.startSaveAs();
        ASSERT_NE(o.nameEditor, nullptr);
        EXPECT_EQ(o.nameEditor->getBounds(), expected.name);
        EXPECT_EQ(o.okButton->getBounds(), R(expected.ok.x, expected.ok.y, 39, 39));
    }
}

TEST(BrowserOverlay, OpeningShowsTheCurrentItemInItsFolder)
{
    BrowserRig f;
    f.source.addItem("Root");
    f.source.addItem("Deep", "A/B");
    f.source.makeCurrent("Deep", "A/B");
    f.open();
    EXPECT_TRUE(f.overlay.isVisible());
    EXPECT_TRUE(f.column(0).selectedFileName.isEmpty());
    // Column 1 shows the item's whole folder path at once, not A with B selected in it, so column
    // 2 stays empty.
    EXPECT_EQ(f.column(1).folderPath, "A/B");
    EXPECT_EQ(f.column(1).selectedFileName, "Deep");
    EXPECT_TRUE(f.column(2).rows.empty());
    EXPECT_EQ(f.overlay.selectedFolder, "A/B");
    EXPECT_TRUE(f.overlay.infoShown);

    // Opening again with no current item must clear the selection left from the first time.
    f.source.makeCurrent({}, {});
    f.open();
    EXPECT_TRUE(f.overlay.selectedName.isEmpty());
    EXPECT_FALSE(f.overlay.infoShown);
}

TEST(BrowserOverlay, OutsidePressClosesAfterTheGraceOnly)
{
    // The second start value lies just below the 32-bit limit: adding 100 wraps round to 84. The
    // elapsed time therefore has to be taken by unsigned subtraction; comparing the two times
    // directly would go wrong.
    for (const juce::uint32 opened : { 5000u, 0xFFFFFFF0u })
    {
        SCOPED_TRACE(opened);
        BrowserRig f;
        juce::Component outside;
        f.parent.addAndMakeVisible(outside);
        f.open();
        f.overlay.openTime = opened;

        f.overlay.handleOutsidePress(&outside, opened + 99u);
        EXPECT_TRUE(f.overlay.isVisible());
        // Long after the grace has passed, presses on the overlay or on anything inside it still
        // leave it open.
        f.overlay.handleOutsidePress(&f.column(1).list, opened + 5000u);
        f.overlay.handleOutsidePress(&f.overlay, opened + 5000u);
        EXPECT_TRUE(f.overlay.isVisible());
        // 99 ms was too early; 100 ms is the first moment that counts.
        f.overlay.handleOutsidePress(&outside, opened + 100u);
        EXPECT_FALSE(f.overlay.isVisible());
        EXPECT_EQ(f.closeCount, 1);
        f.parent.removeChildComponent(&outside);
    }
}

TEST(BrowserOverlay, DetectorListensOnTheParentWhileOpen)
{
    BrowserRig f;
    juce::Component outside;
    f.parent.addAndMakeVisible(outside);
    f.open();
    // Moves the opening a second into the past, so the test needn't wait out the grace.
    f.overlay.openTime = juce::Time::getMillisecondCounter() - 1000u;
    f.overlay.clickOutsideDetector.mouseDown(mouseAt(outside, 1, 1));
    EXPECT_FALSE(f.overlay.isVisible());
    EXPECT_EQ(f.closeCount, 1);
    f.parent.removeChildComponent(&outside);
}

TEST(BrowserOverlay, EscapeClosesOtherKeysPassOn)
{
    BrowserRig f;
    f.open();
    // A false result hands the key on to whoever comes next, so keys the overlay has no use for
    // aren't swallowed.
    EXPECT_FALSE(f.overlay.keyPressed(juce::KeyPress('a')));
    EXPECT_FALSE(f.overlay.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(f.overlay.isVisible());
    EXPECT_TRUE(f.overlay.keyPressed(juce::KeyPress(27)));
    EXPECT_FALSE(f.overlay.isVisible());
    EXPECT_EQ(f.closeCount, 1);
}

TEST(BrowserOverlay, NameFieldTakesEscapeReturnAndSpaceItself)
{
    BrowserRig f;
    f.open();
    f.overlay.startSaveAs();
    ASSERT_NE(f.overlay.nameEditor, nullptr);
    // The field handles Escape itself, so the key closes the field alone and never reaches the
    // overlay, which would close too.
    EXPECT_TRUE(f.overlay.nameEditor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpMessages(50);
    EXPECT_EQ(f.overlay.nameEditor, nullptr);
    EXPECT_TRUE(f.overlay.isVisible());

    f.overlay.startSaveAs();
    auto* field = f.overlay.nameEditor.get();
    field->insertTextAtCaret("Night");
    // Space must be reported as handled, yet still be typed. With the texts around it this gives
    // "Night Beat".
    EXPECT_TRUE(field->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, 0, ' ')));
    field->insertTextAtCaret("Beat");
    EXPECT_EQ(field->getText(), "Night Beat");
    // field is a plain pointer to an editor that the save destroys, so it isn't used after this
    // point.
    EXPECT_TRUE(field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    pumpMessages(50);
    EXPECT_TRUE(f.source.called("saveAs Night Beat"));
    EXPECT_EQ(f.overlay.nameEditor, nullptr);
    EXPECT_TRUE(f.overlay.isVisible());
}

TEST(BrowserOverlay, OpenClosesUnlessKeepOpen)
{
    // The load must happen either way; the toggle decides only whether the overlay stays, and if
    // it does, the loaded item remains selected.
    for (const bool keepOpen : { false, true })
    {
        BrowserRig f;
        f.source.addItem("Beat", "F");
        f.open();
        f.overlay.keepOpenToggle.on = keepOpen;
        clickKey(f.column(0), "F");
        clickKey(f.column(1), "F/Beat");
        f.overlay.openButton.triggerClick();
        pumpMessages(20);
        EXPECT_TRUE(f.source.called("loadItem F/Beat"));
        EXPECT_EQ(f.overlay.isVisible(), keepOpen);
        if (keepOpen)
            EXPECT_EQ(f.column(1).selectedFileName, "Beat");
    }
}

TEST(BrowserOverlay, DoubleClickSelectsDeselectsThenOpensOnce)
{
    BrowserRig f;
    f.source.addItem("Beat");
    f.open();
    auto& list = f.column(0).list;
    clickRow(f.column(0), 0);
    EXPECT_EQ(f.overlay.selectedName, "Beat");
    clickRow(f.column(0), 0);
    EXPECT_TRUE(f.overlay.selectedName.isEmpty());
    // A double click is preceded by two single ones, which here select and then deselect the row.
    // Opening must therefore go by the row under the pointer and not by the selection, which is
    // empty by now.
    list.mouseDoubleClick(mouseAt(list, 20, 18, 2));
    EXPECT_EQ(f.source.count("loadItem"), 1);
    EXPECT_TRUE(f.source.called("loadItem Beat"));
}

TEST(BrowserOverlay, OpeningRescansThenPrunesStaleFavourites)
{
    BrowserRig f;
    f.source.addItem("Kept", "F");
    f.source.favorites.add("F/Kept");
    f.source.favorites.add("F/Gone");
    f.source.favorites.save();
    f.open();
    // The rescan has to come first: pruning against an old list could drop favourites whose items
    // are new to it.
    EXPECT_EQ(f.source.calls[0], "rescan");
    EXPECT_TRUE(f.source.favorites.contains("F/Kept"));
    EXPECT_FALSE(f.source.favorites.contains("F/Gone"));
    // Reads the file again with a second store, to show that the pruned set was saved and not just
    // changed in memory.
    FavoritesStore reread(f.source.temp.getFolder().getChildFile("favorites.json"));
    reread.load();
    EXPECT_EQ(reread.keys, (std::set<juce::String> { "F/Kept" }));
}

// With no items at all, a favourite can't be told from one whose library is merely out of reach,
// so none is removed.
TEST(BrowserOverlay, MissingLibraryPrunesNothing)
{
    BrowserRig f;
    f.source.favorites.add("F/Kept");
    f.open();
    EXPECT_TRUE(f.source.favorites.contains("F/Kept"));
}

TEST(BrowserOverlay, EmptyFavouritesViewShowsAnInertPlaceholder)
{
    BrowserRig f;
    f.source.addItem("Beat");
    f.open();
    f.overlay.favoritesToggle.mouseDown(mouseAt(f.overlay.favoritesToggle, 2, 2));
    // The only row is a text standing in for an empty list. Neither a click nor a double click on
    // it may select or load anything.
    ASSERT_EQ(f.column(0).rows.size(), 1u);
    EXPECT_EQ(f.column(0).rows[0].name, "(No favorites)");
    clickRow(f.column(0), 0);
    f.column(0).list.mouseDoubleClick(mouseAt(f.column(0).list, 20, 18, 2));
    EXPECT_TRUE(f.overlay.selectedName.isEmpty());
    EXPECT_TRUE(f.column(0).selectedFileName.isEmpty());
    EXPECT_FALSE(f.overlay.openButton.isEnabled());
    EXPECT_EQ(f.source.count("loadItem"), 0);
}

TEST(BrowserOverlay, FavouritesViewActsOnTheRowsKey)
{
    BrowserRig f;
    // Two items share a name, so only the key, folder plus name, tells the rows apart.
    f.source.addItem("Kick", "A");
    f.source.addItem("Kick", "B");
    f.source.favorites.add("A/Kick");
    f.source.favorites.add("B/Kick");
    f.open();
    f.overlay.favoritesToggle.mouseDown(mouseAt(f.overlay.favoritesToggle, 2, 2));
    ASSERT_EQ(f.column(0).rows.size(), 2u);
    clickKey(f.column(0), "A/Kick");
    clickKey(f.column(0), "B/Kick");
    EXPECT_EQ(f.overlay.selectedFolder, "B");
    EXPECT_EQ(f.column(0).selectedFileKey, "B/Kick");

    // Two clicks lead to a single deletion, and it must hit B/Kick, the row selected last, rather
    // than the first item called Kick.
    f.overlay.deleteButton.triggerClick();
    f.overlay.deleteButton.triggerClick();
    pumpMessages(20);
    EXPECT_EQ(f.source.count("deleteItem"), 1);
    EXPECT_TRUE(f.source.called("deleteItem B/Kick"));
    // The list is rebuilt after the deletion, leaving the other favourite.
    ASSERT_EQ(f.column(0).rows.size(), 1u);
    EXPECT_EQ(f.column(0).rows[0].key, "A/Kick");
}
}

namespace zeltvesk::test
{
TEST(BrowserOverlay, SelectionKeepsFoldersToTheLeftAndEmptiesTheRight)
{
    BrowserRig f;
    f.source.addItem("Deep", "A/B/C");
    f.source.addItem("Mid", "A");
    f.source.addFolder("D");
    f.open();
    clickKey(f.column(0), "A");
    clickKey(f.column(1), "A/B");
    clickKey(f.column(2), "A/B/C");
    // Each entry is the full path of the folder chosen in that column, and the next column lists
    // it. The third has no column to its right, so column 2 goes on listing A/B.
    EXPECT_EQ(f.overlay.columnPath, (std::array<juce::String, 3> { "A", "A/B", "A/B/C" }));
    EXPECT_EQ(f.column(2).folderPath, "A/B");

    // Choosing an item drops the folder chosen in its own column and everything to the right, but
    // keeps A on the left.
    clickKey(f.column(1), "A/Mid");
    EXPECT_EQ(f.overlay.columnPath, (std::array<juce::String, 3> { "A", "", "" }));
    EXPECT_TRUE(f.column(2).rows.empty());
    EXPECT_EQ(f.overlay.selectedFolder, "A");

    // Choosing a folder in turn clears the selected item.
    clickKey(f.column(1), "A/B");
    EXPECT_TRUE(f.overlay.selectedName.isEmpty());
    EXPECT_TRUE(f.column(1).selectedFileName.isEmpty());
    // D replaces the whole path; column 1 now lists D, and nothing of A/B may linger in column 2.
    clickKey(f.column(0), "D");
    EXPECT_EQ(f.overlay.columnPath, (std::array<juce::String, 3> { "D", "", "" }));
    EXPECT_EQ(f.column(1).folderPath, "D");
    EXPECT_TRUE(f.column(2).rows.empty());
}
}
