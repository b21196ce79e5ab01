/*
 * Lets tests run the processor without a host. The harness owns a play head and a processor, feeds
 * it one block at a time and returns the MIDI it wrote, stamped with absolute sample times. Its
 * sample clock and the play head's position move on after each block, so a test changes parameters
 * or the transport between two render calls.
 */
#pragma once

#include "engine/CorvaneZeltVeskProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace zeltvesk::test
{
// A host transport the test moves by hand.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty result stands for a host that offers no position at all, which differs from one
        // that is stopped.
        if (! hasPosition)
            return {};
        PositionInfo info;
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        info.setIsPlaying(playing);
        return info;
    }

    bool hasPosition = true;
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;
};

struct MidiEvent
{
    juce::int64 time; // absolute sample
    int status;
    int note;
    int velocity;
};

// Drives a processor block by block and collects what it writes.
class ProcessorHarness
{
public:
    // The play head, rate and block size are in place before prepareToPlay, so the preparation can
    // already use them.
    explicit ProcessorHarness(double sampleRate = 48000.0, int blockSize = 512)
        : rate(sampleRate),
          block(blockSize),
          audio(2, blockSize)
    {
        processor.setPlayHead(&playHead);
        processor.setRateAndBufferSizeDetails(rate, block);
        processor.prepareToPlay(rate, block);
    }

    ~ProcessorHarness() { processor.setPlayHead(nullptr); }

    // Renders one block; a playing host transport moves on by the block's length.
    std::vector<MidiEvent> renderBlock(int numSamples = -1, const juce::MidiBuffer* incoming = nullptr)
    {
        // A negative count means the usual block size; zero is passed on as an empty block.
        const int n = numSamples < 0 ? block : numSamples;
        audio.setSize(2, n, false, false, true);
        juce::MidiBuffer midi;
        if (incoming != nullptr)
            midi = *incoming;
        // The same buffer carries the input in and the output out, so what is collected below is
        // whatever the processor leaves in it.
        processor.processBlock(audio, midi);

        std::vector<MidiEvent> out;
        for (const auto meta : midi)
        {
            const auto* d = meta.data;
            // Messages shorter than three bytes get 0 for the missing fields.
            out.push_back(
                { clock + meta.samplePosition, d[0], meta.numBytes > 1 ? d[1] : 0, meta.numBytes > 2 ? d[2] : 0 });
        }
        // Moved only after the events are stamped. Once the call returns, the block just rendered
        // began at clock minus its length.
        clock += n;
        // The position counts quarter notes: 512 samples at 120 BPM and 48000 Hz add 512 * 120 /
        // (48000 * 60), about 0.0213. A stopped transport stays where it is.
        if (playHead.playing)
            playHead.ppq += n * playHead.bpm / (rate * 60.0);
        return out;
    }

    std::vector<MidiEvent> render(int blocks)
    {
        std::vector<MidiEvent> all;
        for (int i = 0; i < blocks; ++i)
            for (const auto& e : renderBlock())
                all.push_back(e);
        return all;
    }

    void set(const juce::String& id, float plainValue)
    {
        auto* p = processor.parameters.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plainValue));
    }

    double rate;
    int block;
    juce::int64 clock = 0;
    FakePlayHead playHead;
    CorvaneZeltVeskProcessor processor;
    juce::AudioBuffer<float> audio;
};
}
