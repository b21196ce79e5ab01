#pragma once

#include "engine/DrumMap.h"
#include "engine/StepBoundaries.h"
#include "engine/TopographicHit.h"

#include <cstdint>

// The map-driven pattern source of a voice: mixes the four drum-map nodes around (x, y) and
// turns each step's level into a hit when it exceeds 255 - density. Both chaos modes run over
// every block so that switching modes finds the other one's steps and generator in step.
class TopographicEngine
{
public:
    // hitKind values
    static constexpr uint8_t noHit = 0;
    static constexpr uint8_t mapHit = 1;   // the map level alone exceeds the threshold
    static constexpr uint8_t chaosHit = 2; // only the perturbation or jitter lifts it over
    static constexpr uint8_t noStep = 255;

    // Map levels read at the set's current (x, y); a move invalidates them all at once.
    struct LevelCache
    {
        uint8_t x = 0;
        uint8_t y = 0;
        uint32_t generation = 1;
        uint32_t stamp[3][drumMapSteps] {};
        uint8_t level[3][drumMapSteps] {};
    };

    struct HardwareSet
    {
        uint8_t x = 128;
        uint8_t y = 128;
        uint8_t density[3] { 0, 0, 0 };
        uint8_t randomness = 0; // 0..254
        double sampleRate = 44100.0;
        uint8_t lastStep = noStep;
        uint8_t hitKind[3] { 0, 0, 0 };
        uint8_t perturbation[3] { 0, 0, 0 };
        uint32_t rng = 1;
        LevelCache levels;
    };

    struct ZeltSet
    {
        uint8_t x = 128;
        uint8_t y = 128;
        uint8_t density[3] { 0, 0, 0 };
        uint8_t chaos = 0; // 0..254
        double sampleRate = 44100.0;
        uint8_t lastStep = noStep;
        uint8_t hitKind[3] { 0, 0, 0 };
        uint32_t rng = 1;
        LevelCache levels;
    };

    explicit TopographicEngine(uint32_t seed);

    HardwareSet hardware;
    uint8_t mode = 0; // ChaosType: 0 Zelt, 1 Hardware
    ZeltSet zelt;

    // Writes the active mode's hits into out (at most maxHits) and returns their count.
    int generate(TopographicHit* out, int maxHits, int numSamples, double positionBeats, double bpm, bool playing);
    // The same for sixteenth changes found by the caller (forEachSixteenthChange over the
    // stretch generate would search, with playing, tempo and a negative start already handled),
    // so that several sources share one search.
    int generateAt(const SixteenthChange* changes, int count, TopographicHit* out, int maxHits);
    // Whether both modes have evaluated this sixteenth's step already, so a visit does nothing.
    bool isOnStep(int64_t sixteenth) const
    {
        const auto step = (uint8_t) (sixteenth % drumMapSteps);
        return hardware.lastStep == step && zelt.lastStep == step;
    }
    // Whether no step of either mode can hit: every density is 0.
    bool isSilent() const
    {
        return (hardware.density[0] | hardware.density[1] | hardware.density[2] | zelt.density[0] | zelt.density[1]
                | zelt.density[2])
            == 0;
    }
    // For a silent engine on the sixteenth before this one: both modes evaluate its step, with
    // the draws and outcomes of a visit, without reading the map.
    void visitSilent(int64_t sixteenth)
    {
        const auto step = (uint8_t) (sixteenth % drumMapSteps);
        hardware.lastStep = zelt.lastStep = step;
        if (step == 0 || zelt.chaos > 0)
            drawSilent(step);
        for (int k = 0; k < 3; ++k)
            hardware.hitKind[k] = zelt.hitKind[k] = noHit;
    }
    void reset();

    // The active mode's outcome for an instrument at its last evaluated step, and that step.
    uint8_t getHitKind(int instrument) const;
    uint8_t getLastStep() const;

    static uint8_t readMapLevel(int step, int instrument, uint8_t x, uint8_t y);

    // One step of the minimal-standard generator (multiplier 48271, modulus 2^31 - 1).
    static uint32_t nextRandom(uint32_t& state);

private:
    template <typename Set, typename EvaluateStep>
    static int run(Set& set, TopographicHit* out, int maxHits, int numSamples, double positionBeats, double bpm,
                   bool playing, EvaluateStep evaluateStep);
    template <typename Set, typename EvaluateStep>
    static void visitChange(Set& set, int j, int64_t sixteenth, TopographicHit* out, int maxHits, int& written,
                            EvaluateStep evaluateStep);

    static uint8_t cachedMapLevel(LevelCache& cache, int step, int instrument, uint8_t x, uint8_t y);
    static void evaluateZelt(ZeltSet& set, int step, bool hits[3]);
    static void evaluateHardware(HardwareSet& set, int step, bool hits[3]);
    static void drawPerturbation(HardwareSet& set);
    void drawSilent(uint8_t step);
};
