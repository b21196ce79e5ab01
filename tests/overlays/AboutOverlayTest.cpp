/*
 * Puts the about overlay in a desktop host of fixed size and works it with a simulated mouse,
 * checking its layout, the ways to close it, its links, hover state, recolouring and scrolling.
 * The last tests read the acknowledgements text without a scene and compare it with required
 * phrases and with the names stored in the embedded fonts. The page opener and the link addresses
 * are shared by the whole process, so tests that replace them put them back at their end.
 */
#include "overlays/AboutOverlay.h"
#include "FontResourceData.h"
#include "core/bindings/update/WebPageLauncher.h"
#include "overlays/LinkAddresses.h"
#include "tests/TestSupport.h"
#include "tests/overlays/PeerMouse.h"

#include <gtest/gtest.h>

using zeltvesk::test::DesktopHost;
using zeltvesk::test::PeerMouse;

namespace
{
// Members are destroyed in reverse order, so the host must stay declared first: the overlay is its
// child and the mouse refers to it. Adding the overlay with addChildComponent leaves it hidden, so
// it is shown explicitly.
struct AboutScene
{
    AboutScene()
    {
        overlay.setBounds(host.getLocalBounds());
        host.addChildComponent(overlay);
        overlay.setVisible(true);
    }

    DesktopHost host { 1050, 467 };
    AboutOverlay overlay { ColorScheme::getDarkScheme() };
    PeerMouse mouse { host };
};
}

TEST(AboutOverlay, BoxCloseCrossAndTextAreaAtTheDesignSize)
{
    AboutScene scene;
    EXPECT_EQ(scene.overlay.boxArea, juce::Rectangle<int>(357, 56, 367, 401));
    EXPECT_EQ(scene.overlay.closeArea, juce::Rectangle<int>(674, 60, 38, 38));
    EXPECT_EQ(scene.overlay.viewport.getBounds(), juce::Rectangle<int>(373, 298, 347, 143));
    // The text is narrower than its viewport by the width of the scroll bar, so the bar does not
    // cover the ends of lines.
    EXPECT_EQ(scene.overlay.acknowledgements.getWidth(), 347 - scene.overlay.viewport.getScrollBarThickness());
}

TEST(AboutOverlay, OutsidePressEscapeAndCloseCrossHide)
{
    AboutScene scene;
    // This point lies inside the box, which spans x 357 to 723 and y 56 to 456; x = 100 in the
    // next click lies to the left of it.
    scene.mouse.click({ 540, 250 });
    EXPECT_TRUE(scene.overlay.isVisible());
    scene.mouse.click({ 100, 200 });
    EXPECT_FALSE(scene.overlay.isVisible());

    scene.overlay.setVisible(true);
    scene.mouse.click(scene.overlay.closeArea.getCentre());
    EXPECT_FALSE(scene.overlay.isVisible());

    scene.overlay.setVisible(true);
    // The return value tells JUCE whether the key was used up. Other keys must return false so
    // that they can travel on to other components.
    EXPECT_FALSE(scene.overlay.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(scene.overlay.isVisible());
    EXPECT_TRUE(scene.overlay.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(scene.overlay.isVisible());
}

TEST(AboutOverlay, BothLinksOpenTheProductPageOnce)
{
    using core::bindings::update::WebPageLauncher;
    juce::StringArray opened;
    // The lambda replaces the real launcher, so no browser is started, and holds a reference to
    // the local list.
    WebPageLauncher::setOpener([&](const juce::String& address) {
        opened.add(address);
        return true;
    });
    for (const juce::String address : { "https://example.com/product", "" })
    {
        SCOPED_TRACE(address);
        opened.clear();
        // The product page is the third entry. It is set before the scene is built, so the overlay
        // has it from its construction on.
        LinkAddresses::setForTesting({ {}, {}, address, {} });
        AboutScene scene;
        ASSERT_TRUE(address.isEmpty() || ! scene.overlay.webLinkArea.isEmpty());
        // Without an address the version line is plain text: no underline, no hand.
        scene.mouse.move(scene.overlay.versionLinkArea.getCentre());
        EXPECT_EQ(scene.overlay.hoveredLink, address.isEmpty() ? -1 : 0);
        EXPECT_EQ(scene.overlay.getMouseCursor() == juce::MouseCursor::PointingHandCursor, address.isNotEmpty());
        scene.mouse.click(scene.overlay.versionLinkArea.getCentre());
        if (! scene.overlay.webLinkArea.isEmpty())
            scene.mouse.click(scene.overlay.webLinkArea.getCentre());
        EXPECT_TRUE(scene.overlay.isVisible());
        // One click on each of the two links gives 2 openings; without an address neither may open
        // anything.
        const int expected = address.isEmpty() ? 0 : 2;
        EXPECT_EQ(opened.size(), expected);
        for (const auto& page : opened)
            EXPECT_EQ(page, address);
        scene.mouse.move({ 540, 250 });
    }
    // The opener refers to a local list, so it must be replaced before this function returns.
    WebPageLauncher::setOpener({});
    LinkAddresses::setForTesting(LinkAddresses::builtIn());
}

TEST(AboutOverlay, HoverFollowsTheLinksAndLeavesWithTheMouse)
{
    LinkAddresses::setForTesting({ {}, {}, "https://example.com/product", {} });
    AboutScene scene;
    scene.mouse.move(scene.overlay.versionLinkArea.getCentre());
    EXPECT_EQ(scene.overlay.hoveredLink, 0);
    scene.mouse.move({ 540, 250 });
    EXPECT_EQ(scene.overlay.hoveredLink, -1);
    scene.mouse.move(scene.overlay.versionLinkArea.getCentre());
    // The host is 1050 by 467, so this is its last pixel; the next move leaves it altogether.
    scene.mouse.move({ 1049, 466 });
    scene.mouse.move({ 2000, 2000 });
    EXPECT_EQ(scene.overlay.hoveredLink, -1);
    LinkAddresses::setForTesting(LinkAddresses::builtIn());
}

TEST(AboutOverlay, ThemeChangeRecoloursWithoutANewLayout)
{
    AboutScene scene;
    auto& text = scene.overlay.acknowledgements;
    ASSERT_GT(text.layout.getNumLines(), 100);
    const auto* firstLine = &text.layout.getLine(0);

    scene.overlay.lookAndFeel.setColourScheme(ColorScheme::getLightScheme());
    text.setTextColour(ColorScheme::getLightScheme().textPrimary);
    // The size is unchanged, so JUCE does not call resized for it; the explicit layoutContent call
    // is what puts the kept layout to the test.
    scene.overlay.setSize(1050, 467);
    scene.overlay.layoutContent();

    EXPECT_EQ(&text.layout.getLine(0), firstLine);
    EXPECT_EQ(text.layout.getLine(0).runs[0]->colour, ColorScheme::getLightScheme().textPrimary);
}

TEST(AboutOverlay, TheTextScrollsByDragging)
{
    AboutScene scene;
    const auto start = scene.overlay.viewport.getBounds().getCentre();
    scene.mouse.press(start);
    // Dragging up by 100 pixels in steps of 10 moves the content up with the pointer, so the view
    // position grows. The press starts inside the box and therefore must not close the overlay.
    for (int dy = 10; dy <= 100; dy += 10)
        scene.mouse.drag(start.translated(0, -dy));
    scene.mouse.release(start.translated(0, -100));
    EXPECT_GT(scene.overlay.viewport.getViewPositionY(), 0);
    EXPECT_TRUE(scene.overlay.isVisible());
}

namespace
{
// A name-table record (Windows platform, UTF-16BE) of a TrueType file.
juce::String fontName(const char* data, int size, int nameId)
{
    // The bytes must be unsigned, since a plain char may be negative and would spoil the combined
    // values. Numbers are big-endian: bytes 1 and 2 give 258. A read past the end gives 0.
    const auto* bytes = reinterpret_cast<const juce::uint8*>(data);
    const auto u16 = [&](int at) { return at + 2 <= size ? (int) (bytes[at] << 8 | bytes[at + 1]) : 0; };
    // The casts come before the shift because a high half of 32768 or more would overflow a signed
    // int.
    const auto u32 = [&](int at) { return (int) ((juce::uint32) u16(at) << 16 | (juce::uint32) u16(at + 2)); };
    for (int i = 0; i < u16(4); ++i)
    {
        // The directory starts after a 12-byte header and has 16 bytes per table, so the third
        // entry is at 12 + 32 = 44.
        const int entry = 12 + 16 * i;
        if (juce::String(data + entry, 4) != "name")
            continue;
        const int table = u32(entry + 8);
        const int strings = table + u16(table + 4);
        for (int j = 0; j < u16(table + 2); ++j)
        {
            const int record = table + 6 + 12 * j;
            if (u16(record) != 3 || u16(record + 6) != nameId)
                continue;
            juce::String text;
            const int start = strings + u16(record + 10);
            // The stored length counts bytes while each character takes two, so a length of 10
            // yields five characters.
            for (int k = 0; k + 1 < u16(record + 8); k += 2)
                text += juce::String::charToString((juce::juce_wchar) u16(start + k));
            return text.trim();
        }
    }
    return {};
}

int occurrences(const juce::String& text, const juce::String& needle)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (int at = text.indexOf(needle); at >= 0; at = text.indexOf(at + 1, needle))
        ++count;
    return count;
}
}

TEST(AboutOverlay, AcknowledgementsNameWhatTheBuildHolds)
{
    const auto text = AboutOverlay::getAcknowledgementsText();
    for (const auto* needle :
         { "GPL-3.0-or-later", "GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007", "Raw Material Software",
           "juce_audio_devices", "ISC", "Grids", "SIL OPEN FONT LICENSE Version 1.1", "PREAMBLE", "DEFINITIONS",
           "PERMISSION & CONDITIONS", "TERMINATION", "DISCLAIMER", "Feather", "Cole Bemis", "CLAP" })
        EXPECT_TRUE(text.contains(needle)) << needle;
    EXPECT_FALSE(text.contains("VST3"));
    EXPECT_FALSE(text.contains("clap-juce-extensions"));
    EXPECT_FALSE(text.contains("\n .\n"));
    // Readable notices, not Debian's copyright fields; each rights line once.
    for (const auto* field : { "License:", "Copyright:", "Files:" })
        EXPECT_FALSE(text.contains(field)) << field;
    EXPECT_EQ(occurrences(text, "Lucide Icons and Contributors"), 1);
    EXPECT_EQ(occurrences(text, "Permission to use, copy, modify, and distribute"), 1);
}

TEST(AboutOverlay, TheFontNoticeIsTheOneTheEmbeddedFontsState)
{
    const auto text = AboutOverlay::getAcknowledgementsText();
    const std::pair<const char*, int> fonts[] = {
        { FontResourceData::LatoThin_ttf, FontResourceData::LatoThin_ttfSize },
        { FontResourceData::LatoRegular_ttf, FontResourceData::LatoRegular_ttfSize },
        { FontResourceData::LatoBlack_ttf, FontResourceData::LatoBlack_ttfSize }
    };
    for (const auto& [data, size] : fonts)
    {
        const auto notice = fontName(data, size, 0);
        // This check must come first: with an empty notice the search below would look for a bare
        // line break and pass on almost any text.
        ASSERT_TRUE(notice.startsWith("Copyright")) << notice;
        EXPECT_TRUE(text.contains(notice + "\n")) << notice;
        // Name 5 is the version string. Whatever follows its first semicolon is dropped, and the
        // added line break demands that the line ends there, so a longer version number does not
        // match.
        EXPECT_TRUE(text.contains("Lato " + fontName(data, size, 5).upToFirstOccurrenceOf(";", false, false) + "\n"));
    }
    EXPECT_FALSE(text.contains("2010-2011"));
}
