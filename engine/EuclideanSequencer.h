#pragma once

#include "engine/StepBoundaries.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Fills flags[0..size) with a Euclidean pattern of `pulses` in `steps` (1 = pulse).
void fillEuclideanPattern(uint8_t* flags, int size, uint8_t steps, uint8_t pulses);

// Rotates the first `steps` flags right so the first pulse lies on the 1-based step `start`.
void rotateEuclideanPattern(uint8_t* flags, int size, uint8_t start, uint8_t steps);

// The Euclidean source of the three voices: four steps per beat of the voice's scaled clock.
class EuclideanSequencer
{
public:
    static constexpr int patternSize = 32;
    static constexpr int maxHits = 128;
    static constexpr uint8_t noStep = 255;

    struct VoiceRecord
    {
        uint8_t steps = 16;
        uint8_t pulses = 4;
        uint8_t start = 1; // 1-based step of the first pulse
        std::array<uint8_t, patternSize> flags {};
        bool changed = true; // flags are rebuilt before the next use
        uint8_t lastStep = noStep;
    };

    // Writes the sample offsets of the block's pulses into offsets (at most 128); returns their count.
    int generate(uint8_t voice, int32_t* offsets, int numSamples, double startPosition, double bpm, bool playing);
    // The same for sixteenth changes found by the caller (forEachSixteenthChange over the
    // stretch generate would search, with playing, tempo and a negative start already handled);
    // writes at most maxOffsets.
    int generateAt(uint8_t voice, const SixteenthChange* changes, int count, int32_t* offsets, int maxOffsets);
    // Whether a visit of this sixteenth would do nothing: its step is the one evaluated last and
    // the pattern needs no rebuild.
    bool isOnStep(uint8_t voice, int64_t sixteenth) const
    {
        const auto& record = records[voice];
        return ! record.changed && record.lastStep == (int) (sixteenth % record.steps);
    }
    // The visit of a sixteenth after the record's last step, without a search for its sample:
    // -1 (and no change) when the pattern needs a rebuild or the step holds a pulse the caller
    // does not take, else whether it holds one (the caller's to handle).
    int enterStep(uint8_t voice, int64_t sixteenth, bool takesPulse)
    {
        auto& record = records[voice];
        if (record.changed)
            return -1;
        const auto index = (int) (sixteenth % record.steps);
        const bool pulse = record.flags[(std::size_t) index] == 1;
        if (pulse && ! takesPulse)
            return -1;
        record.lastStep = (uint8_t) index;
        return pulse ? 1 : 0;
    }
    void rebuildPattern(uint8_t voice);

    // Takes over the voice's parameters (steps 2..32, pulses and start within steps) and marks
    // the record changed when any of them differs.
    void setPattern(uint8_t voice, uint8_t steps, uint8_t pulses, uint8_t start);

    // After a restart the first sample evaluates its step again.
    void restart(uint8_t voice);

    void setSampleRate(double newSampleRate) noexcept { sampleRate = newSampleRate; }
    const VoiceRecord& getRecord(uint8_t voice) const { return records[voice]; }

private:
    static void visitChange(VoiceRecord& record, int j, int64_t sixteenth, int32_t* offsets, int maxOffsets,
                            int& count);

    std::array<VoiceRecord, 3> records {};
    double sampleRate = 44100.0;
};
