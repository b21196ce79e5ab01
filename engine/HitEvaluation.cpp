/*
 * Decides what becomes of a hit by drawing against a percentage, then checking mute and solo, and
 * last generating and bending its velocity; the first check that fails names the result.
 */
#include "engine/HitEvaluation.h"

uint8_t passesProbability(const HitGates& gates, UnitRandom& random)
{
    const float u = random.next();
    if (gates.preProbability > u * 100.0f)
        return gates.preMute ? 2 : 0;
    return 1;
}

HitDecision evaluateHit(const HitGates& gates, bool anySolo, VelocityGenerator& velocity, const AccentBender* bender,
                        int sampleOffset, UnitRandom& random)
{
    const float u = random.next();
    // The negated comparison also drops a NaN probability. A probability of 50 passes a draw of
    // 0.3, since 50 > 30.
    if (! (gates.postProbability > u * 100.0f))
        return { HitDecision::droppedByProbability, 0, 0 };
    if (gates.postMute)
        return { HitDecision::muted, 0, 0 };
    if (anySolo && ! gates.postSolo)
        return { HitDecision::notSoloed, 0, 0 };

    int v = velocity.next();
    if (v == 0)
        return { HitDecision::zeroVelocity, 0, 0 };

    if (bender != nullptr)
    {
        v = bender->apply(static_cast<uint8_t>(v), sampleOffset);
        if (v == 0)
            return { HitDecision::bentToZero, 0, 0 };
    }

    return { HitDecision::play, static_cast<uint8_t>(v), gates.marker };
}
