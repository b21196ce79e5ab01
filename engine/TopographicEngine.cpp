/*
 * Turns transport positions into drum hits for two independent sets, hardware and zelt. Both
 * generate and generateAt hand sixteenth changes to visitChange, which skips a step already
 * evaluated and otherwise has the set's evaluate function read levels through the cache, perturb
 * them and classify them. Both sets are walked on every call, but only the one chosen by mode
 * writes hits. Each set owns its generator, cache and last step.
 */
#include "engine/TopographicEngine.h"

#include "engine/params/ChaosType.h"
#include "engine/DrumMap.h"
#include "engine/UnitRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The weights sum to 255 but the shift divides by 256, so a blend lands slightly low: two inputs
// of 255 give 65025 >> 8 = 254.
int mix(int a, int b, int w) { return (a * (255 - w) + b * w) >> 8; }

uint8_t classify(int level, int perturbed, uint8_t density, bool& hit)
{
    // With density 100 the threshold is 155: level 150 perturbed to 160 is a chaosHit, while level
    // 160 jittered down to 150 is no hit.
    const int threshold = 255 - density;
    hit = perturbed > threshold;
    if (! hit)
        return TopographicEngine::noHit;
    return level > threshold ? TopographicEngine::mapHit : TopographicEngine::chaosHit;
}
}

TopographicEngine::TopographicEngine(uint32_t seed)
{
    hardware.rng = minimalStandardSeed(seed);
    zelt.rng = minimalStandardSeed(seed ^ 0x9e3779b9u);
}

uint32_t TopographicEngine::nextRandom(uint32_t& state)
{
    state = minimalStandardStep(state);
    return state;
}

uint8_t TopographicEngine::readMapLevel(int step, int instrument, uint8_t x, uint8_t y)
{
    // The top two bits pick the cell and the low six, times 4, the weight: x = 100 gives cell 1
    // and weight 144. A cell can be 3, so the node index is read up to 4 on each axis.
    const int xc = x >> 6;
    const int yc = y >> 6;
    const int wx = (x * 4) & 255;
    const int wy = (y * 4) & 255;
    const int offset = instrument * drumMapSteps + (step & (drumMapSteps - 1));
    const auto level = [offset](int cx, int cy) {
        return (int) drumMapNodes[drumMapNodeIndex[cx][cy] * drumMapInstruments * drumMapSteps + offset];
    };
    const int near = mix(level(xc, yc), level(xc + 1, yc), wx);
    const int far = mix(level(xc, yc + 1), level(xc + 1, yc + 1), wx);
    return (uint8_t) mix(near, far, wy);
}

uint8_t TopographicEngine::cachedMapLevel(LevelCache& cache, int step, int instrument, uint8_t x, uint8_t y)
{
    if (x != cache.x || y != cache.y)
    {
        cache.x = x;
        cache.y = y;
        // A new generation outdates the stamps without clearing the arrays. Stamps start at 0 and
        // the generation at 1, so a fresh cache has no valid entries.
        ++cache.generation;
    }
    const int s = step & (drumMapSteps - 1);
    auto& stamp = cache.stamp[instrument][s];
    if (stamp != cache.generation)
    {
        cache.level[instrument][s] = readMapLevel(s, instrument, x, y);
        stamp = cache.generation;
    }
    return cache.level[instrument][s];
}

// An instrument at density 0 can never hit (its level is clamped to 255, the threshold), so
// its map read is skipped; its draw is kept.
void TopographicEngine::evaluateZelt(ZeltSet& set, int step, bool hits[3])
{
    for (int k = 0; k < 3; ++k)
    {
        if (set.density[k] == 0)
        {
            // Drawing here keeps the other instruments' jitter independent of whether this density
            // is 0.
            if (set.chaos > 0)
                nextRandom(set.rng);
            hits[k] = false;
            set.hitKind[k] = noHit;
            continue;
        }
        const int level = cachedMapLevel(set.levels, step, k, set.x, set.y);
        int jittered = level;
        if (set.chaos > 0)
        {
            const uint32_t r = nextRandom(set.rng);
            // The remainder spans 0..2 * chaos, so chaos 10 gives a jitter of -10..10.
            jittered = std::clamp(level + (int) (r % (2u * set.chaos + 1u)) - set.chaos, 0, 255);
        }
        set.hitKind[k] = classify(level, jittered, set.density[k], hits[k]);
    }
}

// Each bar starts with new perturbations.
void TopographicEngine::drawPerturbation(HardwareSet& set)
{
    // Randomness 0..3 becomes 0, which draws nothing; 100 becomes 25, and a draw of 200 then adds
    // 200 * 25 >> 8 = 19.
    const uint32_t amount = set.randomness >> 2;
    for (auto& p : set.perturbation)
        p = amount != 0 ? (uint8_t) ((((nextRandom(set.rng) >> 8) & 255u) * amount) >> 8) : 0;
}

void TopographicEngine::evaluateHardware(HardwareSet& set, int step, bool hits[3])
{
    // Drawn before the levels are compared, so step 0 already uses its own bar's values.
    if (step == 0)
        drawPerturbation(set);

    for (int k = 0; k < 3; ++k)
    {
        if (set.density[k] == 0)
        {
            hits[k] = false;
            set.hitKind[k] = noHit;
            continue;
        }
        const int level = cachedMapLevel(set.levels, step, k, set.x, set.y);
        // The perturbation only adds, so in this mode a map hit is never lost to it.
        const int boosted = std::min(level + set.perturbation[k], 255);
        set.hitKind[k] = classify(level, boosted, set.density[k], hits[k]);
    }
}

template <typename Set, typename EvaluateStep>
int TopographicEngine::run(Set& set, TopographicHit* out, int maxHits, int numSamples, double positionBeats, double bpm,
                           bool playing, EvaluateStep evaluateStep)
{
    if (! playing || bpm <= 0.0 || set.sampleRate <= 0.0)
        return 0;

    const double beatsPerSample = bpm / (set.sampleRate * 60.0);
    if (positionBeats < 0.0)
    {
        if (numSamples * beatsPerSample + positionBeats < 0.0)
            return 0;
        positionBeats = 0.0;
    }

    int written = 0;
    forEachSixteenthChange(positionBeats, beatsPerSample, numSamples, [&](int j, int64_t sixteenth) {
        visitChange(set, j, sixteenth, out, maxHits, written, evaluateStep);
    });
    return written;
}

template <typename Set, typename EvaluateStep>
void TopographicEngine::visitChange(Set& set, int j, int64_t sixteenth, TopographicHit* out, int maxHits, int& written,
                                    EvaluateStep evaluateStep)
{
    const auto step = (uint8_t) (sixteenth % drumMapSteps);
    // A change to the step already evaluated must not hit or draw again; reset puts lastStep at
    // noStep so that the next change is evaluated.
    if (step == set.lastStep)
        return;
    set.lastStep = step;

    bool hits[3] {};
    evaluateStep(set, step, hits);
    // Evaluation comes before the maxHits check, so a set with no room still updates its outcomes
    // and generator.
    for (int k = 0; k < 3; ++k)
        if (hits[k] && written < maxHits)
            out[written++] = { j, (uint8_t) k };
}

int TopographicEngine::generate(TopographicHit* out, int maxHits, int numSamples, double positionBeats, double bpm,
                                bool playing)
{
    const bool hardwareActive = mode == (uint8_t) ChaosType::Hardware;
    // The inactive set gets a null out, which is never written because its maxHits is 0.
    const int hardwareCount = run(hardware, hardwareActive ? out : nullptr, hardwareActive ? maxHits : 0, numSamples,
                                  positionBeats, bpm, playing, evaluateHardware);
    const int zeltCount = run(zelt, hardwareActive ? nullptr : out, hardwareActive ? 0 : maxHits, numSamples,
                              positionBeats, bpm, playing, evaluateZelt);
    return hardwareActive ? hardwareCount : zeltCount;
}

int TopographicEngine::generateAt(const SixteenthChange* changes, int count, TopographicHit* out, int maxHits)
{
    const bool hardwareActive = mode == (uint8_t) ChaosType::Hardware;
    int hardwareCount = 0;
    int zeltCount = 0;
    for (int i = 0; i < count; ++i)
        visitChange(hardware, changes[i].sample, changes[i].sixteenth, hardwareActive ? out : nullptr,
                    hardwareActive ? maxHits : 0, hardwareCount, evaluateHardware);
    for (int i = 0; i < count; ++i)
        visitChange(zelt, changes[i].sample, changes[i].sixteenth, hardwareActive ? nullptr : out,
                    hardwareActive ? 0 : maxHits, zeltCount, evaluateZelt);
    return hardwareActive ? hardwareCount : zeltCount;
}

// The draws a visit of a silent step makes: the bar's perturbations, and each instrument's
// jitter while there is chaos.
void TopographicEngine::drawSilent(uint8_t step)
{
    // These draws must match those of evaluateHardware and evaluateZelt in number, or the
    // generators would run on differently after silence.
    if (step == 0)
        drawPerturbation(hardware);
    if (zelt.chaos > 0)
        for (int k = 0; k < 3; ++k)
            nextRandom(zelt.rng);
}

void TopographicEngine::reset()
{
    // The generators and level caches are kept, so the random sequences carry on across a reset.
    hardware.lastStep = noStep;
    zelt.lastStep = noStep;
    std::fill(std::begin(hardware.perturbation), std::end(hardware.perturbation), 0);
}

uint8_t TopographicEngine::getHitKind(int instrument) const
{
    if (instrument < 0 || instrument > 2)
        return noHit;
    return mode == (uint8_t) ChaosType::Hardware ? hardware.hitKind[instrument] : zelt.hitKind[instrument];
}

uint8_t TopographicEngine::getLastStep() const
{
    return mode == (uint8_t) ChaosType::Hardware ? hardware.lastStep : zelt.lastStep;
}
