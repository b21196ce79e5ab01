#pragma once

#include "platform/clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zeltvesk::clap
{
// The host transport of the block being processed, seen by the processor as its play head.
// A block without a transport gives no position.
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    void setSampleRate(double rate) noexcept { sampleRate = rate; }
    void setTransport(const clap_event_transport_t* blockTransport) noexcept { transport = blockTransport; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    const clap_event_transport_t* transport = nullptr;
    double sampleRate = 44100.0;
};
}
