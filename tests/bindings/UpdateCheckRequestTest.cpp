/*
 * Runs complete update checks against a local HTTP server, from the timer through the request
 * thread to the result handled on the message loop. Each test scripts the server's answer,
 * prepares the config folder if needed, creates a check and drives it with runCheck, then compares
 * the requests received, the callbacks and the two files. The cache file decides whether a request
 * is made at all, and the marker file whether it carries f=1. Both outlive a check, so tests that
 * loop over cases reset whichever file would influence the next round.
 */
#include "core/bindings/update/UpdateCheck.h"
#include "tests/LocalHttpServer.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace core::bindings::update;

using zeltvesk::test::LocalHttpServer;

namespace
{
// Holds the config folder and the server for one test. Checks are local to the test bodies and so
// are destroyed before either of them.
class UpdateCheckRequestTest : public ::testing::Test
{
protected:
    // Keeps HTTP clients that honour this variable from sending requests for the local server
    // through a proxy set in the environment.
    void SetUp() override { ::setenv("no_proxy", "127.0.0.1", 1); }

    UpdateCheckConfig makeConfig(const std::string& feed, juce::int32 wrapperType = 6) const
    {
        return { feed, "1.0", wrapperType, configFolder() };
    }

    juce::File configFolder() const { return temp.getFolder().getChildFile("Config"); }
    juce::File cacheFile() const { return configFolder().getChildFile("update-check.json"); }
    juce::File markerFile() const { return configFolder().getChildFile("install-marker.json"); }

    juce::var readJson(const juce::File& file) const { return juce::JSON::parse(file.loadFileAsString()); }

    // Fires the check's timer and serves the message loop until its request is over and the
    // posted result has been handled.
    static void runCheck(UpdateCheck& check, int timeoutMs = 20000)
    {
        // Starting the timer by hand at 1 ms replaces whatever delay a check would otherwise wait
        // for.
        check.startTimer(1);
        // The timer must have fired and started the thread before the loop below looks at
        // isThreadRunning, or the loop would end at once.
        zeltvesk::test::pumpMessages(30);
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (check.isThreadRunning() && juce::Time::getMillisecondCounter() < deadline)
            zeltvesk::test::pumpMessages(10);
        // The thread posts its result before it ends, so the message may still be waiting when the
        // loop is left.
        zeltvesk::test::pumpMessages(50);
    }

    // The address is always present, so the version alone decides what the cache means to a 1.0
    // build: "1.1" is a known update, "1.0" is none.
    void writeCache(juce::int64 lastCheckMs, const juce::String& version) const
    {
        configFolder().createDirectory();
        cacheFile().replaceWithText("{\"last_check_ms\": " + juce::String(lastCheckMs) + ", \"version\": \"" + version
                                    + "\", \"url\": \"https://example.com/get\"}");
    }

    void writeMarker(bool sent) const
    {
        configFolder().createDirectory();
        markerFile().replaceWithText(juce::String("{\"install_flag_sent\": ") + (sent ? "true" : "false") + "}");
    }

    zeltvesk::test::ScopedTempFolder temp;
    LocalHttpServer server;
};

// A plain search is enough, because the v, os and p parts of these requests don't contain "f=1".
bool hasFirstReport(const std::string& target) { return target.find("f=1") != std::string::npos; }

TEST_F(UpdateCheckRequestTest, NewerVersionIsReportedWithUrlAndCriticalAndCached)
{
    server.respondJson(R"({"version": " 1.1 ", "url": " https://example.com/get ", "critical": true})");
    UpdateCheck check(makeConfig(server.address()));
    std::vector<UpdateCheckResult> results;
    check.setOnResult([&](const UpdateCheckResult& r) { results.push_back(r); });

    runCheck(check);

    ASSERT_EQ(server.targets().size(), 1u);
    // A new config folder has no report on record, so the first request carries f=1. The success
    // then sets install_flag_sent in the marker.
    EXPECT_EQ(server.targets()[0], "/downloads/zelt-vesk.json?v=1.0&os=linux&p=standalone&f=1");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].available);
    EXPECT_EQ(results[0].version, "1.1");
    EXPECT_EQ(results[0].url, "https://example.com/get");
    EXPECT_TRUE(results[0].critical);

    const auto cache = readJson(cacheFile());
    EXPECT_EQ(cache["version"].toString(), "1.1");
    EXPECT_TRUE(static_cast<bool>(cache["critical"]));
    EXPECT_GT(static_cast<juce::int64>(cache["last_check_ms"]), 0);
    EXPECT_TRUE(static_cast<bool>(readJson(markerFile())["install_flag_sent"]));
}

TEST_F(UpdateCheckRequestTest, EqualOrOlderVersionIsNotAnUpdate)
{
    // "1" equals 1.0 because the missing part counts as 0, and "1.0.7" equals it because the third
    // part is ignored.
    for (const char* version : { "1.0", "1", "0.9", "1.0.7" })
    {
        SCOPED_TRACE(version);
        server.respondJson(std::string(R"({"version": ")") + version + R"(", "url": "https://example.com/get"})");
        // Without this the answer cached in the previous round would suppress the request in this
        // one.
        cacheFile().deleteFile();
        UpdateCheck check(makeConfig(server.address()));
        std::vector<UpdateCheckResult> results;
        check.setOnResult([&](const UpdateCheckResult& r) { results.push_back(r); });

        runCheck(check);

        ASSERT_EQ(results.size(), 1u);
        // The callback still comes for an answer without an update, and the cache is written,
        // which starts the seven days.
        EXPECT_FALSE(results[0].available);
        EXPECT_TRUE(cacheFile().existsAsFile());
    }
}

TEST_F(UpdateCheckRequestTest, CacheSkipsRequestsWithinSevenDaysUnlessAnUpdateIsKnown)
{
    const auto now = juce::Time::currentTimeMillis();
    const juce::int64 day = 86400000;
    struct Case
    {
        juce::int64 lastCheckMs;
        const char* cachedVersion;
        bool expectRequest;
    };
    const Case cases[] = {
        { now - 3 * day, "1.0", false },
        { now - 8 * day, "1.0", true },
        { now + 1 * day, "1.0", true }, // a clock set back must not silence the check
        { now - 1 * day, "1.1", true }, // a known update is asked about at every opening
        { 0, "1.0", true },
    };
    server.respondJson(R"({"version": "1.0"})");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lastCheckMs - now);
        writeCache(c.lastCheckMs, c.cachedVersion);
        // With the report marked as sent, the rounds differ in nothing but the cache.
        writeMarker(true);
        const auto before = server.targets().size();
        UpdateCheck check(makeConfig(server.address()));

        runCheck(check);

        // The server keeps its list over all rounds, so each round counts the growth.
        EXPECT_EQ(server.targets().size() - before, c.expectRequest ? 1u : 0u);
    }
}

TEST_F(UpdateCheckRequestTest, SecondCheckAfterSuccessSkipsOnlyWhenNoUpdateWasFound)
{
    // First half: one check asks and caches 1.0, and the second finds a fresh cache without an
    // update and stays quiet, leaving the total at 1.
    server.respondJson(R"({"version": "1.0"})");
    {
        UpdateCheck first(makeConfig(server.address()));
        runCheck(first);
    }
    {
        UpdateCheck second(makeConfig(server.address()));
        runCheck(second);
    }
    EXPECT_EQ(server.targets().size(), 1u);

    // Second half: 1.1 is found, and a known update is asked about each time, so two more requests
    // bring the total to 3.
    server.respondJson(R"({"version": "1.1", "url": "https://example.com/get"})");
    cacheFile().deleteFile();
    for (int i = 0; i < 2; ++i)
    {
        UpdateCheck check(makeConfig(server.address()));
        runCheck(check);
    }
    EXPECT_EQ(server.targets().size(), 3u);
}

TEST_F(UpdateCheckRequestTest, FirstReportIsSentUntilOneSucceededThenNeverAgain)
{
    // The body would be a valid update; the status 500 alone makes both attempts fail, so neither
    // info nor the sent flag may be set.
    server.respondJson(R"({"version": "1.1", "url": "https://example.com/get"})", 500);
    {
        UpdateCheck check(makeConfig(server.address()));
        runCheck(check);
        runCheck(check);
        EXPECT_FALSE(check.info.has_value());
    }
    EXPECT_FALSE(static_cast<bool>(readJson(markerFile())["install_flag_sent"]));

    // Created while the report is still pending: it must not send it again once another check
    // of this process has.
    UpdateCheck late(makeConfig(server.address()));

    server.respondJson(R"({"version": "1.1", "url": "https://example.com/get"})");
    {
        // The first run still carries f=1 and succeeds; the second must not. It does send a
        // request, because 1.1 is now a known update.
        UpdateCheck check(makeConfig(server.address()));
        runCheck(check);
        runCheck(check);
    }
    runCheck(late);
    {
        UpdateCheck check(makeConfig(server.address()));
        runCheck(check);
    }

    const auto targets = server.targets();
    // Two failed runs, two successful ones, one by the late check and one by a new check make 6.
    // The flag belongs to indexes 0, 1 and 2, that is up to and including the first success.
    ASSERT_EQ(targets.size(), 6u);
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(hasFirstReport(targets[i]), i < 3) << targets[i];
    EXPECT_TRUE(static_cast<bool>(readJson(markerFile())["install_flag_sent"]));
}

TEST_F(UpdateCheckRequestTest, OnlyOneCheckOfTheProcessCarriesTheFirstReportAtATime)
{
    // The delay keeps the first request open while the second check starts, and the 500 makes both
    // reports fail.
    server.respond([](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return LocalHttpServer::reply(500, "");
    });
    UpdateCheck a(makeConfig(server.address()));
    UpdateCheck b(makeConfig(server.address()));

    a.startTimer(1);
    // Lets a start its request and claim the report before b gets its turn.
    zeltvesk::test::pumpMessages(50);
    runCheck(b);
    while (a.isThreadRunning())
        zeltvesk::test::pumpMessages(10);
    zeltvesk::test::pumpMessages(50);

    const auto targets = server.targets();
    ASSERT_EQ(targets.size(), 2u);
    // Exactly one of the two carries the flag; which one reaches the server first is left open.
    EXPECT_NE(hasFirstReport(targets[0]), hasFirstReport(targets[1]));

    // The failed claim was given up, so the next check may claim it again.
    runCheck(b);
    ASSERT_EQ(server.targets().size(), 3u);
    EXPECT_TRUE(hasFirstReport(server.targets()[2]));
}

// After an unusable answer a check must look as if it had never asked: no callback, no info, no
// time, no cache file, and the first report still pending. Version 9.9 appears in most bodies so
// that wrongly accepting one would show up as an update.
TEST_F(UpdateCheckRequestTest, HostileAnswersChangeNothing)
{
    const std::string validBody = R"({"version": "9.9", "url": "https://example.com/get"})";
    const struct
    {
        const char* name;
        LocalHttpServer::Responder responder;
    } cases[] = {
        { "status 500", [&](const std::string&) { return LocalHttpServer::reply(500, validBody); } },
        { "status 404", [&](const std::string&) { return LocalHttpServer::reply(404, validBody); } },
        { "10 MB body",
          [](const std::string&) {
              // Valid JSON with a proper update in it, so the size is the one ground for refusal.
              return LocalHttpServer::reply(200,
                                            R"({"version": "9.9", "url": "https://example.com/get", "pad": ")"
                                                + std::string(10 * 1024 * 1024, 'a') + "\"}");
          } },
        { "deep nesting",
          [](const std::string&) {
              // Parsing this by plain recursion could exhaust the stack, so the depth has to be
              // judged before that.
              return LocalHttpServer::reply(200,
                                            R"({"version": "9.9", "url": "https://example.com/get", "x": )"
                                                + std::string(100000, '[') + std::string(100000, ']') + "}");
          } },
        { "17 levels",
          [](const std::string&) {
              // The object plus 16 brackets is one level above the limit of 16.
              return LocalHttpServer::reply(200,
                                            R"({"version": "9.9", "url": "https://example.com/get", "x": )"
                                                + std::string(16, '[') + std::string(16, ']') + "}");
          } },
        { "malformed",
          [](const std::string&) { return LocalHttpServer::reply(200, R"({"version": "9.9", "url": )"); } },
        { "array", [](const std::string&) { return LocalHttpServer::reply(200, R"([{"version": "9.9"}])"); } },
        { "no version",
          [](const std::string&) { return LocalHttpServer::reply(200, R"({"url": "https://example.com/get"})"); } },
        { "empty", [](const std::string&) { return LocalHttpServer::reply(200, ""); } },
        { "ends in a UTF-8 lead byte", [](const std::string&) { return LocalHttpServer::reply(200, "{\"a\": \xf4"); } },
        { "minus before a string",
          [](const std::string&) {
              return LocalHttpServer::reply(
                  200, R"({"version": "9.9", "url": "https://example.com/get", "n": -"299999999999999999"})");
          } },
        { "shell characters in url",
          [](const std::string&) {
              return LocalHttpServer::reply(200, R"({"version": "9.9", "url": "https://example.com/`id`|sh"})");
          } },
        { "quote in url",
          [](const std::string&) {
              return LocalHttpServer::reply(200, R"({"version": "9.9", "url": "https://example.com/\"; xterm"})");
          } },
        { "redirect to http",
          [this, validBody](const std::string& target) {
              // Comparing from position 0 tests for a prefix. If the redirect were followed, this
              // branch would deliver a valid update, and the server would count two requests where
              // one is expected.
              if (target.rfind("/good", 0) == 0)
                  return LocalHttpServer::reply(200, validBody);
              return LocalHttpServer::reply(302, "", "Location: " + server.address("/good") + "\r\n");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.respond(c.responder);
        // Removes both the cache and the marker, so every case starts as a fresh installation and
        // is sure to send a request.
        configFolder().deleteRecursively();
        const auto before = server.targets().size();
        UpdateCheck check(makeConfig(server.address()));
        int calls = 0;
        check.setOnResult([&](const UpdateCheckResult&) { ++calls; });

        runCheck(check);

        EXPECT_EQ(server.targets().size() - before, 1u);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(check.info.has_value());
        EXPECT_EQ(check.lastCheckMs, 0);
        EXPECT_FALSE(cacheFile().exists());
        EXPECT_FALSE(static_cast<bool>(readJson(markerFile())["install_flag_sent"]));
    }
}

TEST_F(UpdateCheckRequestTest, SilentServerIsGivenUpInBoundedTime)
{
    server.beSilent();
    UpdateCheck check(makeConfig(server.address()));
    int calls = 0;
    check.setOnResult([&](const UpdateCheckResult&) { ++calls; });

    const auto start = juce::Time::getMillisecondCounter();
    // Allowed 30 seconds, more than the 20 asserted below, so a check that is still hanging shows
    // up as a failure and isn't cut off unnoticed.
    runCheck(check, 30000);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_FALSE(check.isThreadRunning());
    EXPECT_LT(elapsed, 20000u);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(cacheFile().exists());
}

TEST_F(UpdateCheckRequestTest, DestroyingTheCheckDuringAHangingRequestReturnsPromptly)
{
    server.beSilent();
    auto check = std::make_unique<UpdateCheck>(makeConfig(server.address()));
    check->startTimer(1);
    // Waits up to about two seconds for the request to arrive, so that the destructor really meets
    // a thread that is waiting for an answer.
    for (int i = 0; i < 200 && server.targets().empty(); ++i)
        zeltvesk::test::pumpMessages(10);
    ASSERT_EQ(server.targets().size(), 1u);
    ASSERT_TRUE(check->isThreadRunning());

    const auto start = juce::Time::getMillisecondCounter();
    // The destructor has to end the running request itself; waiting for the network timeout could
    // exceed the three seconds.
    check.reset();
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 3000u);
    // Anything still queued for the destroyed check must be harmless when it is delivered.
    zeltvesk::test::pumpMessages(50);
}

TEST_F(UpdateCheckRequestTest, EmptyEndpointNeverConnects)
{
    UpdateCheck check(makeConfig(""));

    runCheck(check);

    EXPECT_FALSE(check.isThreadRunning());
    // Counts connections and not requests, so even opening a socket without sending anything would
    // be noticed.
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(cacheFile().exists());
}

TEST_F(UpdateCheckRequestTest, OverrideFileServesABuildWithoutEndpoint)
{
    server.respondJson(R"({"version": "1.0"})");
    configFolder().createDirectory();
    // The file lies in the config folder and must exist before the check runs; it supplies the
    // address that the empty feed lacks.
    configFolder().getChildFile("update-check-url.txt").replaceWithText(juce::String(server.address()));
    UpdateCheck check(makeConfig(""));

    runCheck(check);

    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(cacheFile().exists());
}

// The fixture's server stands for the override and feedServer for the built-in feed, so the
// request counts show which address was chosen.
TEST_F(UpdateCheckRequestTest, OverrideFileReplacesTheFeedOnlyWithAnAcceptedAddress)
{
    LocalHttpServer feedServer;
    server.respondJson(R"({"version": "1.0"})");
    feedServer.respondJson(R"({"version": "1.0"})");
    const struct
    {
        // The first line that isn't blank decides, with surrounding spaces removed. If it is
        // refused, later lines are not tried: in the second case the good address on line two goes
        // unused and the feed is asked.
        std::string overrideText;
        bool overrideUsed;
    } cases[] = {
        { "\r\n  \n  " + server.address("/override.json") + "  \r\nhttps://example.com/ignored\n", true },
        { "http://10.1.2.3/downloads/zelt-vesk.json\n" + server.address(), false },
        { "ftp://127.0.0.1/x", false },
        { "http://127.0.0.1:80@example.com/x", false },
        { std::string(5000, ' ') + server.address(), false }, // beyond the 4 KiB that are read
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overrideText.substr(0, 80));
        // Also removes the cache of the previous round, whose 1.0 answer would otherwise hold back
        // the request.
        configFolder().deleteRecursively();
        configFolder().createDirectory();
        configFolder().getChildFile("update-check-url.txt").replaceWithText(juce::String(c.overrideText));
        const auto overrideBefore = server.targets().size();
        const auto feedBefore = feedServer.targets().size();
        UpdateCheck check(makeConfig(feedServer.address()));

        runCheck(check);

        EXPECT_EQ(server.targets().size() - overrideBefore, c.overrideUsed ? 1u : 0u);
        EXPECT_EQ(feedServer.targets().size() - feedBefore, c.overrideUsed ? 0u : 1u);
        if (c.overrideUsed)
            EXPECT_EQ(server.targets().back().rfind("/override.json?v=1.0&os=linux&p=standalone", 0), 0u);
    }
}

TEST_F(UpdateCheckRequestTest, ResultArrivingAfterDestructionIsIgnored)
{
    server.respond([](const std::string&) {
        // Longer than the 30 ms of pumping below, so the answer can't be delivered before the test
        // stops serving the message loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return LocalHttpServer::reply(200, R"({"version": "1.1", "url": "https://example.com/get"})");
    });
    auto check = std::make_unique<UpdateCheck>(makeConfig(server.address()));
    int calls = 0;
    check->setOnResult([&](const UpdateCheckResult&) { ++calls; });
    check->startTimer(1);
    zeltvesk::test::pumpMessages(30);
    // Sleeping, unlike pumpMessages, leaves the message queue untouched while the thread finishes.
    while (check->isThreadRunning())
        juce::Thread::sleep(5); // the result is posted but not yet delivered

    check.reset();
    // Delivers the posted result to a check that no longer exists. The missing cache file shows
    // that saving belongs to handling the result, not to the request thread.
    zeltvesk::test::pumpMessages(50);

    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(cacheFile().exists());
}
}
