/*
 * Brings the transport fields up to date once per block, from the internal clock if it is in use,
 * else from the host. Start and stop edges go through setPlaying, which raises the restart flags
 * and publishes the running state. Values the host does not supply keep those of earlier blocks.
 */
#include "engine/TransportState.h"

#include "engine/InternalClock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
bool tempoApproximatelyEqual(double a, double b)
{
    // Equal infinities count as equal here, while NaN equals nothing.
    if (! (std::isfinite(a) && std::isfinite(b)))
        return a == b;
    const double diff = std::abs(a - b);
    return diff < std::numeric_limits<double>::min()
        || diff <= std::numeric_limits<double>::epsilon() * std::max(std::abs(a), std::abs(b));
}
}

void TransportState::restartAll() { std::fill(std::begin(restart), std::end(restart), true); }

void TransportState::setPlaying(bool isPlaying)
{
    if (isPlaying && ! previousPlaying)
    {
        restartAll();
        playingShared.store(true, std::memory_order_relaxed);
    }
    if (! isPlaying && previousPlaying)
    {
        stopped = true;
        restartAll();
        playingShared.store(false, std::memory_order_relaxed);
    }
    previousPlaying = isPlaying;
    playing = isPlaying;
}

void TransportState::update(juce::AudioPlayHead* playHead, int numSamples)
{
    previousBlockLength = blockLength;
    blockLength = numSamples;
    // Cleared before setPlaying can raise it, so a stop shows for one block.
    stopped = false;

    if (useInternalClock.load() && clock != nullptr)
    {
        clock->advance(numSamples);
        const auto position = clock->getPosition();
        setPlaying(position.playing);
        bpm = position.bpm;
        ppq = position.ppq;
        return;
    }

    if (playHead == nullptr)
    {
        // Without a play head the voices run freely; setting the state directly raises no restart
        // flags.
        playing = true;
        playingShared.store(true, std::memory_order_relaxed);
        return;
    }

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    // A host tempo or position that is not finite counts as missing: it would reach the sources'
    // step arithmetic and the window lengths.
    if (const auto hostBpm = position->getBpm();
        hostBpm.hasValue() && std::isfinite(*hostBpm) && ! tempoApproximatelyEqual(*hostBpm, bpm))
        bpm = *hostBpm;

    setPlaying(position->getIsPlaying());

    if (const auto hostPpq = position->getPpqPosition(); hostPpq.hasValue() && std::isfinite(*hostPpq))
    {
        // A ppq of 0 counts as no earlier position. At 120 bpm and 48 kHz a 512-sample block from
        // ppq 4 predicts 4.0213, so 4.03 passes and 5 restarts the voices.
        if (playing && ppq != 0.0 && previousBlockLength != 0)
        {
            const double expected = ppq + previousBlockLength * bpm / (sampleRate * 60.0);
            if (std::abs(*hostPpq - expected) > jumpThresholdBeats)
                restartAll();
        }
        ppq = *hostPpq;
    }
}
