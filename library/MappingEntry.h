#pragma once

#include <juce_core/juce_core.h>

// One kit-mapping file found by a scan. No factory flag: a category starting "[Factory]" is factory
// content.
struct MappingEntry
{
    juce::String name;     // file name without extension
    juce::String path;     // full path
    juce::String category; // "", "Folder" or "Folder/Sub"
};

// What the browser lists.
struct MappingListItem
{
    juce::String name;
    juce::String category;
};
