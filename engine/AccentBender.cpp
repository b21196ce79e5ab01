#include "engine/AccentBender.h"

#include <algorithm>
#include <cmath>

void AccentBender::setSlider(int index, float weight) noexcept
{
    if (index >= 0 && index < numSliders)
        weights[(size_t) index] = std::clamp(weight, -1.0f, 1.0f);
}

void AccentBender::setTransport(double ppq, double bpm, double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    barPhase = static_cast<float>(std::fmod(ppq, 4.0) * 0.25);
    phaseStep = static_cast<float>(bpm / 60.0 * 0.25 / sampleRate);
}

int AccentBender::apply(uint8_t velocity, int sampleOffset) const noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;

    const float phase = std::fmod(barPhase + static_cast<float>(sampleOffset) * phaseStep, 1.0f);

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
