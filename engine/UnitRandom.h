#pragma once

#include <cstdint>
#include <random>

// The minimal-standard generator with its unit draw in [0, 1). The draw rejects the top of the
// generator's range so that every one of the 2^24 float steps is equally likely.
class UnitRandom
{
public:
    explicit UnitRandom(uint32_t seed = std::random_device {}())
        : generator(seed % modulus == 0 ? 1u : seed % modulus)
    {
    }

    float next()
    {
        constexpr uint32_t limit = 127u * (1u << 24) - 1u;
        uint32_t x;
        do
            x = static_cast<uint32_t>(generator()) - 1u;
        while (x > limit);
        return static_cast<float>(x / 127u) / 16777216.0f;
    }

    std::minstd_rand& engine() noexcept { return generator; }

private:
    static constexpr uint32_t modulus = 2147483647u;
    std::minstd_rand generator;
};

// Unit draw in [0, 1) from a 32-bit Mersenne Twister: the top 24 bits of one output.
inline float mersenneUnit(std::mt19937& generator) { return static_cast<float>(generator() >> 8) / 16777216.0f; }
