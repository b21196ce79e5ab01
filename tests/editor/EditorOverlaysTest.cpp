/*
 * Clicks through the settings, about and tutorial overlays and checks what is visible afterwards
 * and what the presets, the stored settings and the transport then hold. Presses are aimed at the
 * centres of real components or at fixed points and sent through the window's peer, so overlapping
 * panels and the click-outside detector take part as in use. show must come first, because it
 * creates the window and the mouse that click and openSettings rely on. The clamping test needs no
 * presses and only calls open.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/LinearDrummingMatrix.h"
#include "editor/XYPadComponent.h"
#include "editor/widgets/PriorityLEDButton.h"
#include "editor/widgets/SettingsButton.h"
#include "editor/widgets/TransportButton.h"
#include "overlays/AboutOverlay.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TutorialOverlay.h"
#include "tests/overlays/PeerMouse.h"

namespace zeltvesk::test
{
namespace
{
// The editor as its own desktop window, pressed through its peer like a real mouse.
class EditorOverlaysTest : public EditorFixture
{
protected:
    CorvaneZeltVeskEditor& show(bool standalone)
    {
        auto& e = open(standalone);
        juce::Desktop::getInstance();
        ignoreXErrors();
        // Style flags of 0 ask for a bare window without a title bar. The mouse is created after
        // this, as the editor has no peer until it is on the desktop.
        e.addToDesktop(0);
        e.setVisible(true);
        mouse = std::make_unique<PeerMouse>(e);
        return e;
    }

    void TearDown() override
    {
        // The mouse was built on the editor, so it goes before the fixture destroys that.
        mouse.reset();
        EditorFixture::TearDown();
    }

    // The centre of a component, in editor coordinates.
    juce::Point<int> at(const juce::Component& c) const
    {
        // getBounds is relative to the parent, so the parent is the source of the conversion;
        // passing c itself would add its position twice.
        return editor->getLocalArea(c.getParentComponent(), c.getBounds()).getCentre();
    }

    void click(const juce::Component& c) { mouse->click(at(c)); }

    // Opens the settings with the gear and lets the click-outside grace pass.
    SettingsOverlay& openSettings()
    {
        auto& overlay = *editor->settingsOverlay;
        // The real counter during the opening press, so its grace holds as in use.
        overlay.millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };
        click(*editor->settingsButton);
        // Makes the overlay believe it was opened 1000 ms ago, so a press right after this is past
        // the grace. The lambda is kept inside the overlay it refers to, so the reference cannot
        // outlive it.
        overlay.millisecondCounter = [&overlay] { return overlay.openTime + 1000; };
        return overlay;
    }

    std::unique_ptr<PeerMouse> mouse;
};

TEST_F(EditorOverlaysTest, GearPressOpensAndASecondOneCloses)
{
    auto& e = show(false);
    auto& overlay = *e.settingsOverlay;

    // The detector, added during the gear's own press, sees that press too: the grace keeps it.
    click(*e.settingsButton);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(e.settingsMask->isVisible());
    EXPECT_TRUE(e.settingsButton->isOpen);

    overlay.millisecondCounter = [&overlay] { return overlay.openTime + 1000; };
    // The gear lies above the settings panel, so this press is also one outside it. The result
    // must be closed, not closed by one and opened again by the other.
    click(*e.settingsButton);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(e.settingsMask->isVisible());
    EXPECT_FALSE(e.settingsButton->isOpen);

    // Closed, the detector is gone: the next press elsewhere opens nothing again.
    mouse->click({ 500, 300 });
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(EditorOverlaysTest, PressesOnTheAboutPageLeaveTheSettingsOpen)
{
    auto& e = show(false);
    auto& overlay = openSettings();
    auto& about = *e.aboutOverlay;

    click(overlay.aboutLabel);
    ASSERT_TRUE(about.isVisible());
    // The page covers the whole root, top bar included, so the later press on the top bar can
    // reach the main panel only after the page has been hidden.
    EXPECT_EQ(about.getBounds(), e.root.getLocalBounds());

    click(about.viewport);
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(overlay.isVisible());

    // Outside the box: the page hides itself, the settings stay.
    mouse->click({ 100, 200 });
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(overlay.isVisible());

    // A press on the main panel's top bar, outside the settings, closes them.
    mouse->click({ 560, 30 });
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(e.settingsButton->isOpen);
}

// Every open of a plug-in window builds an editor; the long text costs only when it is read.
TEST_F(EditorOverlaysTest, TheAboutTextIsLaidOutAtItsFirstShowingOnly)
{
    auto& e = show(false);
    const auto& text = e.aboutOverlay->acknowledgements;
    // No lines yet: building the editor must not lay out the text.
    EXPECT_EQ(text.layout.getNumLines(), 0);

    auto& overlay = openSettings();
    click(overlay.aboutLabel);
    ASSERT_TRUE(e.aboutOverlay->isVisible());
    EXPECT_GT(text.layout.getNumLines(), 100);
    // The text is narrower than the viewport by the scroll bar, which would otherwise cover the
    // ends of its lines.
    EXPECT_EQ(text.getWidth(), e.aboutOverlay->viewport.getWidth() - e.aboutOverlay->viewport.getScrollBarThickness());
}

TEST_F(EditorOverlaysTest, BuiltInTutorialStartsAtTheWelcomeAndTheArrowsStayInTheCategory)
{
    auto& e = show(false);
    auto& presets = *processor->presetManager;
    auto& tutorial = *e.tutorialOverlay;
    auto& overlay = openSettings();

    // One press does three things: it closes the settings, loads the welcome preset and shows the
    // box with that preset's name as its title.
    click(overlay.tutorialLabel);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(e.settingsButton->isOpen);
    ASSERT_TRUE(tutorial.isVisible());
    EXPECT_EQ(presets.currentName, TutorialOverlay::welcomePresetName);
    EXPECT_EQ(presets.currentCategory, TutorialOverlay::tutorialCategory);
    EXPECT_EQ(tutorial.title, TutorialOverlay::welcomePresetName);
    EXPECT_TRUE(e.root.getLocalBounds().contains(tutorial.getBounds()));

    // Other categories come first in the list, yet the welcome page has no previous page.
    ASSERT_GT(presets.getCurrentPresetIndex(), 0);
    EXPECT_FALSE(tutorial.previousEnabled);
    // Pressed although disabled, to show that the arrow itself ignores the press and is not just
    // drawn differently.
    click(tutorial.previousArea);
    EXPECT_EQ(presets.currentName, TutorialOverlay::welcomePresetName);

    click(tutorial.nextArea);
    EXPECT_TRUE(presets.currentName.startsWith("01 - ")) << presets.currentName;
    EXPECT_TRUE(tutorial.previousEnabled);
    EXPECT_TRUE(tutorial.isVisible());
    click(tutorial.previousArea);
    EXPECT_EQ(presets.currentName, TutorialOverlay::welcomePresetName);

    // Jumps to the closing page instead of pressing through all of them. Next wraps from there to
    // the welcome page and not into another category, whereas previous does not wrap.
    ASSERT_TRUE(presets.loadPresetByName("99 - THANK YOU", TutorialOverlay::tutorialCategory));
    click(tutorial.nextArea);
    EXPECT_EQ(presets.currentName, TutorialOverlay::welcomePresetName);
    EXPECT_EQ(presets.currentCategory, TutorialOverlay::tutorialCategory);
}

TEST_F(EditorOverlaysTest, TheTutorialBoxComesBackWhenTheSettingsClose)
{
    auto& e = show(false);
    auto& tutorial = *e.tutorialOverlay;
    // Starts from a visible tutorial box, since only a box that was showing can come back.
    click(openSettings().tutorialLabel);
    ASSERT_TRUE(tutorial.isVisible());

    // Both ways of closing: the gear and a press outside the panel.
    openSettings();
    ASSERT_TRUE(e.settingsOverlay->isVisible());
    EXPECT_FALSE(tutorial.isVisible());
    click(*e.settingsButton);
    EXPECT_TRUE(tutorial.isVisible());

    openSettings();
    mouse->click({ 560, 30 });
    EXPECT_FALSE(e.settingsOverlay->isVisible());
    EXPECT_TRUE(tutorial.isVisible());

    // A preset without a tutorial box keeps it hidden.
    auto& presets = *processor->presetManager;
    // Takes the first preset outside the tutorial category, whichever that is; the assertion on
    // hasTutorialBox below makes sure it suits the case.
    const auto plain = std::find_if(presets.entries.begin(), presets.entries.end(), [](const auto& entry) {
        return entry.category != TutorialOverlay::tutorialCategory;
    });
    ASSERT_NE(plain, presets.entries.end());
    ASSERT_TRUE(presets.loadPresetByName(plain->name, plain->category));
    ASSERT_FALSE(presets.hasTutorialBox);
    openSettings();
    click(*e.settingsButton);
    EXPECT_FALSE(tutorial.isVisible());
}

TEST_F(EditorOverlaysTest, TutorialBoxOutsideTheEditorIsClampedIntoIt)
{
    auto& e = open(false);
    auto& presets = *processor->presetManager;
    // Writes the box straight into the preset manager and calls onPresetChanged by hand, as no
    // preset with such values has to be loaded then.
    presets.hasTutorialBox = true;
    presets.tutorialX = 2.0f;
    presets.tutorialY = -1.0f;
    // Times the editor's width this is far beyond the range of int, so it has to be limited before
    // it becomes pixels.
    presets.tutorialW = 1e30f;
    presets.tutorialH = 0.5f;
    presets.onPresetChanged();
    ASSERT_TRUE(e.tutorialOverlay->isVisible());
    // The width is cut to the full 1050, which leaves 0 as the only possible x; the negative y
    // becomes 0 too, and 0.5 * 467 = 233.5 is cut to 233.
    EXPECT_EQ(e.tutorialOverlay->getBounds(), juce::Rectangle<int>(0, 0, 1050, 233));

    // The layout after a resize keeps it inside as well.
    e.setSize(1200, 534);
    EXPECT_EQ(e.tutorialOverlay->getBounds(), juce::Rectangle<int>(0, 0, 1200, 267));
}

TEST_F(EditorOverlaysTest, AnimationRowSwitchesThePadAndDefaultRestoresTheSize)
{
    auto& e = show(false);
    ASSERT_NE(e.xyPad, nullptr);
    EXPECT_TRUE(e.xyPad->animation.enabled);

    // Leaves the default size first, or the reset at the end would have nothing to change.
    e.setSize(1200, 534);
    auto& overlay = openSettings();
    click(overlay.animationValue);
    EXPECT_FALSE(settings().xyMapAnimation.load());
    EXPECT_FALSE(e.xyPad->animation.enabled);
    click(overlay.animationValue);
    EXPECT_TRUE(e.xyPad->animation.enabled);

    click(overlay.windowSizeDefault);
    EXPECT_EQ(e.getWidth(), 1050);
    EXPECT_EQ(e.getHeight(), 467);
    // The reset must reach the stored size as well as the window, and the settings stay open
    // although the window shrinks beneath the press.
    EXPECT_EQ(settings().editorWidth.load(), 1050);
    EXPECT_EQ(settings().editorHeight.load(), 467);
    EXPECT_TRUE(overlay.isVisible());
}

TEST_F(EditorOverlaysTest, SpaceTypedIntoTheRenameFieldLeavesTheClockStopped)
{
    auto& e = show(true);
    auto& overlay = openSettings();
    click(overlay.renameLabels[0]);
    ASSERT_NE(overlay.renameEditor, nullptr);
    // The rest only means something if the field has the focus, so a miss ends the test here.
    ASSERT_TRUE(overlay.renameEditor->hasKeyboardFocus(false));

    auto* peer = e.getPeer();
    ASSERT_NE(peer, nullptr);
    // Sent to the peer, the key goes to the focused component first and climbs to its parents only
    // if unused. The field has to use it up, or the space would start the clock.
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_FALSE(processor->internalClock->isRunning());
    EXPECT_FALSE(e.transportButton->playing);
    EXPECT_EQ(overlay.renameEditor->getText(), " ");

    // Once the rename is over, the space bar is the transport's again.
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpMessages(20);
    EXPECT_EQ(overlay.renameEditor, nullptr);
    // The field that had the focus is gone, so the editor takes it before the next key is sent.
    e.grabKeyboardFocus();
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_TRUE(processor->internalClock->isRunning());
}

TEST_F(EditorOverlaysTest, ThemeChosenInTheSettingsReachesEveryPart)
{
    auto& e = show(false);
    auto& overlay = openSettings();
    const auto& themes = settings().themeList;
    const auto light = std::find_if(themes.begin(), themes.end(), [](const auto& t) { return t.name == "Light"; });
    ASSERT_NE(light, themes.end());
    ASSERT_TRUE(overlay.themeBox.onChange);
    // Calls the box's handler as a choice from the list would. It takes a position in the theme
    // list, not a name, hence the distance from begin().
    overlay.themeBox.onChange((int) (light - themes.begin()));
    pumpMessages(20);

    const auto scheme = ColorScheme::getLightScheme();
    EXPECT_TRUE(settings().colourScheme == scheme);
    // The point (5, 5) lies in the margin outside every panel, on flat background without
    // antialiased edges, so a tolerance of 0 is fine.
    EXPECT_TRUE(near(pixel(5, 5), 0xfff0f0f0, 0));
    EXPECT_TRUE(e.veskLookAndFeel.palette == scheme);
    // The about page has a look and feel of its own, so its palette is checked apart from the
    // editor's.
    EXPECT_TRUE(e.aboutOverlay->lookAndFeel.palette == scheme);
    EXPECT_EQ(overlay.aboutLabel.findColour(juce::Label::textColourId), scheme.accent);
    EXPECT_EQ(overlay.themeLabel.findColour(juce::Label::textColourId), scheme.textPrimary);
    EXPECT_EQ(overlay.themeBox.textColour, scheme.accent);
    // The two scroll bars take different colours from the same scheme, the tutorial's from the
    // border and the about page's from the fill, so each is checked separately.
    EXPECT_EQ(e.tutorialOverlay->viewport.getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId),
              ColorScheme::brighten(scheme.border, 0.01f));
    EXPECT_EQ(e.aboutOverlay->viewport.getVerticalScrollBar().findColour(juce::ScrollBar::thumbColourId), scheme.fill);
    EXPECT_EQ(e.titleLabel->findColour(juce::Label::textColourId), scheme.accent);
    EXPECT_EQ(e.matrix->leds[2][0]->ledColour, scheme.hh);
    EXPECT_TRUE(overlay.isVisible());
}
}
}
