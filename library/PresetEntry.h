#pragma once

#include <juce_core/juce_core.h>

// One preset file found by a scan.
struct PresetEntry
{
    juce::String name; // file name without extension
    juce::String path; // full path
    bool isFactory = false;
    juce::String category; // empty directly in a root, else the sub-folder's name
};

// What the browser lists.
struct PresetListItem
{
    juce::String name;
    juce::String category;
    bool isFactory = false;
};
