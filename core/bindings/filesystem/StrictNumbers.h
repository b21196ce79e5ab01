#pragma once

#include <juce_core/juce_core.h>

namespace core::bindings::filesystem
{
// The whole text, trimmed, must be a finite decimal number ("1", "-0.5", "2.5e3"); "nan", "inf",
// "" and "1x" are refused and leave value as it was.
bool parseStrictDouble(const juce::String& text, double& value);

// The whole text, trimmed, must be an optionally signed integer that fits in an int.
bool parseStrictInt(const juce::String& text, int& value);
}
