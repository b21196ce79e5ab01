/*
 * Shows the about box on a host of fixed size and works it with simulated mouse events and key
 * presses. The tests read the overlay's own areas to know where to click, then check its
 * visibility, its hovered link, its text layout or the pages it asked to open. The page opener and
 * the link addresses are shared static state, so the link test replaces them before building a
 * scene and puts them back at its end.
 */
#include "overlays/AboutOverlay.h"
#include "core/bindings/update/WebPageLauncher.h"
#include "overlays/LinkAddresses.h"
#include "tests/TestSupport.h"
#include "tests/overlays/PeerMouse.h"

#include <gtest/gtest.h>

using zeltvesk::test::DesktopHost;
using zeltvesk::test::PeerMouse;

namespace
{
// A visible overlay filling its host, built anew for each use so that no hover or scroll position
// carries over.
struct AboutScene
{
    AboutScene()
    {
        overlay.setBounds(host.getLocalBounds());
        host.addChildComponent(overlay);
        overlay.setVisible(true);
    }

    // Declared first because the mouse is built from it, and because members are destroyed in
    // reverse order, which takes the overlay away before its parent.
    DesktopHost host { 1050, 467 };
    AboutOverlay overlay { ColorScheme::getDarkScheme() };
    PeerMouse mouse { host };
};
}

TEST(AboutOverlay, BoxCloseCrossAndTextAreaAtTheDesignSize)
{
    AboutScene scene;
    // The box ends at x 724 and y 457. The close area stops 12 pixels short of the right edge, and
    // the text area keeps 16 pixels from the left and bottom edges.
    EXPECT_EQ(scene.overlay.boxArea, juce::Rectangle<int>(357, 56, 367, 401));
    EXPECT_EQ(scene.overlay.closeArea, juce::Rectangle<int>(674, 60, 38, 38));
    EXPECT_EQ(scene.overlay.viewport.getBounds(), juce::Rectangle<int>(373, 298, 347, 143));
    // The text is narrower than its viewport by the width of the scroll bar, so the bar covers no
    // words.
    EXPECT_EQ(scene.overlay.acknowledgements.getWidth(), 347 - scene.overlay.viewport.getScrollBarThickness());
}

TEST(AboutOverlay, OutsidePressEscapeAndCloseCrossHide)
{
    AboutScene scene;
    // This point lies inside the box, which spans x 357 to 723, so the press must not close the
    // overlay. The next one, at x 100, lies left of it.
    scene.mouse.click({ 540, 250 });
    EXPECT_TRUE(scene.overlay.isVisible());
    scene.mouse.click({ 100, 200 });
    EXPECT_FALSE(scene.overlay.isVisible());

    scene.overlay.setVisible(true);
    scene.mouse.click(scene.overlay.closeArea.getCentre());
    EXPECT_FALSE(scene.overlay.isVisible());

    scene.overlay.setVisible(true);
    // An unused key must return false, which in JUCE lets the key press travel on to other
    // components. Escape returns true because it was used.
    EXPECT_FALSE(scene.overlay.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(scene.overlay.isVisible());
    EXPECT_TRUE(scene.overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(scene.overlay.isVisible());
}

TEST(AboutOverlay, BothLinksOpenTheProductPageOnce)
{
    using core::bindings::update::WebPageLauncher;
    juce::StringArray opened;
    // The opener holds a reference to the local list, so it must be replaced before this function
    // returns.
    WebPageLauncher::setOpener([&](const juce::String& address) {
        opened.add(address);
        return true;
    });
    for (const juce::String address : { "https://example.com/product", "" })
    {
        SCOPED_TRACE(address);
        opened.clear();
        // Set before the scene is built, so that the overlay is laid out with this address.
        LinkAddresses::setForTesting({ {}, {}, address, {} });
        AboutScene scene;
        // With an address the web link must have an area; otherwise the condition below would skip
        // its click.
        ASSERT_TRUE(address.isEmpty() || ! scene.overlay.webLinkArea.isEmpty());
        scene.mouse.click(scene.overlay.versionLinkArea.getCentre());
        if (! scene.overlay.webLinkArea.isEmpty())
            scene.mouse.click(scene.overlay.webLinkArea.getCentre());
        EXPECT_TRUE(scene.overlay.isVisible());
        // One page for each of the two links, or none when there is no address to open.
        const int expected = address.isEmpty() ? 0 : 2;
        EXPECT_EQ(opened.size(), expected);
        for (const auto& page : opened)
            EXPECT_EQ(page, address);
        scene.mouse.move({ 540, 250 });
    }
    WebPageLauncher::setOpener({});
    LinkAddresses::setForTesting(LinkAddresses::builtIn());
}

TEST(AboutOverlay, HoverFollowsTheLinksAndLeavesWithTheMouse)
{
    AboutScene scene;
    scene.mouse.move(scene.overlay.versionLinkArea.getCentre());
    EXPECT_EQ(scene.overlay.hoveredLink, 0);
    scene.mouse.move({ 540, 250 });
    EXPECT_EQ(scene.overlay.hoveredLink, -1);
    scene.mouse.move(scene.overlay.versionLinkArea.getCentre());
    // The last pixel inside the host, then a point outside it, so that the mouse really leaves the
    // overlay.
    scene.mouse.move({ 1049, 466 });
    scene.mouse.move({ 2000, 2000 });
    EXPECT_EQ(scene.overlay.hoveredLink, -1);
}

TEST(AboutOverlay, ThemeChangeRecoloursWithoutANewLayout)
{
    AboutScene scene;
    auto& text = scene.overlay.acknowledgements;
    ASSERT_GT(text.layout.getNumLines(), 100);
    // A new layout would create new line objects, so an unchanged address of the first line shows
    // that the old layout was kept.
    const auto* firstLine = &text.layout.getLine(0);

    scene.overlay.lookAndFeel.setColourScheme(ColorScheme::getLightScheme());
    text.setTextColour(ColorScheme::getLightScheme().textPrimary);
    scene.overlay.setSize(1050, 467);
    // The size above is the one the overlay already has, and JUCE calls resized only on a change.
    // The direct call makes sure a layout pass runs.
    scene.overlay.layoutContent();

    EXPECT_EQ(&text.layout.getLine(0), firstLine);
    EXPECT_EQ(text.layout.getLine(0).runs[0]->colour, ColorScheme::getLightScheme().textPrimary);
}

TEST(AboutOverlay, TheTextScrollsByDragging)
{
    AboutScene scene;
    const auto start = scene.overlay.viewport.getBounds().getCentre();
    scene.mouse.press(start);
    // Ten steps of 10 pixels take the mouse from y 369 to 269, above the text area but still
    // inside the box. The drag must scroll the text and its release must not count as a press
    // outside.
    for (int dy = 10; dy <= 100; dy += 10)
        scene.mouse.drag(start.translated(0, -dy));
    scene.mouse.release(start.translated(0, -100));
    EXPECT_GT(scene.overlay.viewport.getViewPositionY(), 0);
    EXPECT_TRUE(scene.overlay.isVisible());
}

TEST(AboutOverlay, AcknowledgementsNameWhatTheBuildHolds)
{
    const auto text = AboutOverlay::getAcknowledgementsText();
    for (const auto* needle :
         { "GPL-3.0-or-later", "GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007", "Raw Material Software",
           "juce_audio_devices", "ISC", "Grids", "PREAMBLE", "DEFINITIONS", "PERMISSION & CONDITIONS", "TERMINATION",
           "DISCLAIMER", "Lucide Icons and Contributors", "Feather", "Cole Bemis", "CLAP" })
        EXPECT_TRUE(text.contains(needle)) << needle;
    // The name begins with a letter outside ASCII, so it is found only if the text was decoded as
    // UTF-8.
    EXPECT_TRUE(text.contains(juce::String::fromUTF8("\xc5\x81ukasz Dziedzic")));
    EXPECT_FALSE(text.contains("VST3"));
    EXPECT_FALSE(text.contains("clap-juce-extensions"));
    EXPECT_FALSE(text.contains("\n .\n"));
}
