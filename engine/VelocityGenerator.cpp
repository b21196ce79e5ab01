/*
 * Produces a voice's velocity by mixing the set value with a random one in proportion to the
 * randomize percentage.
 */
#include "engine/VelocityGenerator.h"

#include "engine/UnitRandom.h"

#include <algorithm>

void VelocityGenerator::setValue(int newValue) noexcept
{
    // The mask comes first, so 200 becomes 127 but 256 wraps to 0.
    value = std::min<uint8_t>(static_cast<uint8_t>(newValue & 0xFF), 127);
}

void VelocityGenerator::setRandomize(float percent) noexcept { randomizePercent = std::clamp(percent, 0.0f, 100.0f); }

int VelocityGenerator::next()
{
    const float r = randomizePercent;
    float result = value;
    if (r > 0.0f)
    {
        const float random = range * mersenneUnit(generator);
        // At 25 percent, value 100 and a random 60 give 15 + 75 = 90.
        result = random * (r / 100.0f) + value * (1.0f - r / 100.0f);
    }
    return static_cast<int>(std::clamp(result, 0.0f, 127.0f));
}
