/*
 * Runs the settings overlay against a real processor with fake MIDI outputs and a fresh data root,
 * and checks its layout, its effect on the processor, its links and its update notice.
 * SettingsScene holds the whole set-up; tests act through clicks on the host window or by calling
 * a row's callback directly, then read the processor, the settings file or the rows. Some effects
 * happen at once and others only when posted messages run, so the place of each pumpMessages call
 * matters. Changes made behind the overlay's back show after refreshValues.
 */
#include "overlays/SettingsOverlay.h"
#include "core/bindings/update/WebPageLauncher.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/DataFolders.h"
#include "overlays/LinkAddresses.h"
#include "tests/LocalHttpServer.h"
#include "tests/TestSupport.h"
#include "tests/overlays/PeerMouse.h"
#include "tests/standalone/FakeMidiOutputs.h"

#include <gtest/gtest.h>

using zeltvesk::test::DesktopHost;
using zeltvesk::test::FakeMidiBackend;
using zeltvesk::test::LocalHttpServer;
using zeltvesk::test::PeerMouse;
using zeltvesk::test::pumpMessages;

namespace
{
// The overlay where the editor puts it: (10, 73, 1030, 384) in a 1050 x 467 root.
struct SettingsScene
{
    explicit SettingsScene(bool standalone)
    {
        // The data root and the MIDI backend are replaced before the processor exists, so that it
        // is built on them and not on the user's own files and devices.
        zeltvesk::test::useFreshDataRoot();
        MidiOutputBackend::setDefaultForTesting(&backend);
        backend.virtualPortsSupported = false;
        // JUCE gives this type to the next processor constructed on the thread. It is set just
        // before and put back just after, so that no later processor inherits the standalone type.
        juce::AudioProcessor::setTypeOfNextNewPlugin(standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                : juce::AudioProcessor::wrapperType_Undefined);
        processor = std::make_unique<CorvaneZeltVeskProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);

        auto& p = *processor;
        // The services refer to the processor, and the lambda captures it by reference, so they
        // can be used only while it lives.
        services = std::make_unique<EditorServices>(EditorServices {
            p.parameters, p.getSharedSettings(), *p.presetManager, *p.midiMappingManager, p,
            [&p] { return p.getUpdateCheck(); }, p.processorSettings, standalone, p.parametersChanged });
        root.setComponentID("zeltVeskGuiRoot");
        root.setBounds(0, 0, 1050, 467);
        host.addAndMakeVisible(root);
        overlay = std::make_unique<SettingsOverlay>(*services);
        overlay->setBounds(10, 73, 1030, 384);
        root.addAndMakeVisible(*overlay);
        overlay->refreshValues();
    }

    ~SettingsScene()
    {
        // The overlay goes first because it works on the processor through the services. The
        // processor follows while the fake backend is still the default, and the default is
        // cleared before the backend member is destroyed.
        overlay.reset();
        processor.reset();
        MidiOutputBackend::setDefaultForTesting(nullptr);
    }

    FakeMidiBackend backend;
    std::unique_ptr<CorvaneZeltVeskProcessor> processor;
    std::unique_ptr<EditorServices> services;
    DesktopHost host { 1050, 467 };
    juce::Component root;
    std::unique_ptr<SettingsOverlay> overlay;
    PeerMouse mouse { host };
};

juce::Point<int> xy(const juce::Component& c) { return c.getPosition(); }

// Records what would be opened in the browser and which addresses the links use, restoring
// both afterwards.
struct RecordedLinks
{
    explicit RecordedLinks(const LinkAddresses& addresses)
    {
        LinkAddresses::setForTesting(addresses);
        // The lambda writes into this object, so it is valid only until the destructor puts an
        // empty opener in its place.
        core::bindings::update::WebPageLauncher::setOpener([this](const juce::String& address) {
            opened.add(address);
            return true;
        });
    }

    ~RecordedLinks()
    {
        core::bindings::update::WebPageLauncher::setOpener({});
        LinkAddresses::setForTesting(LinkAddresses::builtIn());
    }

    juce::StringArray opened;
};

// What the settings file holds on disk, read afresh.
juce::PropertiesFile savedSettings(const juce::PropertiesFile& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return juce::PropertiesFile(file.getFile(), options);
}
}

TEST(SettingsOverlay, LayoutAtTheEditorsWidth)
{
    for (const bool standalone : { true, false })
    {
        SCOPED_TRACE(standalone ? "standalone" : "plug-in");
        SettingsScene scene(standalone);
        auto& o = *scene.overlay;
        EXPECT_EQ(o.closeButton.getBounds(), juce::Rectangle<int>(983, 11, 39, 39));
        // Positions are relative to the overlay, not the root. Rows are 24 px high and start at
        // 74, so row n lies at 74 + 24 * n: 74, 98, 122 and, for the theme box in row 4, 170.
        EXPECT_EQ(o.instrumentLabels[0].getHeight(), 24);
        EXPECT_EQ(xy(o.instrumentLabels[0]), juce::Point<int>(355, 74));
        EXPECT_EQ(xy(o.renameLabels[1]), juce::Point<int>(526, 98));
        EXPECT_EQ(xy(o.instrumentLabels[2]), juce::Point<int>(355, 122));
        EXPECT_EQ(xy(o.themeBox), juce::Point<int>(526, 170));
        EXPECT_EQ(o.channelLabel.getX(), 698);
        EXPECT_EQ(o.portBox.isVisible(), standalone);
        EXPECT_EQ(o.bpmDisplay.isVisible(), standalone);
        // Only the about row and the update notice show the pointing hand.
        const juce::MouseCursor hand(juce::MouseCursor::PointingHandCursor);
        EXPECT_EQ(o.aboutLabel.getMouseCursor(), hand);
        EXPECT_EQ(o.updateNotice.getMouseCursor(), hand);
        EXPECT_EQ(o.tutorialLabel.getMouseCursor(), juce::MouseCursor());
        // The port and tempo rows exist only in the standalone. Without them the channel row moves
        // up by one, from 98 to 74, and the chaos row by two, from 170 to 122.
        if (standalone)
        {
            EXPECT_EQ(xy(o.portBox), juce::Point<int>(869, 74));
            EXPECT_EQ(xy(o.channelBox), juce::Point<int>(869, 98));
            EXPECT_EQ(xy(o.bpmDisplay), juce::Point<int>(869, 122));
            EXPECT_EQ(xy(o.chaosBox), juce::Point<int>(869, 170));
        }
        else
        {
            EXPECT_EQ(xy(o.channelBox), juce::Point<int>(869, 74));
            EXPECT_EQ(xy(o.chaosBox), juce::Point<int>(869, 122));
        }

        o.startRename(0);
        ASSERT_NE(o.renameEditor, nullptr);
        EXPECT_EQ(o.renameEditor->getBounds(), juce::Rectangle<int>(351, 11, 284, 39));
        o.cancelRename();
    }
}

TEST(SettingsOverlay, DropdownListsOpenUnderTheirRows)
{
    SettingsScene scene(false);
    auto& o = *scene.overlay;
    struct Case
    {
        SettingsDropdown* box;
        juce::Rectangle<int> list;
    };
    // Lists are measured in the host. The channel box is at (869, 74) in an overlay at (10, 73),
    // so it starts at (879, 147), and 24 px further down its list opens at 171. The height of 291
    // ends it at 462, as does 195 for the theme list from 267.
    const Case cases[] = {
        { &o.channelBox, { 879, 171, 157, 291 } },
        { &o.drumLengthBox, { 879, 267, 157, 144 } },
        { &o.themeBox, { 536, 267, 157, 195 } },
    };
    for (const auto& c : cases)
    {
        // The box sits inside the overlay, so its centre goes through screen coordinates to reach
        // those of the host.
        scene.mouse.click(c.box->getScreenBounds().getCentre() - scene.host.getScreenPosition());
        ASSERT_NE(c.box->getList(), nullptr);
        EXPECT_EQ(c.box->getList()->getBounds(), c.list);
        // An open list is modal and would take the next click, so it is closed before the next box
        // is pressed.
        c.box->getList()->dismiss();
    }
    EXPECT_EQ(o.themeBox.getItems().size(), 38u);
}

TEST(SettingsOverlay, RowsChangeTheProcessorAtOnce)
{
    for (const bool standalone : { true, false })
    {
        SCOPED_TRACE(standalone ? "standalone" : "plug-in");
        SettingsScene scene(standalone);
        auto& o = *scene.overlay;
        auto& p = *scene.processor;
        auto& settings = p.getSharedSettings();

        struct GestureCounter : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged(int, float) override {}
            // A gesture reports its start and its end; counting only the starts gives one per
            // gesture.
            void parameterGestureChanged(int, bool starting) override { gestures += starting ? 1 : 0; }
            int gestures = 0;
        } counter;
        auto* grid = p.parameters.getParameter("linear_grid");
        grid->addListener(&counter);
        o.linearGridBox.onChange(5);
        // The listener lives on the stack and must be off the parameter before the processor
        // outlives it.
        grid->removeListener(&counter);
        EXPECT_EQ(counter.gestures, 1);
        EXPECT_EQ(juce::roundToInt(grid->convertFrom0to1(grid->getValue())), 5);
        o.drumLengthBox.onChange(4);
        auto* length = p.parameters.getParameter("note_duration");
        EXPECT_EQ(juce::roundToInt(length->convertFrom0to1(length->getValue())), 4);

        EXPECT_EQ(o.channelBox.getSelectedId(), 10);
        o.channelBox.onChange(16);
        // Ids count channels from 1 and channelIndex counts from 0, so id 16 is stored as 15, and
        // in every voice.
        for (const auto& voice : p.voices)
            EXPECT_EQ(voice.channelIndex.load(), 15);

        o.chaosBox.onChange(1);
        EXPECT_EQ(settings.chaosType.load(), 1);
        o.bpmDisplay.onValueChanged(300);
        // A tempo of 300 is above the upper limit and is stored as 240.
        EXPECT_EQ(settings.internalTempo.load(), 240.0f);

        std::vector<bool> beatCalls;
        settings.onBeatMonitorChanged = [&](bool on) { beatCalls.push_back(on); };
        scene.mouse.click(o.beatMonitorValue.getScreenBounds().getCentre() - scene.host.getScreenPosition());
        EXPECT_EQ(o.beatMonitorValue.getText(), "OFF");
        EXPECT_EQ(settings.beatMonitorValue.load(), 0.0f);
        // The text and the stored value change with the click, but the callback waits for the
        // message loop.
        EXPECT_TRUE(beatCalls.empty());
        pumpMessages(30);
        EXPECT_EQ(beatCalls, std::vector<bool>({ false }));
        auto* file = p.processorSettings.getUserSettings();
        // Only the standalone has a user settings file. Stopping here on a mismatch also protects
        // the use of the pointer further down.
        ASSERT_EQ(file != nullptr, standalone);
        EXPECT_EQ(file != nullptr && file->getFile().existsAsFile(), standalone);

        int themeCalls = 0;
        juce::String themeName;
        settings.onThemeChanged = [&](const juce::String& name) {
            ++themeCalls;
            themeName = name;
        };
        // The id is looked up by the shown text, which is in upper case, while the setting keeps
        // the name as Calc (D). A calc still at -1 means the theme was not listed.
        int calc = -1;
        for (const auto& item : o.themeBox.getItems())
            if (item.text == "CALC (D)")
                calc = item.id;
        ASSERT_GE(calc, 0);
        o.themeBox.onChange(calc);
        pumpMessages(30);
        EXPECT_EQ(settings.themeName, "Calc (D)");
        EXPECT_EQ(themeCalls, 1);
        EXPECT_EQ(themeName, "Calc (D)");
        if (standalone)
        {
            // A second properties object loads the file itself, so these values must have reached
            // the disk and not just the processor's copy in memory.
            const auto written = savedSettings(*file);
            EXPECT_EQ(written.getValue("beat_monitor"), "0");
            EXPECT_EQ(written.getValue("theme_name"), "Calc (D)");
        }
        settings.themeName = "No such theme";
        o.refreshValues();
        // A theme name that is not in the list selects id 0 instead of leaving the earlier row
        // selected.
        EXPECT_EQ(o.themeBox.getSelectedId(), 0);
        // Both callbacks capture locals that are destroyed before the scene, so they are taken out
        // while those locals still exist.
        settings.onBeatMonitorChanged = nullptr;
        settings.onThemeChanged = nullptr;
    }
}

TEST(SettingsOverlay, RenameEditsOneInstrumentName)
{
    SettingsScene scene(false);
    auto& o = *scene.overlay;
    auto& mappings = *scene.processor->midiMappingManager;

    o.startRename(0);
    o.renameEditor->setText("");
    // The editor handles text changes through messages, so each edit is followed by a pump before
    // the text is read or extended.
    pumpMessages(30);
    o.renameEditor->insertTextAtCaret("kick");
    pumpMessages(30);
    EXPECT_EQ(o.renameEditor->getText(), "KICK");
    // Names are put in upper case and hold six characters: KICK has room for two more, so the c is
    // dropped.
    o.renameEditor->insertTextAtCaret("abc");
    pumpMessages(30);
    EXPECT_EQ(o.renameEditor->getText(), "KICKAB");
    // Return commits and deletes the editor, so renameEditor is null from here until the next
    // startRename.
    o.renameEditor->onReturnKey();
    EXPECT_EQ(o.renameEditor, nullptr);
    EXPECT_EQ(mappings.getInstrumentName(0), "KICKAB");
    EXPECT_TRUE(mappings.modified.load());
    // The mapping has the new name at once; the label follows when messages run.
    pumpMessages(30);
    EXPECT_EQ(o.instrumentLabels[0].getText(), "KICKAB");

    mappings.setInstrumentName(2, "HH'");
    o.startRename(2);
    // The editor leaves out the apostrophe that the stored name may contain.
    EXPECT_EQ(o.renameEditor->getText(), "HH");
    o.renameEditor->setText("   ");
    o.commitRename();
    // A name of spaces is not accepted, so the stored one survives, including the apostrophe the
    // editor did not show.
    EXPECT_EQ(mappings.getInstrumentName(2), "HH'");

    // A press on the field keeps it; one elsewhere cancels.
    o.startRename(1);
    scene.mouse.click(o.renameEditor->getScreenBounds().getCentre() - scene.host.getScreenPosition());
    ASSERT_NE(o.renameEditor, nullptr);
    // This point is inside the overlay but below the field, which ends at y 123 in the host.
    scene.mouse.click({ 300, 300 });
    EXPECT_EQ(o.renameEditor, nullptr);
    EXPECT_EQ(o.renameBackdrop, nullptr);
    pumpMessages(30);
}

TEST(SettingsOverlay, OutputPortListsTheOwnPortAndTheDevices)
{
    SettingsScene scene(true);
    auto& o = *scene.overlay;
    auto& p = *scene.processor;
    // This device does not appear in the lists expected below. The two devices called Synth both
    // do, as their identifiers differ.
    scene.backend.plugIn("Zelt Vesk", "own");
    scene.backend.plugIn("Synth", "synth-1");
    scene.backend.plugIn("Synth", "synth-2");
    o.refreshOutputPorts();

    const auto texts = [&] {
        juce::StringArray result;
        for (const auto& item : o.portBox.getItems())
            result.add(item.text);
        return result;
    };
    // Neither the virtual port nor a chosen device: the row says so, whole in its tooltip.
    EXPECT_EQ(texts(), juce::StringArray({ SettingsOverlay::noMidiOutputText, "Synth", "Synth" }));
    EXPECT_EQ(o.portBox.getSelectedId(), 0);
    EXPECT_EQ(o.portBox.getTooltip(), SettingsOverlay::noMidiOutputText);

    // Id 0 is the first entry and the devices follow from 1, so ids 1 and 2 show the same text but
    // must select different identifiers.
    o.portBox.onChange(1);
    EXPECT_EQ(p.getMidiOutputDeviceIdentifier(), "synth-1");
    EXPECT_EQ(o.portBox.getSelectedId(), 1);

    o.portBox.onChange(2);
    EXPECT_EQ(p.getMidiOutputDeviceIdentifier(), "synth-2");
    EXPECT_EQ(o.portBox.getSelectedId(), 2);

    // A chosen device that is gone stays chosen, shown as an extra, inactive entry.
    p.getSharedSettings().applyTheme("Dark");
    // No device with this identifier is plugged in, so the choice is kept but counts as
    // unavailable.
    p.setMidiOutputDevice({ "Old Synth", "old-1" });
    ASSERT_TRUE(p.isMidiOutputDeviceUnavailable());
    o.applyThemeColours();
    o.refreshOutputPorts();
    // The missing device comes after the two present ones and so gets id 3. The first entry has
    // another text than before, now that a device is chosen.
    EXPECT_EQ(texts(), juce::StringArray({ "(No built-in port - pick a device)", "Synth", "Synth", "Old Synth" }));
    EXPECT_EQ(o.portBox.getSelectedId(), 3);
    EXPECT_EQ(o.portBox.textColour, juce::Colour(0xff888888));

    scene.backend.plugIn("Old Synth", "old-1");
    o.portBox.onChange(1);
    EXPECT_FALSE(p.isMidiOutputDeviceUnavailable());
    // With an available device chosen, the grey gives way to the theme's accent colour.
    EXPECT_EQ(o.portBox.textColour, p.getSharedSettings().colourScheme.accent);
}

TEST(SettingsOverlay, PressesOutsideCloseAfterTheGrace)
{
    SettingsScene scene(false);
    auto& o = *scene.overlay;
    int closes = 0;
    o.onClose = [&] { ++closes; };
    juce::Component about;
    about.setBounds(0, 0, 100, 100);
    scene.root.addAndMakeVisible(about);
    o.aboutOverlay = &about;

    // The second time is 64 ms before the 32-bit counter wraps, so 99 ms later it reads 35. Only
    // an unsigned difference still gives 99 there; comparing the two times directly would fail.
    const juce::uint32 opened[] = { 1000u, 0xffffffc0u };
    for (const auto openTime : opened)
    {
        o.setVisible(true);
        o.openTime = openTime;
        // The overlay is opened by hand here. The true makes the detector hear presses on
        // components nested in the root, not just on the root itself.
        scene.root.addMouseListener(&o.clickOutsideDetector, true);
        juce::uint32 now = openTime + 99u;
        // The counter reads now by reference, so assigning to now moves the clock without waiting.
        o.millisecondCounter = [&] { return now; };

        // y 30 is above the overlay, which starts at 73, so this is an outside press, but at 99 ms
        // it comes 1 ms too early.
        scene.mouse.click({ 500, 30 });
        EXPECT_TRUE(o.isVisible());
        now = openTime + 100u;
        // The grace is over, but this point is inside the about component, which does not count as
        // outside.
        scene.mouse.click({ 50, 50 });
        EXPECT_TRUE(o.isVisible());
        // This one is inside the settings overlay itself.
        scene.mouse.click({ 500, 100 });
        EXPECT_TRUE(o.isVisible());
        // The same point as the first press now closes the overlay, because only the elapsed time
        // has changed.
        scene.mouse.click({ 500, 30 });
        EXPECT_FALSE(o.isVisible());
    }
    EXPECT_EQ(closes, 2);
}

TEST(SettingsOverlay, ChaosAndTempoReachTheEnginesOnTheNextBlock)
{
    SettingsScene scene(true);
    auto& o = *scene.overlay;
    auto& p = *scene.processor;
    p.prepareToPlay(44100.0, 512);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    // A first block shows the starting mode, so the change after the next block can be told from a
    // default.
    p.processBlock(audio, midi);
    ASSERT_EQ((int) p.voices[0].engine->mode, 0);

    o.chaosBox.onChange(1);
    o.bpmDisplay.onValueChanged(300);
    // The rows store the new values, and the engines and the clock take them up while this block
    // is processed. The tempo of 300 arrives limited to 240.
    p.processBlock(audio, midi);
    for (const auto& voice : p.voices)
        EXPECT_EQ((int) voice.engine->mode, 1);
    EXPECT_EQ(p.internalClock->getPosition().bpm, 240.0);

    o.chaosBox.onChange(0);
    p.processBlock(audio, midi);
    EXPECT_EQ((int) p.voices[0].engine->mode, 0);
}

TEST(SettingsOverlay, LinksOpenTheirAddressOnce)
{
    SettingsScene scene(false);
    auto& o = *scene.overlay;
    const auto press = [&](juce::Component& label) {
        scene.mouse.click(label.getScreenBounds().getCentre() - scene.host.getScreenPosition());
    };

    {
        RecordedLinks links({ "https://example.com/manual", "https://example.com/full", "https://example.com/product",
                              "https://example.com/download" });
        // The rows were filled before the addresses were replaced, so they are refreshed in each
        // block before a press.
        o.refreshValues();
        press(o.manualLabel);
        EXPECT_EQ(links.opened, juce::StringArray({ "https://example.com/manual" }));
        press(o.fullVersionLabel);
        // Comparing the whole list also shows that no press opened its page twice.
        EXPECT_EQ(links.opened, juce::StringArray({ "https://example.com/manual", "https://example.com/full" }));
    }
    {
        // Rows without an address are left out and the rows below move up.
        RecordedLinks links({});
        o.refreshValues();
        EXPECT_FALSE(o.manualLabel.isVisible());
        EXPECT_FALSE(o.fullVersionLabel.isVisible());
        // The hidden labels still have bounds to aim at, and a press there must open nothing.
        press(o.manualLabel);
        press(o.fullVersionLabel);
        EXPECT_TRUE(links.opened.isEmpty());
    }
    {
        RecordedLinks links({ {}, "https://example.com/full", {}, {} });
        o.refreshValues();
        EXPECT_FALSE(o.manualLabel.isVisible());
        ASSERT_TRUE(o.fullVersionLabel.isVisible());
        // With the manual row left out, this row lies directly under the tutorial row.
        EXPECT_EQ(o.fullVersionLabel.getY(), o.tutorialLabel.getBottom());
        press(o.fullVersionLabel);
        EXPECT_EQ(links.opened, juce::StringArray({ "https://example.com/full" }));
    }
}

TEST(SettingsOverlay, UpdateNoticeShowsANewerServedVersion)
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    struct Case
    {
        const char* name;
        const char* served; // null: no override file, nothing is asked
        bool critical;
        bool shown;
    };
    // A notice needs a version above the running one, so 1.0 is fetched but not shown.
    const Case cases[] = {
        { "1.1", "1.1", false, true },
        { "critical 1.1", "1.1", true, true },
        { "1.0", "1.0", false, false },
        { "no override", nullptr, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        // For a null version the reply says 9.9, but that case expects no request to arrive at
        // all.
        server.respondJson(std::string(R"({"version": ")") + (c.served != nullptr ? c.served : "9.9")
                           + R"(", "url": "https://example.com/get", "critical": )" + (c.critical ? "true" : "false")
                           + "}");
        // The scene is declared after the server, so the processor and its update check are gone
        // before the server stops.
        SettingsScene scene(false);
        auto& o = *scene.overlay;
        RecordedLinks links({ {}, {}, {}, "https://example.com/download" });
        // The folder is asked for only now, because the scene has just switched to a fresh data
        // root.
        const auto config = DataFolders::getInstance().getConfigFolder();
        if (c.served != nullptr)
            config.getChildFile("update-check-url.txt").replaceWithText(server.address());

        auto* check = scene.processor->getUpdateCheck();
        // A 1 ms timer starts the check almost at once. The loop pumps before it tests the thread,
        // since the timer needs the message loop to fire and the thread would otherwise look
        // finished before it began. The 20 second deadline keeps a hanging request from blocking
        // the run.
        check->startTimer(1);
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        do
            pumpMessages(20);
        while (check->isThreadRunning() && juce::Time::getMillisecondCounter() < deadline);
        // Anything the thread posted as it ended gets to run before the results are read.
        pumpMessages(50);
        EXPECT_EQ(server.connections(), c.served != nullptr ? 1 : 0);

        o.refreshValues();
        ASSERT_EQ(o.updateNotice.isVisible(), c.shown);
        if (! c.shown)
            continue;
        // The build's download site is named; a build without one names what a click opens.
        EXPECT_EQ(o.updateNotice.mainText, "NEW VERSION 1.1 IS OUT\nDOWNLOAD IT FREE AT\n");
        EXPECT_EQ(o.updateNotice.linkText, "https://example.com/download");
        // Clearing the addresses makes the served url the link, which the click below then opens.
        LinkAddresses::setForTesting({});
        o.refreshValues();
        EXPECT_EQ(o.updateNotice.mainText, "NEW VERSION 1.1 IS OUT\nDOWNLOAD IT FREE AT\n");
        EXPECT_EQ(o.updateNotice.linkText, "https://example.com/get");
        EXPECT_TRUE(check->countsAsNews());

        int clicks = 0;
        o.onUpdateNoticeClicked = [&] { ++clicks; };
        scene.mouse.click(o.updateNotice.getScreenBounds().getCentre() - scene.host.getScreenPosition());
        EXPECT_EQ(links.opened, juce::StringArray({ "https://example.com/get" }));
        EXPECT_EQ(clicks, 1);
        // A click acknowledges the version, so it is no longer news, and the cache file keeps it
        // for later.
        EXPECT_FALSE(check->countsAsNews());
        const auto cache = juce::JSON::parse(config.getChildFile("update-check.json"));
        EXPECT_EQ(cache["acknowledged_version"].toString(), "1.1");
        // A critical version is also recorded in a second store under the config folder's path;
        // for an ordinary one that entry stays empty.
        EXPECT_EQ(check->criticalAcknowledgements->getVersion(config.getFullPathName()), c.critical ? "1.1" : "");

        o.refreshValues();
        // Acknowledging ends the news but does not hide the notice, which stays while the newer
        // version is known.
        EXPECT_TRUE(o.updateNotice.isVisible());
    }
}
