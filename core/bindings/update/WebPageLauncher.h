#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace core::bindings::update
{
// Opens web pages in the desktop's browser through xdg-open with an argument list, never through
// a shell, and only for plain http(s) addresses. Message thread only.
class WebPageLauncher
{
public:
    using Opener = std::function<bool(const juce::String& address)>;

    // http:// or https:// with a host, printable ASCII only, and none of the characters that a
    // URI may not hold unencoded (space, quotes, backquote, < > \ ^ { } |).
    static bool isAcceptableAddress(const juce::String& address);

    // False when the address is refused or the opener could not be started.
    static bool open(const juce::String& address);

    // Replaces the xdg-open launch (tests); an empty function restores it.
    static void setOpener(Opener replacement);
};
}
