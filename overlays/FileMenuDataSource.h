#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What the browser lists and changes; the overlay itself never touches files.
class FileMenuDataSource
{
public:
    virtual ~FileMenuDataSource() = default;

    std::function<void()> onChange;
};
