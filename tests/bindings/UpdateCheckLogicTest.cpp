/*
 * Checks the parts of the update check that need no server: version parsing, answer parsing,
 * request addresses, and the state kept in files and in process-wide objects. The plain tests call
 * static functions of UpdateCheck with tables of inputs. The fixture tests build UpdateCheck
 * objects on a temporary config folder, set their info directly in place of a download, and then
 * look at the result, the files written and the pages opened. Constructing a check already reads
 * the cache and creates or repairs the marker, so files must be in place before the object is
 * made.
 */
#include "core/bindings/update/UpdateCheck.h"
#include "core/bindings/update/WebPageLauncher.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace core::bindings::update;

namespace
{
// Two parts count: the digits at the start of each, after trimming. A missing or non-numeric part
// becomes 0, and a number too large for an int stops at 2147483647. So "3a.7b" gives 3 and 7, and
// " 01.2.3 " is normalised to "1.2".
TEST(UpdateCheckVersions, ParseCompareAndNormalise)
{
    const struct
    {
        const char* text;
        int major, minor;
        const char* normal;
    } cases[] = {
        { "1.0", 1, 0, "1.0" },   { " 01.2.3 ", 1, 2, "1.2" },
        { "2", 2, 0, "2.0" },     { "1.10", 1, 10, "1.10" },
        { "", 0, 0, "0.0" },      { "abc.x", 0, 0, "0.0" },
        { "3a.7b", 3, 7, "3.7" }, { "99999999999999999999.1", 2147483647, 1, "2147483647.1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that both outputs are written even for "" and "abc.x", where 0 is
        // expected.
        int major = -1, minor = -1;
        UpdateCheck::parseVersion(c.text, major, minor);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(UpdateCheck::normaliseVersion(c.text), c.normal);
    }

    // Parts compare as numbers: 10 is greater than 9, although as text "1.10" would sort before
    // "1.9".
    EXPECT_EQ(UpdateCheck::compareVersions("1.10", "1.9"), 1);
    EXPECT_EQ(UpdateCheck::compareVersions("1.9", "1.10"), -1);
    EXPECT_EQ(UpdateCheck::compareVersions("2", "2.0"), 0);
    // The third part has no say, so a release that differs only there does not count as newer.
    EXPECT_EQ(UpdateCheck::compareVersions("1.2.3", "1.2"), 0);
    EXPECT_EQ(UpdateCheck::compareVersions("2.0", "1.99"), 1);
}

TEST(UpdateCheckAnswers, ParseUpdateInfo)
{
    auto full = UpdateCheck::parseUpdateInfo(
        R"({"version": " 1.1 ", "url": " https://example.com/a ", "enabled": false, "critical": true,
            "min_version": " 1.0 ", "other": [1, 2]})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->version, "1.1");
    EXPECT_EQ(full->url, "https://example.com/a");
    EXPECT_FALSE(full->enabled);
    EXPECT_TRUE(full->critical);
    EXPECT_EQ(full->minVersion, "1.0");

    // A version given as a number is taken as text. The other fields have defaults: enabled is
    // true, critical false, and both url and min_version are empty.
    auto defaults = UpdateCheck::parseUpdateInfo(R"({"version": 2})");
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->version, "2");
    EXPECT_TRUE(defaults->url.isEmpty());
    EXPECT_TRUE(defaults->enabled);
    EXPECT_FALSE(defaults->critical);
    EXPECT_TRUE(defaults->minVersion.isEmpty());

    // The enclosing object is level 1 and the 15 brackets make 16, the deepest nesting that is
    // accepted.
    const juce::String sixteenLevels = "{\"version\": \"1.1\", \"x\": " + juce::String::repeatedString("[", 15)
        + juce::String::repeatedString("]", 15) + "}";
    EXPECT_TRUE(UpdateCheck::parseUpdateInfo(sixteenLevels).has_value());
    // Brackets inside strings are no nesting.
    EXPECT_TRUE(UpdateCheck::parseUpdateInfo("{\"version\": \"1.1\", \"x\": \"" + juce::String::repeatedString("[", 40)
                                             + "\\\"\", \"y\": \"" + juce::String::repeatedString("{", 40) + "\"}")
                    .has_value());

    // Refused are a root that is no object, a missing or blank version, text cut off before the
    // closing brace, and a string in single quotes.
    for (const char* refused :
         { "", "[]", R"([{"version": "1.1"}])", R"({"url": "https://example.com/a"})", R"({"version": "  "})",
           R"({"version": "1.1")", "not json", "\"1.1\"", R"({"version": '1.1'})" })
    {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(UpdateCheck::parseUpdateInfo(refused).has_value());
    }
    // One bracket more than above: 1 + 16 = 17 levels.
    const juce::String seventeenLevels = "{\"version\": \"1.1\", \"x\": " + juce::String::repeatedString("[", 16)
        + juce::String::repeatedString("]", 16) + "}";
    EXPECT_FALSE(UpdateCheck::parseUpdateInfo(seventeenLevels).has_value());
}

// The p parameter names the plugin format and is left out for a type without a name, such as 0 or
// 9; type 0 together with the clap flag gives "clap". The f=1 of a first report comes last.
TEST(UpdateCheckRequests, BuildRequestUrl)
{
    const struct
    {
        juce::int32 wrapperType;
        bool clap, firstReport;
        const char* query;
    } cases[] = {
        { 6, false, false, "?v=1.0&os=linux&p=standalone" },
        { 6, false, true, "?v=1.0&os=linux&p=standalone&f=1" },
        { 0, false, false, "?v=1.0&os=linux" },
        { 0, true, true, "?v=1.0&os=linux&p=clap&f=1" },
        { 1, false, false, "?v=1.0&os=linux&p=vst" },
        { 2, false, false, "?v=1.0&os=linux&p=vst3" },
        { 3, false, false, "?v=1.0&os=linux&p=au" },
        { 4, false, false, "?v=1.0&os=linux&p=auv3" },
        { 5, false, false, "?v=1.0&os=linux&p=aax" },
        { 7, false, false, "?v=1.0&os=linux&p=unity" },
        { 8, false, false, "?v=1.0&os=linux&p=lv2" },
        { 9, false, false, "?v=1.0&os=linux" },
    };
    const juce::String feed = "https://updates.example.com/downloads/zelt-vesk.json";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.query);
        // "01.0.5" must appear as v=1.0, so the address carries the normalised version and not the
        // raw one.
        UpdateCheckConfig config { feed, "01.0.5", c.wrapperType, {}, c.clap };
        EXPECT_EQ(UpdateCheck::buildRequestUrl(feed, config, c.firstReport).toString(true), feed + c.query);
    }
}

TEST(UpdateCheckRequests, AcceptableFeedAddresses)
{
    for (const char* accepted :
         { "https://updates.example.com/downloads/zelt-vesk.json", "http://127.0.0.1:8080/x.json",
           "http://127.0.0.1/x.json", "HTTPS://example.com/a?b=c" })
        EXPECT_TRUE(UpdateCheck::isAcceptableFeedUrl(accepted)) << accepted;

    for (const char* refused : { "", "http://example.com/x.json", "http://127.0.0.1.example.com/x",
                                 "http://127.0.0.1:80@example.com/x", "http://127.0.0.1:port/x", "ftp://127.0.0.1/x",
                                 "file:///etc/passwd", "https://example.com/a b", "http://localhost/x" })
        EXPECT_FALSE(UpdateCheck::isAcceptableFeedUrl(refused)) << refused;
}

// Gives each test its own config folder and leaves the feed address empty. The running version is
// 1.0, which is what every availability check below is measured against.
class UpdateCheckStateTest : public ::testing::Test
{
protected:
    // The opener is shared by the whole process, and some tests install lambdas that refer to
    // their local variables, so it must be cleared before the next test.
    void TearDown() override { WebPageLauncher::setOpener({}); }

    UpdateCheckConfig makeConfig(const juce::File& folder) const { return { {}, "1.0", 6, folder }; }
    juce::File configFolder() const { return temp.getFolder().getChildFile("Config"); }
    juce::File cacheFile() const { return configFolder().getChildFile("update-check.json"); }
    juce::File markerFile() const { return configFolder().getChildFile("install-marker.json"); }

    // Enabled, with an address and no minimum version, so "1.1" counts as available to the 1.0 of
    // makeConfig.
    static UpdateInfo makeInfo(const char* version, bool critical = false)
    {
        return { version, "https://example.com/get", true, critical, {} };
    }

    zeltvesk::test::ScopedTempFolder temp;
};

TEST_F(UpdateCheckStateTest, ResultAvailability)
{
    // An update needs a newer version, an address and the enabled flag. A min_version narrows it
    // to installations below that version: with "1.0" the running 1.0 is not offered the update,
    // with "1.1" it is.
    const struct
    {
        UpdateInfo info;
        bool available;
    } cases[] = {
        { { "1.1", "https://example.com/get", true, false, {} }, true },
        { { "1.1", "", true, false, {} }, false },
        { { "1.1", "https://example.com/get", false, false, {} }, false },
        { { "1.1", "https://example.com/get", true, false, "1.0" }, false },
        { { "1.1", "https://example.com/get", true, false, "1.1" }, true },
        { { "1.0", "https://example.com/get", true, false, {} }, false },
        { { "0.9", "https://example.com/get", true, false, {} }, false },
    };
    UpdateCheck check(makeConfig(configFolder()));
    // Without any info the result is empty and not available.
    EXPECT_FALSE(check.getResult().available);
    EXPECT_TRUE(check.getResult().version.isEmpty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.info.version + " " + c.info.url + " " + c.info.minVersion);
        check.info = c.info;
        EXPECT_EQ(check.getResult().available, c.available);
    }

    // The result shows the normalised version, so "01.1.4" comes out as "1.1".
    check.info = UpdateInfo { "01.1.4", "https://example.com/get", true, true, {} };
    const auto result = check.getResult();
    EXPECT_EQ(result.version, "1.1");
    EXPECT_EQ(result.url, "https://example.com/get");
    EXPECT_TRUE(result.critical);
}

TEST_F(UpdateCheckStateTest, CacheAndMarkerFormat)
{
    UpdateCheck check(makeConfig(configFolder()));
    ASSERT_TRUE(markerFile().existsAsFile());
    // The constructor alone has written the marker. The text is compared exactly, CRLF line ends
    // and indentation included.
    EXPECT_EQ(markerFile().loadFileAsString(), "{\r\n  \"install_flag_sent\": false\r\n}");

    // Set on the object and not passed to saveCache, which must add it to the stored fields.
    check.acknowledgedVersion = "1.1";
    ASSERT_TRUE(check.saveCache({ "1.2", "https://example.com/get", true, false, "1.0" }, 1234567890123));
    EXPECT_EQ(cacheFile().loadFileAsString(),
              "{\r\n  \"last_check_ms\": 1234567890123,\r\n  \"version\": \"1.2\",\r\n"
              "  \"url\": \"https://example.com/get\",\r\n  \"enabled\": true,\r\n  \"critical\": false,\r\n"
              "  \"min_version\": \"1.0\",\r\n  \"acknowledged_version\": \"1.1\"\r\n}");

    // A second object on the same folder takes everything back from the file in its constructor.
    UpdateCheck reread(makeConfig(configFolder()));
    ASSERT_TRUE(reread.info.has_value());
    EXPECT_EQ(reread.info->version, "1.2");
    EXPECT_EQ(reread.info->minVersion, "1.0");
    EXPECT_EQ(reread.lastCheckMs, 1234567890123);
    EXPECT_EQ(reread.acknowledgedVersion, "1.1");
}

TEST_F(UpdateCheckStateTest, UnusableFilesGiveNoInfoAndAMalformedMarkerIsRewritten)
{
    // The first four give no info: empty, cut off, not an object, without a version. The last has
    // a usable version and just a bad time.
    for (const char* cache :
         { "", "{", "[1]", R"({"url": "https://example.com/get"})", R"({"version": "1.1", "last_check_ms": "soon"})" })
    {
        SCOPED_TRACE(cache);
        configFolder().createDirectory();
        cacheFile().replaceWithText(cache);
        // Both files are written anew in each round, before the constructor reads them.
        markerFile().replaceWithText("{ not json");

        UpdateCheck check(makeConfig(configFolder()));

        if (juce::String(cache).contains("soon"))
        {
            ASSERT_TRUE(check.info.has_value()); // a bad time only means "never checked"
            EXPECT_EQ(check.lastCheckMs, 0);
        }
        else
            EXPECT_FALSE(check.info.has_value());
        EXPECT_FALSE(static_cast<bool>(juce::JSON::parse(markerFile().loadFileAsString())["install_flag_sent"]));
    }
}

TEST_F(UpdateCheckStateTest, AcknowledgingANormalUpdate)
{
    std::vector<juce::String> opened;
    // Records the address in place of opening a browser; returning true reports that the page was
    // opened.
    WebPageLauncher::setOpener([&](const juce::String& address) {
        opened.push_back(address);
        return true;
    });
    UpdateCheck check(makeConfig(configFolder()));
    check.info = makeInfo("1.1");
    // A recognisable time: acknowledging rewrites the cache and must carry this value over, since
    // no new check took place.
    check.lastCheckMs = 42;
    EXPECT_TRUE(check.countsAsNews());

    check.acknowledgeNotice();

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.com/get");
    EXPECT_EQ(check.acknowledgedVersion, "1.1");
    EXPECT_FALSE(check.countsAsNews());
    const auto cache = juce::JSON::parse(cacheFile().loadFileAsString());
    EXPECT_EQ(cache["acknowledged_version"].toString(), "1.1");
    EXPECT_EQ(static_cast<juce::int64>(cache["last_check_ms"]), 42);

    // The acknowledgement belongs to version 1.1, so a later version is news again.
    check.info = makeInfo("1.2");
    EXPECT_TRUE(check.countsAsNews());
}

// Two checks share a config folder and a third uses another. Acknowledging in the first must
// silence the second without a restart and leave the third alone, because acknowledgements are
// kept per folder.
TEST_F(UpdateCheckStateTest, AcknowledgingACriticalUpdateReachesEveryCheckOfTheProcess)
{
    WebPageLauncher::setOpener([](const juce::String&) { return true; });
    UpdateCheck first(makeConfig(configFolder()));
    UpdateCheck second(makeConfig(configFolder()));
    UpdateCheck elsewhere(makeConfig(temp.getFolder().getChildFile("OtherConfig")));
    for (auto* check : { &first, &second, &elsewhere })
        check->info = makeInfo("1.1", true);
    int secondCalls = 0;
    second.setOnResult([&](const UpdateCheckResult& r) {
        // Acknowledging changes whether the update is news, not whether it is available.
        ++secondCalls;
        EXPECT_TRUE(r.available);
    });
    ASSERT_EQ(first.criticalAcknowledgements, second.criticalAcknowledgements);

    first.acknowledgeNotice();
    // Serves the message loop so that the notification can reach the second check's callback.
    zeltvesk::test::pumpMessages(50);

    EXPECT_EQ(secondCalls, 1);
    EXPECT_FALSE(first.countsAsNews());
    EXPECT_FALSE(second.countsAsNews());
    EXPECT_TRUE(elsewhere.countsAsNews());

    first.info = second.info = makeInfo("1.2", true);
    EXPECT_TRUE(second.countsAsNews());
}

TEST_F(UpdateCheckStateTest, UnsafeUrlIsNeverOpened)
{
    int opened = 0;
    WebPageLauncher::setOpener([&](const juce::String&) {
        ++opened;
        return true;
    });
    UpdateCheck check(makeConfig(configFolder()));
    // The version and the enabled flag would allow the notice; the characters in the address are
    // what must keep the opener from being called.
    check.info = UpdateInfo { "1.1", "https://example.com/$(id)|sh", true, false, {} };

    check.acknowledgeNotice();

    EXPECT_EQ(opened, 0);
}

TEST(UpdateCheckShared, ProcessWideObjectsLiveWhileAChecksHoldsThem)
{
    auto first = CriticalAcknowledgements::getShared();
    EXPECT_EQ(CriticalAcknowledgements::getShared(), first);
    first->setVersion("/a", "1.1");
    EXPECT_EQ(CriticalAcknowledgements::getShared()->getVersion("/a"), "1.1");
    EXPECT_TRUE(first->getVersion("/b").isEmpty());
    // Drops the last holder. The next getShared makes a new object, so the version stored for "/a"
    // is gone.
    first.reset();
    EXPECT_TRUE(CriticalAcknowledgements::getShared()->getVersion("/a").isEmpty());

    // A claim is exclusive per key: "/a" can't be taken twice, "/b" is independent, and release
    // makes "/a" available again, also through another handle to the same guard.
    auto guard = InstallFlagGuard::getShared();
    EXPECT_TRUE(guard->tryClaim("/a"));
    EXPECT_FALSE(InstallFlagGuard::getShared()->tryClaim("/a"));
    EXPECT_TRUE(guard->tryClaim("/b"));
    guard->release("/a");
    EXPECT_TRUE(InstallFlagGuard::getShared()->tryClaim("/a"));
}
}
