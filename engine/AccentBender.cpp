#include "engine/AccentBender.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Truncation without the library call: values this large are whole already, and NaN passes.
template <typename Float>
Float truncated(Float x) noexcept
{
    constexpr Float whole = Float(1) / std::numeric_limits<Float>::epsilon();
    return std::abs(x) < whole ? (Float) (int64_t) x : x;
}
}

void AccentBender::setSlider(int index, float weight) noexcept
{
    if (index >= 0 && index < numSliders)
        weights[(size_t) index] = std::clamp(weight, -1.0f, 1.0f);
}

void AccentBender::setTransport(double ppq, double bpm, double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // fmod's remainder: it is representable, so the subtraction is exact. A zero may lose its
    // sign, which the phase never shows, since every offset is nonzero.
    barPhase = static_cast<float>((ppq - 4.0 * truncated(ppq * 0.25)) * 0.25);
    phaseStep = static_cast<float>(bpm / 60.0 * 0.25 / sampleRate);
}

int AccentBender::apply(uint8_t velocity, int sampleOffset) const noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;

    const float turns = barPhase + static_cast<float>(sampleOffset) * phaseStep;
    const float phase = turns - truncated(turns);

    float sum = 0.0f;
    float weightTotal = 0.0f;
    for (size_t i = 0; i < (size_t) numSliders; ++i)
    {
        sum += -weights[i] * std::sin((phase - offsets[i]) * (twoPi / periods[i]));
        weightTotal += std::abs(weights[i]);
    }
    if (weightTotal > 0.001f)
        sum = sum / (weightTotal + 1.0f);

    const float result = static_cast<float>(velocity) * (1.0f + std::tanh(1.5f * sum));
    return static_cast<int>(std::clamp(result, 0.0f, 127.0f));
}
