/*
 * Turns each voice's steps, pulses and start into a table of flags and reports the sample offsets
 * at which the running sixteenth count reaches a flagged step. Setters only mark a record as
 * changed; the next generate or generateAt rebuilds the flags before reading them. Both pass
 * sixteenth changes through visitChange, whose lastStep carries over from one block to the next.
 */
#include "engine/EuclideanSequencer.h"

#include <algorithm>
#include <cmath>

void fillEuclideanPattern(uint8_t* flags, int size, uint8_t steps, uint8_t pulses)
{
    std::fill(flags, flags + size, uint8_t { 0 });
    if (pulses == 0 || steps == 0)
        return;

    const int used = std::min<int>(steps, size);
    if (pulses >= steps)
    {
        std::fill(flags, flags + used, uint8_t { 1 });
        return;
    }

    // Starting at steps - pulses brings acc to steps at once, so the first pulse lies on index 0,
    // which the rotation relies on. With 8 steps and 3 pulses acc starts at 5 and the pulses fall
    // on 0, 3 and 6.
    int acc = steps - pulses;
    for (int i = 0; i < used; ++i)
    {
        acc += pulses;
        if (acc >= steps)
        {
            flags[i] = 1;
            acc -= steps;
        }
    }
}

void rotateEuclideanPattern(uint8_t* flags, int size, uint8_t start, uint8_t steps)
{
    if (steps == 0 || start <= 1)
        return;

    const int used = std::min<int>(steps, size);
    const int e = (start - 1) % steps;
    if (e == 0 || e >= used)
        return;
    // Moves the last e flags to the front: start 3 gives e = 2, so the pulse at index 0 lands on
    // index 2.
    std::rotate(flags, flags + used - e, flags + used);
}

int EuclideanSequencer::generate(uint8_t voice, int32_t* offsets, int numSamples, double startPosition, double bpm,
                                 bool playing)
{
    if (! playing || bpm <= 0.0 || sampleRate <= 0.0 || voice > 2)
        return 0;

    auto& record = records[voice];
    if (record.changed)
        rebuildPattern(voice);

    const double beatsPerSample = bpm / (sampleRate * 60.0);
    if (startPosition < 0.0)
    {
        if (numSamples * beatsPerSample + startPosition < 0.0)
            return 0;
        startPosition = 0.0;
    }

    int count = 0;
    forEachSixteenthChange(startPosition, beatsPerSample, numSamples, [&](int j, int64_t sixteenth) {
        visitChange(record, j, sixteenth, offsets, maxHits, count);
    });
    return count;
}

int EuclideanSequencer::generateAt(uint8_t voice, const SixteenthChange* changes, int count, int32_t* offsets,
                                   int maxOffsets)
{
    if (voice > 2)
        return 0;
    auto& record = records[voice];
    if (record.changed)
        rebuildPattern(voice);

    int written = 0;
    for (int i = 0; i < count; ++i)
        visitChange(record, changes[i].sample, changes[i].sixteenth, offsets, maxOffsets, written);
    return written;
}

void EuclideanSequencer::visitChange(VoiceRecord& record, int j, int64_t sixteenth, int32_t* offsets, int maxOffsets,
                                     int& count)
{
    // The modulo needs steps above 0, which setPattern ensures with its minimum of 2.
    const auto index = static_cast<int>(sixteenth % record.steps);
    if (index == record.lastStep)
        return;
    if (record.flags[(size_t) index] == 1 && count < maxOffsets)
        offsets[count++] = j;
    // Advances for a rest too, and for a pulse dropped because offsets is full, so that step is
    // not tried again.
    record.lastStep = static_cast<uint8_t>(index);
}

void EuclideanSequencer::rebuildPattern(uint8_t voice)
{
    if (voice > 2)
        return;

    auto& record = records[voice];
    fillEuclideanPattern(record.flags.data(), patternSize, record.steps, record.pulses);
    if (record.start > 1)
        rotateEuclideanPattern(record.flags.data(), patternSize, record.start, record.steps);
    record.changed = false;
}

void EuclideanSequencer::setPattern(uint8_t voice, uint8_t steps, uint8_t pulses, uint8_t start)
{
    if (voice > 2)
        return;

    // Steps go first because they limit pulses and start: asking for 4 steps, 8 pulses and start 6
    // stores 4, 4 and 4.
    auto& record = records[voice];
    const auto newSteps = std::clamp<uint8_t>(steps, 2, patternSize);
    if (newSteps != record.steps)
    {
        record.steps = newSteps;
        record.pulses = std::min(record.pulses, newSteps);
        record.start = std::min(record.start, newSteps);
        record.changed = true;
    }

    const auto newPulses = std::min(record.steps, pulses);
    if (newPulses != record.pulses)
    {
        record.pulses = newPulses;
        record.changed = true;
    }

    const auto newStart = std::max<uint8_t>(1, std::min(start, record.steps));
    if (newStart != record.start)
    {
        record.start = newStart;
        record.changed = true;
    }
}

void EuclideanSequencer::restart(uint8_t voice)
{
    // noStep (255) equals no index, since indices stay below 32.
    if (voice <= 2)
        records[voice].lastStep = noStep;
}
