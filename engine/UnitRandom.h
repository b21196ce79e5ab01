#pragma once

#include <cstdint>
#include <random>

constexpr uint32_t minimalStandardModulus = 2147483647u; // 2^31 - 1

// A seed as the minimal-standard generator takes it: modulo its modulus, with 0 (a fixed point) as 1.
constexpr uint32_t minimalStandardSeed(uint32_t seed)
{
    const uint32_t s = seed % minimalStandardModulus;
    return s == 0 ? 1u : s;
}

// One step of the minimal-standard generator, x * 48271 mod (2^31 - 1), without a division:
// 2^31 is 1 modulo 2^31 - 1, so the product's high bits fold onto its low ones, and for a state
// below 2^31 the sum stays below twice the modulus.
constexpr uint32_t minimalStandardStep(uint32_t state)
{
    const uint64_t product = (uint64_t) state * 48271u;
    const auto folded = (uint32_t) ((product & minimalStandardModulus) + (product >> 31));
    return folded >= minimalStandardModulus ? folded - minimalStandardModulus : folded;
}

// The minimal-standard generator with its unit draw in [0, 1). The draw rejects the top of the
// generator's range so that every one of the 2^24 float steps is equally likely.
class UnitRandom
{
public:
    explicit UnitRandom(uint32_t seed = std::random_device {}())
        : state(minimalStandardSeed(seed))
    {
    }

    float next()
    {
        constexpr uint32_t limit = 127u * (1u << 24) - 1u;
        uint32_t x;
        do
            x = (state = minimalStandardStep(state)) - 1u;
        while (x > limit);
        return static_cast<float>(x / 127u) / 16777216.0f;
    }

private:
    uint32_t state;
};

// Unit draw in [0, 1) from a 32-bit Mersenne Twister: the top 24 bits of one output.
inline float mersenneUnit(std::mt19937& generator) { return static_cast<float>(generator() >> 8) / 16777216.0f; }
