/*
 * Keeps one shared set of link addresses, filled from build macros on first use; setForTesting
 * overwrites it in place, so references from get() see the change.
 */
#include "overlays/LinkAddresses.h"

#include "core/bindings/update/WebPageLauncher.h"

namespace
{
LinkAddresses& current()
{
    static LinkAddresses addresses = LinkAddresses::builtIn();
    return addresses;
}
}

const LinkAddresses& LinkAddresses::get() { return current(); }

LinkAddresses LinkAddresses::builtIn()
{
    return { ZELTVESK_MANUAL_URL, ZELTVESK_FULL_EDITION_URL, ZELTVESK_PRODUCT_PAGE_URL, ZELTVESK_DOWNLOAD_URL };
}

void LinkAddresses::setForTesting(const LinkAddresses& addresses) { current() = addresses; }

void LinkAddresses::open(const juce::String& address)
{
    if (address.isNotEmpty())
        core::bindings::update::WebPageLauncher::open(address);
}

juce::String LinkAddresses::withoutScheme(const juce::String& address)
{
    // Cuts after the first "://", whatever the scheme; without one, or with nothing after it, the
    // address comes back whole.
    return address.fromFirstOccurrenceOf("://", false, false).isNotEmpty()
        ? address.fromFirstOccurrenceOf("://", false, false)
        : address;
}
