/*
 * A flat record of one engine event: the kind says what happened, and plain numeric fields hold
 * the details, so posting it is a simple copy into a queue slot.
 */
#pragma once

#include <cstdint>

// One record of the audio-to-editor queue; zero-filled before its fields are set.
struct UiEvent
{
    enum Kind : uint8_t
    {
        noteScheduled = 0,
        voiceStep = 1,
        preProbability = 2,
        postProbability = 3,
        linearDrumming = 4,
        velocityResult = 5
    };

    // Holds a Kind value as a plain byte; a zero-filled record reads as noteScheduled.
    uint8_t kind = 0;
    int32_t voice = 0;
    double bpm = 0.0;
    int32_t note = 0;
    uint8_t velocity = 0;
    int32_t step = 0;
    double ppq = 0.0;
    uint8_t mapHit = 0;
    uint8_t chaosHit = 0;
    uint8_t topographicChosen = 0;
    uint8_t euclideanHit = 0;
    uint8_t euclideanChosen = 0;
    uint8_t euclideanStartStep = 0;
    uint8_t result = 0;
    int32_t chokingVoice = 0;
};
