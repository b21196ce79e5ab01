/*
 * Feeds addresses to the launcher with a recording opener in place of the real one, so no browser
 * starts and each accepted address can be compared with what was handed over.
 */
#include "core/bindings/update/WebPageLauncher.h"

#include <gtest/gtest.h>

#include <vector>

using core::bindings::update::WebPageLauncher;

namespace
{
class WebPageLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The opener is shared by the whole process and this one captures the fixture, so TearDown
        // must take it out before the fixture is destroyed.
        WebPageLauncher::setOpener([this](const juce::String& address) {
            opened.push_back(address);
            return true;
        });
    }
    void TearDown() override { WebPageLauncher::setOpener({}); }

    std::vector<juce::String> opened;
};

TEST_F(WebPageLauncherTest, OpensOnlyPlainWebAddresses)
{
    const struct
    {
        const char* address;
        bool accepted;
    } cases[] = {
        { "https://example.com/downloads?a=1&b=2#top", true },
        { "http://example.com/", true },
        { "HTTPS://example.com/%20x;y=$z", true },
        { "", false },
        { "https://", false },
        { "https:///etc/passwd", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com/", false },
        { "-https://example.com/", false },
        { "example.com", false },
        { "https://example.com/a b", false },
        { "https://example.com/\"x", false },
        { "https://example.com/'x", false },
        { "https://example.com/`id`", false },
        { "https://example.com/x|sh", false },
        { "https://example.com/<x>", false },
        { "https://example.com/a\\b", false },
        { "https://example.com/{x}", false },
        { "https://example.com/a\nb", false },
        { "https://example.com/\t", false },
        { "https://example.com/\x7f", false },
        { "https://ex\xc3\xa4mple.com/", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        // Decodes the bytes as UTF-8, so \xc3\xa4 is tested as one letter and not as two
        // characters.
        const auto address = juce::String::fromUTF8(c.address);
        opened.clear();
        EXPECT_EQ(WebPageLauncher::isAcceptableAddress(address), c.accepted);
        EXPECT_EQ(WebPageLauncher::open(address), c.accepted);
        EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u);
        if (c.accepted)
            EXPECT_EQ(opened[0], address); // handed over unchanged, as one argument
    }
}

TEST_F(WebPageLauncherTest, ReportsAFailedLaunch)
{
    // The address is acceptable, so the false can only come from the opener.
    WebPageLauncher::setOpener([](const juce::String&) { return false; });
    EXPECT_FALSE(WebPageLauncher::open("https://example.com/"));
}
}
