#include "core/bindings/update/WebPageLauncher.h"

namespace core::bindings::update
{
namespace
{
WebPageLauncher::Opener& replacementOpener()
{
    static WebPageLauncher::Opener opener;
    return opener;
}

bool launchXdgOpen(const juce::String& address)
{
    // Finished launchers are reaped here, so none lingers as a zombie.
    static juce::OwnedArray<juce::ChildProcess> launched;
    for (int i = launched.size(); --i >= 0;)
        if (! launched.getUnchecked(i)->isRunning())
            launched.remove(i);

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start(juce::StringArray { "xdg-open", address }, 0))
        return false;

    launched.add(process.release());
    return true;
}
}

bool WebPageLauncher::isAcceptableAddress(const juce::String& address)
{
    juce::String rest;
    if (address.startsWithIgnoreCase("https://"))
        rest = address.substring(8);
    else if (address.startsWithIgnoreCase("http://"))
        rest = address.substring(7);
    else
        return false;

    if (rest.isEmpty() || rest[0] == '/')
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c >= 0x7f)
            return false;
        if (juce::String("\"'`<>\\^{}|").containsChar(c))
            return false;
    }
    return true;
}

bool WebPageLauncher::open(const juce::String& address)
{
    if (! isAcceptableAddress(address))
        return false;

    if (auto& opener = replacementOpener())
        return opener(address);

    return launchXdgOpen(address);
}

void WebPageLauncher::setOpener(Opener replacement) { replacementOpener() = std::move(replacement); }
}
