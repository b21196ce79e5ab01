#pragma once

#include "editor/widgets/ScrollableDisplay.h"

// A clock-ratio index shown by its label.
class ScrollableClockDisplay : public ScrollableParameterDisplay
{
public:
    ScrollableClockDisplay();
    ~ScrollableClockDisplay() override;

    void paint(juce::Graphics& g) override;
};
