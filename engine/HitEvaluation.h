#pragma once

#include "engine/AccentBender.h"
#include "engine/UnitRandom.h"
#include "engine/VelocityGenerator.h"

#include <cstdint>

// The probability and switch data handed to the two gates. This system has no mute or solo
// switches; callers pass them as false and the marker as 0.
struct HitGates
{
    float preProbability = 0.0f; // percent
    bool preMute = false;
    float postProbability = 0.0f; // percent
    bool postMute = false;
    bool postSolo = false;
    uint8_t marker = 0; // handed back unchanged in the decision
};

struct HitDecision
{
    enum Code : uint8_t
    {
        play = 0,
        droppedByProbability = 3,
        muted = 4,
        notSoloed = 5,
        zeroVelocity = 6,
        bentToZero = 7
    };

    uint8_t code = play;
    uint8_t velocity = 0; // valid for play
    uint8_t marker = 0;   // the gates' marker for play, else 0
};

// First gate: one draw; 0 passes, 1 fails, 2 passes but muted.
uint8_t passesProbability(const HitGates& gates, UnitRandom& random);

// Second gate, then velocity and accent: one draw for the gate, the velocity generator only for
// hits that pass it. bender may be null.
HitDecision evaluateHit(const HitGates& gates, bool anySolo, VelocityGenerator& velocity, const AccentBender* bender,
                        int sampleOffset, UnitRandom& random);
