#pragma once

#include "editor/widgets/ScrollableDisplay.h"

#include <functional>

// The standalone's internal tempo; it commits without host gestures.
class ScrollableBPMDisplay : public ScrollableDisplay
{
public:
    ScrollableBPMDisplay();
    ~ScrollableBPMDisplay() override;

    void paint(juce::Graphics& g) override;

    // Called after every change of the value, truncated.
    std::function<void(int)> onValueChanged;
    juce::Justification justification { juce::Justification::centred };
    float textInset = 0.0f;
};
