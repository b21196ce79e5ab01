#pragma once

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

class InternalClock;

// The block's tempo, position and running state, read once per block from the host's play head
// or the internal clock. Starts, stops and host position jumps raise the per-voice restart flags,
// which the voice step clears once it has restarted the voice.
class TransportState
{
public:
    // A host position further than this from where the previous block predicted counts as a jump.
    static constexpr double jumpThresholdBeats = 1.0 / 32.0;

    double bpm = 120.0;
    double ppq = 0.0;
    int32_t blockLength = 0;
    bool playing = false;
    double sampleRate = 44100.0;
    bool previousPlaying = false;
    bool stopped = false;
    bool restart[3] { false, false, false };
    std::atomic<bool> useInternalClock { false }; // written by a state restore on the message thread
    InternalClock* clock = nullptr;

    void setPlaying(bool isPlaying);
    // Any thread: the running state as of the last start or stop.
    bool isPlayingShared() const noexcept { return playingShared.load(std::memory_order_relaxed); }

    // The transport step of one block; playHead may be null (no host play head).
    void update(juce::AudioPlayHead* playHead, int numSamples);

private:
    void restartAll();

    // The length of the block whose ppq is held, so a jump is judged against where that block
    // ended rather than against the current block's length.
    int32_t previousBlockLength = 0;
    // Written only when the state changes, so a block that keeps it pays nothing.
    std::atomic<bool> playingShared { false };
};
