/*
 * Drives the overlay with mouse events through a real window instead of calling its handlers, so
 * hit testing and the outside-press detector take part. The scene places the overlay inside a
 * larger root, which leaves room for presses beside it, and counts how often the overlay reports
 * closing.
 */
#include "tests/overlays/BrowserTestSupport.h"
#include "tests/overlays/PeerMouse.h"

namespace zeltvesk::test
{
namespace
{
// The overlay where the editor puts it, in a window that takes real mouse events.
struct BrowserScene
{
    BrowserScene()
    {
        root.setLookAndFeel(&look.lookAndFeel);
        root.setBounds(0, 0, 1050, 467);
        host.addAndMakeVisible(root);
        root.addChildComponent(overlay);
        overlay.setBounds(10, 73, 1030, 384);
        overlay.onClose = [this] { ++closeCount; };
    }
    // Runs while all members are still alive: the overlay leaves its parent and root lets go of
    // the look before either is destroyed.
    ~BrowserScene()
    {
        root.removeChildComponent(&overlay);
        root.setLookAndFeel(nullptr);
    }

    // The mouse takes positions relative to the host, so the host's screen position is subtracted.
    juce::Point<int> centreOf(const juce::Component& c) const
    {
        return c.getScreenBounds().getCentre() - host.getScreenPosition();
    }

    // Members go in reverse order, so source outlives the overlay that is opened on it, and host
    // outlives both root and the mouse.
    FakeDataSource source;
    DarkLook look;
    DesktopHost host { 1050, 467 };
    juce::Component root;
    UnifiedBrowserOverlay overlay;
    PeerMouse mouse { host };
    int closeCount = 0;
};
}

TEST(BrowserMouse, PressesInsideKeepTheBrowserOpenPressesOutsideCloseIt)
{
    BrowserScene scene;
    scene.source.addItem("Beat");
    scene.overlay.open(&scene.source);
    // Outside presses are ignored for the first 100 ms after opening; the wait has to outlast
    // that, or the later press at (5, 5) would do nothing.
    pumpMessages(150);

    auto& column = scene.overlay.columns[0];
    const auto row = column.list.getScreenPosition() - scene.host.getScreenPosition()
        + juce::Point<int>(20, column.getRowHeight() / 2);
    scene.mouse.click(row);
    EXPECT_EQ(scene.overlay.selectedName, "Beat");
    scene.mouse.click(scene.centreOf(scene.overlay.infoEditButton));
    EXPECT_TRUE(scene.overlay.infoEditing);
    EXPECT_TRUE(scene.overlay.isVisible());

    // The overlay starts at (10, 73), so (5, 5) hits root beside it. Closing also ends the edit
    // begun above.
    scene.mouse.click({ 5, 5 });
    EXPECT_FALSE(scene.overlay.isVisible());
    EXPECT_EQ(scene.closeCount, 1);
    EXPECT_FALSE(scene.overlay.infoEditing);

    // Hidden, the detector is gone from the parent: another press does nothing.
    scene.mouse.click({ 5, 5 });
    EXPECT_EQ(scene.closeCount, 1);
}

TEST(BrowserMouse, CloseButtonClosesOnThePress)
{
    BrowserScene scene;
    scene.overlay.open(&scene.source);
    // Closing happens on the way down; the release only completes the gesture, with the button
    // already hidden.
    scene.mouse.press(scene.centreOf(scene.overlay.closeButton));
    EXPECT_FALSE(scene.overlay.isVisible());
    EXPECT_EQ(scene.closeCount, 1);
    scene.mouse.release(scene.centreOf(scene.overlay.closeButton));
}

TEST(BrowserMouse, KeepOpenSurvivesReopeningTheViewDoesNot)
{
    BrowserScene scene;
    scene.overlay.open(&scene.source);
    scene.mouse.click(scene.centreOf(scene.overlay.keepOpenToggle));
    scene.mouse.click(scene.centreOf(scene.overlay.favoritesToggle));
    EXPECT_TRUE(scene.overlay.keepOpenToggle.on);
    EXPECT_TRUE(scene.overlay.showingFavorites);
    // Reopening resets the favourites view in the overlay, its toggle and the first column
    // together, while the keep-open choice stays.
    scene.overlay.close();
    scene.overlay.open(&scene.source);
    EXPECT_TRUE(scene.overlay.keepOpenToggle.on);
    EXPECT_FALSE(scene.overlay.showingFavorites);
    EXPECT_FALSE(scene.overlay.favoritesToggle.on);
    EXPECT_FALSE(scene.overlay.columns[0].favoritesView);
}
}
