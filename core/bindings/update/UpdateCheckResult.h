#pragma once

#include <juce_core/juce_core.h>

namespace core::bindings::update
{
// What the settings notice and the settings button's badge show.
struct UpdateCheckResult
{
    bool available = false;
    juce::String version; // major.minor
    juce::String url;
    bool critical = false;
};
}
