#pragma once

#include "editor/widgets/PriorityLEDButton.h"
#include "library/ColorScheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

// Three rows (BD, SN, HH) of three priority LEDs; exactly the LED of each voice's linear
// drumming priority is lit. Pressing or dragging paints priorities, a double-click sets a column.
class LinearDrummingMatrix : public juce::Component
{
public:
    // Lies above the LEDs and takes every mouse event of the matrix.
    class PriorityMatrixOverlay : public juce::Component
    {
    public:
        PriorityMatrixOverlay();
        ~PriorityMatrixOverlay() override;

        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;

        std::function<void(int, int)> onCellSelected;
        std::function<void(int)> onColumnDoubleClicked;
        int rows = 0, columns = 0;
        int cellWidth = 0, cellHeight = 0;
        int lastRow = -1, lastColumn = -1;
    };

    // `onPrioritiesPushed` runs after every write of the three parameters, so the engine
    // re-reads them.
    LinearDrummingMatrix(juce::AudioProcessorValueTreeState& parameterTree, std::function<void()> onPrioritiesPushed);
    ~LinearDrummingMatrix() override;

    void refreshFromParameters();
    void syncLeds();
    void pushPrioritiesToParameters();

    // Row v takes the colour of voice v.
    void setVoiceColours(const ColorScheme& scheme);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::AudioProcessorValueTreeState* parameterTree;
    std::function<void()> onPrioritiesPushed;
    std::array<std::array<std::unique_ptr<PriorityLEDButton>, 3>, 3> leds;
    std::array<int, 3> priorities { 0, 0, 0 };
    std::array<juce::RangedAudioParameter*, 3> priorityParameters {};
    std::unique_ptr<PriorityMatrixOverlay> overlay;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LinearDrummingMatrix)
};
