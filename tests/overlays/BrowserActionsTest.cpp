/*
 * Checks which buttons of the browser overlay are enabled for a given selection and what pressing
 * them does to a fake data source. Each test fills the source, opens the rig, clicks rows by key
 * and presses buttons, then looks at the calls the source recorded and at the overlay's own state.
 * An item's key is its folder path and name joined by a slash, while a root item has just its
 * name. Button presses are delivered through the message queue, so it has to run before a result
 * can be read.
 */
#include "tests/overlays/BrowserTestSupport.h"

namespace zeltvesk::test
{
namespace
{
// JUCE's triggerClick only posts the click, so without pumping messages the handler would not have
// run when this returns.
void press(juce::Button& button)
{
    button.triggerClick();
    pumpMessages(20);
}

// A user folder U with a sub-folder and an item, a factory folder and a root item.
void fillLibrary(FakeDataSource& source)
{
    source.addItem("Mine", "U");
    source.addItem("Deep", "U/Sub/Leaf");
    source.addItem("Simple", "[Factory] Simple");
    source.addItem("Top");
}

// The cases fill this by position, so the order of the flags must match their lists. Save as has
// no flag because it is expected to be enabled in every case.
struct EnablingCase
{
    const char* state;
    std::function<void(BrowserRig&)> setUp;
    bool open, save, rename, newFolder, del, favorite;
};
}

TEST(BrowserActions, EnablingFollowsTheResolvedTarget)
{
    const EnablingCase cases[] = {
        { "nothing selected", [](BrowserRig&) {}, false, false, false, true, false, false },
        { "factory item",
          [](BrowserRig& f) {
              clickKey(f.column(0), "[Factory] Simple");
              clickKey(f.column(1), "[Factory] Simple/Simple");
          },
          true, false, false, false, false, true },
        { "user item",
          [](BrowserRig& f) {
              clickKey(f.column(0), "U");
              clickKey(f.column(1), "U/Mine");
          },
          true, false, true, true, true, true },
        { "user folder open", [](BrowserRig& f) { clickKey(f.column(0), "U"); }, false, false, true, true, true,
          false },
        { "folder open in column 2",
          [](BrowserRig& f) {
              clickKey(f.column(0), "U");
              clickKey(f.column(1), "U/Sub");
              clickKey(f.column(2), "U/Sub/Leaf");
          },
          false, false, true, false, true, false },
        { "factory folder open", [](BrowserRig& f) { clickKey(f.column(0), "[Factory] Simple"); }, false, false, false,
          false, false, false },
        { "only a column's folder mark left",
          [](BrowserRig& f) {
              f.column(0).selectedFolderName = "U";
              f.overlay.updateButtonStates();
          },
          false, false, false, true, false, false },
        { "favourites view with an item",
          [](BrowserRig& f) {
              f.source.favorites.add("U/Mine");
              f.overlay.favoritesToggle.mouseDown(mouseAt(f.overlay.favoritesToggle, 2, 2));
              clickKey(f.column(0), "U/Mine");
          },
          true, false, true, false, true, true },
        { "current user item",
          [](BrowserRig& f) {
              f.source.makeCurrent("Top", {});
              f.overlay.refresh();
          },
          true, true, true, true, true, true },
        { "current item deselected: its folder stays shown selected",
          [](BrowserRig& f) {
              f.source.makeCurrent("Mine", "U");
              f.overlay.refresh();
              EXPECT_EQ(f.column(0).selectedFolderName, "U");
              clickKey(f.column(1), "U/Mine");
          },
          false, true, true, true, true, false },
        { "current item of a nested folder deselected: no folder row is shown selected",
          [](BrowserRig& f) {
              f.source.makeCurrent("Deep", "U/Sub/Leaf");
              f.overlay.refresh();
              clickKey(f.column(1), "U/Sub/Leaf/Deep");
          },
          false, true, false, true, false, false },
        { "current factory item",
          [](BrowserRig& f) {
              f.source.makeCurrent("Simple", "[Factory] Simple");
              f.overlay.refresh();
          },
          true, false, false, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Builds the same state afresh for each rig, because pressing one button changes what the
        // others would act on.
        auto states = [&c](BrowserRig& f) {
            fillLibrary(f.source);
            f.open();
            f.overlay.keepOpenToggle.on = true;
            c.setUp(f);
        };
        {
            BrowserRig f;
            states(f);
            auto& o = f.overlay;
            EXPECT_EQ(o.openButton.isEnabled(), c.open);
            EXPECT_EQ(o.saveButton.isEnabled(), c.save);
            EXPECT_TRUE(o.saveAsButton.isEnabled());
            EXPECT_EQ(o.renameButton.isEnabled(), c.rename);
            EXPECT_EQ(o.newFolderButton.isEnabled(), c.newFolder);
            EXPECT_EQ(o.deleteButton.isEnabled(), c.del);
            EXPECT_EQ(o.favoriteButton.isEnabled(), c.favorite);
        }

        // Every enabled button does something when pressed.
        using Keys = std::set<juce::String>;
        // Pairs each button, named through a pointer to member, with a check that its press had an
        // effect. The second argument holds the favourites from before the press.
        const std::pair<UnifiedBrowserOverlay::ActionButton UnifiedBrowserOverlay::*,
                        std::function<bool(BrowserRig&, const Keys&)>>
            effects[] = {
                { &UnifiedBrowserOverlay::openButton,
                  [](BrowserRig& f, const Keys&) { return f.source.count("loadItem") == 1; } },
                { &UnifiedBrowserOverlay::saveButton,
                  [](BrowserRig& f, const Keys&) { return f.source.count("saveCurrent") == 1; } },
                { &UnifiedBrowserOverlay::saveAsButton,
                  [](BrowserRig& f, const Keys&) { return f.overlay.nameEditor != nullptr; } },
                { &UnifiedBrowserOverlay::renameButton,
                  [](BrowserRig& f, const Keys&) { return f.overlay.nameEditor != nullptr; } },
                { &UnifiedBrowserOverlay::newFolderButton,
                  [](BrowserRig& f, const Keys&) { return f.overlay.nameEditor != nullptr; } },
                { &UnifiedBrowserOverlay::deleteButton,
                  [](BrowserRig& f, const Keys&) { return f.overlay.deleteArmed; } },
                { &UnifiedBrowserOverlay::favoriteButton,
                  [](BrowserRig& f, const Keys& before) { return f.source.favorites.keys != before; } },
            };
        for (const auto& [member, acted] : effects)
        {
            BrowserRig f;
            states(f);
            auto& button = f.overlay.*member;
            // That a button is rightly disabled was checked above, so only the enabled ones are
            // pressed.
            if (! button.isEnabled())
                continue;
            // This has to be a copy taken before the press. The favourites case starts with its
            // item already marked, so a press may add or remove a key, and only a comparison
            // covers both.
            const auto before = f.source.favorites.keys;
            press(button);
            EXPECT_TRUE(acted(f, before)) << button.getTitle();
        }
    }
}

TEST(BrowserActions, DeleteNeedsTwoPressesInARow)
{
    BrowserRig f;
    f.source.addItem("One");
    f.source.addItem("Two");
    f.open();
    clickKey(f.column(0), "One");
    press(f.overlay.deleteButton);
    EXPECT_TRUE(f.overlay.deleteArmed);
    const auto red = juce::Colour(0xFFFF6666);
    EXPECT_GT(countInside(f.snapshot(), f.overlay.deleteButton.getBounds(), red), 5);

    // Selecting another row disarms the button. Otherwise the next single press would delete an
    // item for which no first press was made.
    clickKey(f.column(0), "Two");
    EXPECT_FALSE(f.overlay.deleteArmed);
    press(f.overlay.deleteButton);
    EXPECT_TRUE(f.overlay.deleteArmed);
    EXPECT_EQ(f.source.count("deleteItem"), 0);

    press(f.overlay.deleteButton);
    EXPECT_EQ(f.source.count("deleteItem"), 1);
    EXPECT_TRUE(f.source.called("deleteItem Two"));
    // After the deletion the selection is empty, so open is disabled, and the red of the armed
    // state is gone from the button.
    EXPECT_TRUE(f.overlay.selectedName.isEmpty());
    EXPECT_FALSE(f.overlay.openButton.isEnabled());
    EXPECT_EQ(f.column(0).rows.size(), 1u);
    EXPECT_EQ(countInside(f.snapshot(), f.overlay.deleteButton.getBounds(), red), 0);
}

TEST(BrowserActions, FailedDeleteShowsFailedAndKeepsTheFavourite)
{
    BrowserRig f;
    f.source.addItem("One");
    f.source.favorites.add("One");
    f.source.failDelete = true;
    f.open();
    clickKey(f.column(0), "One");
    press(f.overlay.deleteButton);
    press(f.overlay.deleteButton);
    // The failure is shown in the same red as the armed state, while the favourite and the
    // selection survive because the item still exists.
    EXPECT_TRUE(f.overlay.deleteFailedShown);
    EXPECT_GT(countInside(f.snapshot(), f.overlay.deleteButton.getBounds(), juce::Colour(0xFFFF6666)), 5);
    EXPECT_TRUE(f.source.favorites.contains("One"));
    EXPECT_EQ(f.overlay.selectedName, "One");
}

TEST(BrowserActions, DeletingTheOnlyOpenFolderRelistsFromTheRoot)
{
    BrowserRig f;
    fillLibrary(f.source);
    f.open();
    clickKey(f.column(0), "U");
    clickKey(f.column(1), "U/Sub");
    press(f.overlay.deleteButton);
    press(f.overlay.deleteButton);
    EXPECT_TRUE(f.source.called("deleteFolder U/Sub"));
    // Once U/Sub is gone its parent U remains open and becomes the target, so the next two presses
    // delete U without another click.
    EXPECT_EQ(f.overlay.columnPath[0], "U");
    EXPECT_EQ(f.column(1).folderPath, "U");
    EXPECT_TRUE(f.column(2).rows.empty());

    press(f.overlay.deleteButton);
    press(f.overlay.deleteButton);
    EXPECT_TRUE(f.source.called("deleteFolder U"));
    // The factory folder and Top remain of the three root rows. Nothing is selected any more, so
    // delete and rename are off.
    EXPECT_EQ(f.column(0).rows.size(), 2u);
    EXPECT_TRUE(f.column(1).rows.empty());
    EXPECT_FALSE(f.overlay.deleteButton.isEnabled());
    EXPECT_FALSE(f.overlay.renameButton.isEnabled());
}

TEST(BrowserActions, SaveShowsSavedForOneAndAHalfSeconds)
{
    BrowserRig f;
    f.source.addItem("Top");
    f.source.makeCurrent("Top", {});
    f.open();
    press(f.overlay.saveButton);
    EXPECT_TRUE(f.overlay.savedShown);
    EXPECT_GT(countInside(f.snapshot(), f.overlay.saveButton.getBounds(), juce::Colour(0xFF4CAF50)), 5);
    // The wait is a little longer than the one and a half seconds the mark stays, which leaves the
    // timer room to fire.
    pumpMessages(1700);
    EXPECT_FALSE(f.overlay.savedShown);
}

TEST(BrowserActions, SaveOfAFactoryItemAsksForANewName)
{
    BrowserRig f;
    f.source.addItem("Simple", "[Factory] Simple");
    f.source.makeCurrent("Simple", "[Factory] Simple");
    f.open();
    // The handler is called directly because the button is disabled for a current factory item,
    // and a posted click would be ignored.
    f.overlay.saveButton.onClick();
    EXPECT_EQ(f.source.count("saveCurrent"), 0);
    EXPECT_EQ(f.overlay.nameEditMode, 1);
}

TEST(BrowserActions, RandomizeLeavesNothingToSave)
{
    BrowserRig f;
    f.source.addItem("Top");
    f.source.makeCurrent("Top", {});
    f.open();
    ASSERT_TRUE(f.overlay.randomizeButton.isVisible());
    EXPECT_TRUE(f.overlay.saveButton.isEnabled());
    press(f.overlay.randomizeButton);
    EXPECT_TRUE(f.source.called("randomize"));
    // After randomizing there is no current item any more, so save has nothing to write to.
    EXPECT_FALSE(f.overlay.saveButton.isEnabled());
    EXPECT_TRUE(f.column(0).currentItemName.isEmpty());

    f.source.randomizable = false;
    // The browser is opened again because that is when the source's answer reaches the button's
    // visibility.
    f.open();
    EXPECT_FALSE(f.overlay.randomizeButton.isVisible());
}

TEST(BrowserActions, FavoriteTogglesAndInTheViewDropsTheRow)
{
    BrowserRig f;
    f.source.addItem("Top");
    f.open();
    clickKey(f.column(0), "Top");
    press(f.overlay.favoriteButton);
    EXPECT_TRUE(f.source.favorites.contains("Top"));
    f.overlay.favoritesToggle.mouseDown(mouseAt(f.overlay.favoritesToggle, 2, 2));
    clickKey(f.column(0), "Top");
    press(f.overlay.favoriteButton);
    EXPECT_FALSE(f.source.favorites.contains("Top"));
    // Removing the last favourite leaves one row, not none: the list shows a placeholder in its
    // place.
    ASSERT_EQ(f.column(0).rows.size(), 1u);
    EXPECT_EQ(f.column(0).rows[0].name, "(No favorites)");
}
}
