/*
 * Forwards the output calls to midiOutput, which keeps the device's state, and stores the channel
 * in the voices. The forwarding members do not test midiOutput for null, so it has to exist before
 * the first of them is called or the watcher's timer starts.
 */
#include "engine/CorvaneZeltVeskProcessor.h"

// The standalone output's face: the device the program sends to and the channel of every voice.

void CorvaneZeltVeskProcessor::OutputDeviceWatcher::timerCallback() { processor->midiOutput->watcherTimerCallback(); }

juce::String CorvaneZeltVeskProcessor::getMidiOutputDisplayName() const
{
    return midiOutput->getMidiOutputDisplayName();
}

juce::MidiDeviceInfo CorvaneZeltVeskProcessor::findMidiOutputDevice(const juce::MidiDeviceInfo& wanted)
{
    return StandaloneMidiOutput::findMidiOutputDevice(wanted);
}

void CorvaneZeltVeskProcessor::setMidiOutputDevice(const juce::MidiDeviceInfo& info)
{
    midiOutput->setMidiOutputDevice(info);
}

void CorvaneZeltVeskProcessor::releaseRetiredMidiOutput() { midiOutput->releaseRetiredMidiOutput(); }

int CorvaneZeltVeskProcessor::getMidiOutputMode() const noexcept { return midiOutput->getOutputMode(); }

juce::String CorvaneZeltVeskProcessor::getMidiOutputDeviceName() const { return midiOutput->getDeviceName(); }

juce::String CorvaneZeltVeskProcessor::getMidiOutputDeviceIdentifier() const
{
    return midiOutput->getDeviceIdentifier();
}

bool CorvaneZeltVeskProcessor::isMidiOutputDeviceUnavailable() const noexcept
{
    return midiOutput->isDeviceUnavailable();
}

void CorvaneZeltVeskProcessor::setMidiOutputChannel(int channel)
{
    // Callers count channels from 1 to 16, the voices from 0 to 15: 10 is stored as 9, while 0 or
    // -5 is raised to 1 and stored as 0, and 99 ends up as 15.
    const int index = juce::jlimit(1, 16, channel) - 1;
    for (auto& v : voices)
        v.channelIndex.store(index);
}
