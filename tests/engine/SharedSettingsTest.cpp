/*
 * Tests settings shared between threads whose change callbacks must run on the message thread. A
 * theme applied there reports at once, while calls from another thread and settings refreshes are
 * posted and wait until messages are pumped. The tests themselves run on the message thread, so
 * they can check the state before and after delivery.
 */
#include "engine/SharedSettings.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
std::unique_ptr<SharedSettings> makeSettings()
{
    auto settings = std::make_unique<SharedSettings>();
    settings->themeList = { { "Dark", {}, true, false }, { "Light", {}, true, false } };
    return settings;
}

void onOtherThread(std::function<void()> work)
{
    // Joining before returning means the work is done and its callbacks are queued when the test
    // goes on.
    std::thread thread(std::move(work));
    thread.join();
}
}

TEST(SharedSettings, ApplyThemeTakesTheNameLoadsItsColoursAndReportsAtOnceOnTheMessageThread)
{
    auto settings = makeSettings();
    juce::StringArray reported;
    settings->onThemeChanged = [&](const juce::String& name) { reported.add(name); };

    settings->applyTheme("Light");
    EXPECT_EQ(settings->themeName, "Light");
    EXPECT_TRUE(settings->colourScheme == ColorScheme::getLightScheme());
    EXPECT_EQ(reported, juce::StringArray { "Light" });

    // A name missing from the list is still stored and reported, but the colours fall back to the
    // dark scheme.
    settings->applyTheme("No Such Theme");
    EXPECT_EQ(settings->themeName, "No Such Theme");
    EXPECT_TRUE(settings->colourScheme == ColorScheme::getDarkScheme());
    EXPECT_EQ(reported.size(), 2);
}

TEST(SharedSettings, CallbacksRaisedOnAnotherThreadRunOnTheMessageThread)
{
    auto settings = makeSettings();
    int themeCalls = 0, beatCalls = 0;
    // Starts as true so that the delivered false can be told from no delivery.
    bool beatValue = true;
    settings->onThemeChanged = [&](const juce::String&) {
        EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
        ++themeCalls;
    };
    settings->onBeatMonitorChanged = [&](bool on) {
        EXPECT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
        beatValue = on;
        ++beatCalls;
    };

    onOtherThread([&] {
        settings->applyTheme("Light");
        settings->notifyBeatMonitorChanged(false);
    });
    // The other thread has finished, yet nothing may run until this thread handles its messages.
    EXPECT_EQ(themeCalls + beatCalls, 0);
    EXPECT_TRUE(settings->colourScheme == ColorScheme::getLightScheme()); // the colours are taken at once

    zeltvesk::test::pumpMessages(30);
    EXPECT_EQ(themeCalls, 1);
    EXPECT_EQ(beatCalls, 1);
    EXPECT_FALSE(beatValue);
}

TEST(SharedSettings, SettingsRefreshIsAlwaysPosted)
{
    auto settings = makeSettings();
    int refreshes = 0;
    settings->onSettingsRefresh = [&] { ++refreshes; };
    settings->notifySettingsRefresh();
    onOtherThread([&] { settings->notifySettingsRefresh(); });
    // The first call came from the message thread and still had to wait, unlike applyTheme there.
    EXPECT_EQ(refreshes, 0);
    zeltvesk::test::pumpMessages(30);
    // Two requests give two calls; they are not merged.
    EXPECT_EQ(refreshes, 2);
}

TEST(SharedSettings, NothingRunsForSettingsDestroyedBeforeDelivery)
{
    int calls = 0;
    {
        // The settings die at the end of this block with two messages still queued. Their delivery
        // must notice that and not touch the destroyed object, while calls lives on to record a
        // mistake.
        auto settings = makeSettings();
        settings->onSettingsRefresh = [&] { ++calls; };
        settings->onThemeChanged = [&](const juce::String&) { ++calls; };
        settings->notifySettingsRefresh();
        onOtherThread([&] { settings->applyTheme("Light"); });
    }
    zeltvesk::test::pumpMessages(30);
    EXPECT_EQ(calls, 0);
}
