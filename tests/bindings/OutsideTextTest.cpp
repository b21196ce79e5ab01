#include "core/bindings/filesystem/OutsideText.h"

#include <gtest/gtest.h>

#include <string>

using namespace core::bindings::filesystem;

TEST(OutsideText, Utf8IsCheckedStrictly)
{
    const std::pair<std::string, bool> cases[] = {
        { "plain", true },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa5\x81", true },
        { "Bossa \xe0 la carte", false }, // Latin-1: a lead byte followed by ASCII
        { "ends in a lead byte \xf4", false },
        { "\xc3", false },
        { "\x80", false },             // a lone continuation byte
        { "\xc0\xaf", false },         // overlong '/'
        { "\xe0\x80\xaf", false },     // overlong '/'
        { "\xed\xa0\x80", false },     // a surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", false },
        { "\xff", false },
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(isValidUtf8(bytes.data(), bytes.size()), valid) << bytes;
}

TEST(OutsideText, ByteOrderMarkIsDroppedAndRefusalsAreLogged)
{
    struct Logger : juce::Logger
    {
        void logMessage(const juce::String& message) override { lines.add(message); }
        juce::StringArray lines;
    } logger;
    juce::Logger::setCurrentLogger(&logger);

    juce::String text;
    EXPECT_TRUE(decodeOutsideText("\xef\xbb\xbf<a/>", 7, "bom", text));
    EXPECT_EQ(text, "<a/>");
    EXPECT_FALSE(decodeOutsideText("\xff\xfe<\0a\0", 6, "utf-16.json", text));

    juce::Logger::setCurrentLogger(nullptr);
    EXPECT_EQ(logger.lines, juce::StringArray("Refused utf-16.json: not valid UTF-8"));
}
