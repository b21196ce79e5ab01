#pragma once

#include <cstdint>
#include <random>

// One step of the minimal-standard generator, x * 48271 mod (2^31 - 1), without a division:
// 2^31 is 1 modulo 2^31 - 1, so the product's high bits fold onto its low ones, and for a state
// below 2^31 the sum stays below twice the modulus.
constexpr uint32_t minimalStandardStep(uint32_t state)
{
    constexpr uint32_t modulus = 2147483647u;
    const uint64_t product = (uint64_t) state * 48271u;
    const auto folded = (uint32_t) ((product & modulus) + (product >> 31));
    return folded >= modulus ? folded - modulus : folded;
}

// The minimal-standard generator with its unit draw in [0, 1). The draw rejects the top of the
// generator's range so that every one of the 2^24 float steps is equally likely.
class UnitRandom
{
public:
    explicit UnitRandom(uint32_t seed = std::random_device {}())
        : state(seed % modulus == 0 ? 1u : seed % modulus)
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
    static constexpr uint32_t modulus = 2147483647u;
    uint32_t state;
};

// Unit draw in [0, 1) from a 32-bit Mersenne Twister: the top 24 bits of one output.
inline float mersenneUnit(std::mt19937& generator) { return static_cast<float>(generator() >> 8) / 16777216.0f; }
