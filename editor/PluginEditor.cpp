/*
 * Opens the editor as a resizable panel of 1050 by 467 pixels and fills it with one opaque colour.
 */
#include "editor/PluginEditor.h"

#include "engine/CorvaneZeltVeskProcessor.h"

CorvaneZeltVeskEditor::CorvaneZeltVeskEditor(CorvaneZeltVeskProcessor& p)
    : AudioProcessorEditor(p)
{
    setResizable(true, true);
    setSize(1050, 467);
}

CorvaneZeltVeskEditor::~CorvaneZeltVeskEditor() = default;

void CorvaneZeltVeskEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1e1e1e));
}
