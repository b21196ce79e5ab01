#include "engine/CorvaneZeltVeskProcessor.h"

#include "editor/PluginEditor.h"

CorvaneZeltVeskProcessor::CorvaneZeltVeskProcessor()
    : AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
}

CorvaneZeltVeskProcessor::~CorvaneZeltVeskProcessor() = default;

void CorvaneZeltVeskProcessor::prepareToPlay(double, int) {}

void CorvaneZeltVeskProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    midi.clear();
}

bool CorvaneZeltVeskProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* CorvaneZeltVeskProcessor::createEditor()
{
    return new CorvaneZeltVeskEditor(*this);
}

void CorvaneZeltVeskProcessor::getStateInformation(juce::MemoryBlock&) {}

void CorvaneZeltVeskProcessor::setStateInformation(const void*, int) {}
