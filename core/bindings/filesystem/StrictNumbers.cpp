/*
 * Turns text into a double or an int only when the whole trimmed text is a plain decimal number.
 * Each parser first checks the shape by hand, then lets from_chars convert and catch values out of
 * range. The caller's value is written as the last step, so it keeps its old content on failure.
 */
#include "core/bindings/filesystem/StrictNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace core::bindings::filesystem
{
namespace
{
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Shape check first: from_chars alone would accept "nan", "inf" and hexadecimal forms.
bool isDecimalNumber(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;

    size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-"
    // fail.
    if (digits == 0)
        return false;

    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == s.size();
}

// from_chars accepts a leading minus but no plus, so one plus is dropped before converting.
std::string withoutPlus(const juce::String& text)
{
    std::string s = text.trim().toStdString();
    if (! s.empty() && s[0] == '+')
        s.erase(0, 1);
    return s;
}
}

bool parseStrictDouble(const juce::String& text, double& value)
{
    const std::string trimmed = text.trim().toStdString();
    if (! isDecimalNumber(trimmed))
        return false;

    const std::string s = withoutPlus(text);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (error != std::errc() || end != s.data() + s.size() || ! std::isfinite(parsed))
        return false;

    value = parsed;
    return true;
}

bool parseStrictInt(const juce::String& text, int& value)
{
    const std::string s = withoutPlus(text);
    // Dropping the plus turns "+-5" into "-5", so the original text is checked again here to
    // refuse the double sign. A lone "-" fails because nothing follows the sign.
    const size_t first = (! s.empty() && s[0] == '-') ? 1 : 0;
    if (s.size() == first || (first == 1 && text.trim().startsWithChar('+')))
        return false;
    for (size_t i = first; i < s.size(); ++i)
        if (! isDigit(s[i]))
            return false;

    int parsed = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (error != std::errc() || end != s.data() + s.size())
        return false;

    value = parsed;
    return true;
}
}
