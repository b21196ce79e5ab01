#pragma once

#include "editor/widgets/ScrollableDisplay.h"

// A plain integer; the attachment gives the slider its range.
class ScrollableNumberDisplay : public ScrollableParameterDisplay
{
public:
    ScrollableNumberDisplay();
    ~ScrollableNumberDisplay() override;

    void paint(juce::Graphics& g) override;
};
