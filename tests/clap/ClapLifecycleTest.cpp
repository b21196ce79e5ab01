/*
 * Checks what the plug-in leaves behind after each stage of its life: threads once the entry is
 * deinitialised, timers and file descriptors once an instance is destroyed. The tests open the
 * library and pair init with deinit by hand, and keep instances in inner scopes so that they are
 * gone before deinit runs. The host options decide which way of running the message loop is
 * exercised.
 */
#include "tests/clap/ClapInstance.h"

namespace zeltvesk::clap::test
{
namespace
{
// A fatal assertion here leaves this helper but not the calling test; an instance still active is
// then deactivated by its destructor.
void playBriefly(ClapInstance& instance, ClapTestHost& host)
{
    ASSERT_TRUE(instance.activate(44100.0, 512));
    EventList in, out;
    in.add(makeParamValue(hostIdFor("density_bd"), 200.0));
    for (int b = 0; b < 20; ++b)
    {
        // At 120 BPM a second holds two beats, so block 1 starts at 1024 / 44100, about 0.023
        // beats.
        const auto transport = makeTransport(b * 512 * 2.0 / 44100.0, 120.0, true);
        ASSERT_EQ(instance.process(512, &transport, in, out), CLAP_PROCESS_CONTINUE);
        // The list is reused, so without this the density change would be sent again with every
        // block.
        in.clear();
    }
    host.pump(instance.get(), 30);
    instance.deactivate();
}

TEST(ClapLifecycleTest, TenInstancesInARowAndTwoEntryCyclesLeaveNoThreadBehind)
{
    // Taken before the library is opened, so a thread started by loading it counts as a leftover
    // too.
    const auto baseline = countThreads();
    ClapLibrary library;
    ASSERT_TRUE(library.open(pluginPath()));

    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(library.entry()->init(pluginPath().c_str()));
        for (int i = 0; i < 10; ++i)
        {
            // Declared before the instance and thus destroyed after it: the plug-in still calls
            // the host while it is being destroyed.
            ClapTestHost host;
            ClapInstance instance(library, host);
            ASSERT_TRUE(instance.initialised());
            playBriefly(instance, host);
        }
        library.entry()->deinit();
        EXPECT_EQ(settledThreadCount(baseline), baseline) << "a thread outlived deinit";
    }

    // After the two entry cycles on one handle, a full close and reopen checks that the plug-in
    // can start again.
    library.close();
    ASSERT_TRUE(library.open(pluginPath()));
    ASSERT_TRUE(library.entry()->init(pluginPath().c_str()));
    {
        ClapTestHost host;
        ClapInstance instance(library, host);
        EXPECT_TRUE(instance.initialised());
    }
    library.entry()->deinit();
    library.close();
    EXPECT_EQ(settledThreadCount(baseline), baseline);
}

TEST(ClapLifecycleTest, HostWithoutLoopSupportGetsADedicatedMessageThreadUntilDeinit)
{
    const auto baseline = countThreads();
    ClapLibrary library;
    ASSERT_TRUE(library.open(pluginPath()));
    ASSERT_TRUE(library.entry()->init(pluginPath().c_str()));

    ClapTestHost::Options options;
    options.timerSupport = false;
    options.fdSupport = false;
    {
        ClapTestHost first(options), second(options);
        ClapInstance a(library, first);
        ClapInstance b(library, second);
        ASSERT_TRUE(a.initialised());
        ASSERT_TRUE(b.initialised());
        // With neither timers nor descriptors on offer, the plug-in needs a thread of its own
        // while both instances live.
        EXPECT_GT(countThreads(), baseline);
        playBriefly(a, first);
        playBriefly(b, second);
        EXPECT_TRUE(first.timers.empty());
    }

    library.entry()->deinit();
    EXPECT_EQ(settledThreadCount(baseline), baseline);
    library.close();
}

TEST(ClapLifecycleTest, HostFdSupportCarriesTheLoop)
{
    ClapLibrary library;
    ASSERT_TRUE(library.open(pluginPath()));
    ASSERT_TRUE(library.entry()->init(pluginPath().c_str()));

    ClapTestHost::Options options;
    options.timerSupport = false;
    options.fdSupport = true;
    // The host outlives the inner scope so that its descriptor set can be inspected after the
    // instance is destroyed.
    ClapTestHost host(options);
    {
        ClapInstance instance(library, host);
        ASSERT_TRUE(instance.initialised());
        EXPECT_FALSE(host.fds.empty()) << "JUCE's message queue was not handed to the host";
        playBriefly(instance, host);
    }
    EXPECT_TRUE(host.fds.empty()) << "descriptors left registered after destroy";

    library.entry()->deinit();
    library.close();
}

TEST(ClapLifecycleTest, TimersAreRegisteredOnInitAndRemovedOnDestroy)
{
    ClapLibrary library;
    ASSERT_TRUE(library.open(pluginPath()));
    ASSERT_TRUE(library.entry()->init(pluginPath().c_str()));

    ClapTestHost host;
    {
        ClapInstance instance(library, host);
        ASSERT_TRUE(instance.initialised());
        ASSERT_EQ(host.timers.size(), 1u);
        // The period is in milliseconds; 33 or less means about 30 calls a second or more.
        EXPECT_LE(host.timers.begin()->second, 33u);
    }
    EXPECT_TRUE(host.timers.empty());

    library.entry()->deinit();
    library.close();
}
}
}
