#pragma once

#include <juce_core/juce_core.h>

// One theme of the processor's theme list.
struct ThemeEntry
{
    juce::String name; // the file name without extension; "Dark" and "Light" for the built-ins
    juce::String path; // full path of the theme file; empty for the built-ins
    bool isBuiltIn = false;
    bool isFactory = false; // found in Themes/Factory
};
