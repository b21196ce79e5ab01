#pragma once

#include <cstdint>
#include <random>

// A voice's velocity: the set value, blended with a random 0..127 value by randomizePercent.
class VelocityGenerator
{
public:
    explicit VelocityGenerator(uint32_t seed = std::random_device {}())
        : generator(seed)
    {
    }

    void setValue(int newValue) noexcept;      // low 8 bits, limited to 127
    void setRandomize(float percent) noexcept; // clamped to 0..100
    int next();                                // 0..127; draws only while randomize is above 0

    uint8_t getValue() const noexcept { return value; }
    float getRandomize() const noexcept { return randomizePercent; }

private:
    static constexpr float range = 127.0f;

    uint8_t value = 100;
    float randomizePercent = 0.0f;
    std::mt19937 generator;
};
