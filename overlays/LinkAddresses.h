#pragma once

#include <juce_core/juce_core.h>

// The web pages the overlays link to: settings of the build, replaceable in tests. An empty
// address opens nothing.
struct LinkAddresses
{
    juce::String manual;
    juce::String fullEdition;
    juce::String productPage;
    juce::String download;

    static const LinkAddresses& get();
    static LinkAddresses builtIn();
    static void setForTesting(const LinkAddresses& addresses);

    // Opens the address through the web-page launcher; nothing for an empty one.
    static void open(const juce::String& address);

    // The address as the about page shows it: without "https://" or "http://".
    static juce::String withoutScheme(const juce::String& address);
};
