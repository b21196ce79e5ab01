/*
 * Converts the CLAP transport of a block into the position JUCE processors ask for.
 * ClapPlugin::process() sets the transport before the processor runs and clears it afterwards,
 * since the pointer belongs to the host's block.
 */
#include "platform/clap/ClapPlayHead.h"

#include <cmath>

namespace zeltvesk::clap
{
namespace
{
// CLAP times are fixed-point integers: 6 * CLAP_BEATTIME_FACTOR gives 6.0 beats.
double beats(clap_beattime value) { return static_cast<double>(value) / static_cast<double>(CLAP_BEATTIME_FACTOR); }
double seconds(clap_sectime value) { return static_cast<double>(value) / static_cast<double>(CLAP_SECTIME_FACTOR); }

using PositionInfo = juce::AudioPlayHead::PositionInfo;
using TimeSignature = juce::AudioPlayHead::TimeSignature;
using LoopPoints = juce::AudioPlayHead::LoopPoints;

PositionInfo toPositionInfo(const clap_event_transport_t& t, double rate)
{
    PositionInfo info;

    // Fields whose flag is missing stay unset, so the processor can tell "unknown" from zero.
    if ((t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
        info.setBpm(t.tempo);

    if ((t.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        info.setTimeSignature(TimeSignature { t.tsig_num, t.tsig_denom });

    if ((t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        info.setPpqPosition(beats(t.song_pos_beats));
        info.setPpqPositionOfLastBarStart(beats(t.bar_start));
        info.setBarCount(t.bar_number);
        // Loop points are passed on even while looping is off; setIsLooping() below says whether
        // they apply.
        info.setLoopPoints(LoopPoints { beats(t.loop_start_beats), beats(t.loop_end_beats) });
    }

    if ((t.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const auto time = seconds(t.song_pos_seconds);
        info.setTimeInSeconds(time);
        // At 48000 Hz, 1.5 seconds becomes sample 72000.
        info.setTimeInSamples(static_cast<int64_t>(std::llround(time * rate)));
    }

    info.setIsPlaying((t.flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording((t.flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping((t.flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
    return info;
}
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (transport == nullptr)
        return {};

    return toPositionInfo(*transport, sampleRate);
}
}
