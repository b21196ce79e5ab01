#pragma once

#include "engine/CorvaneZeltVeskProcessor.h"
#include "engine/params/ParameterLayout.h"

#include <optional>

namespace zeltvesk::test
{
inline void setPlainValue(CorvaneZeltVeskProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

// The heaviest load the controls allow: every voice hits on every fast step, everything
// is delayed and bent, and linear drumming resolves the three voices against each other.
inline void applyBusyScene(CorvaneZeltVeskProcessor& processor)
{
    using namespace ParameterIds;
    for (int v = 0; v < 3; ++v)
    {
        setPlainValue(processor, ParameterIds::densityIds[v], 255.0f);
        setPlainValue(processor, voice(v, chaos), 127.0f);
        setPlainValue(processor, voice(v, engineProbability), 0.5f);
        setPlainValue(processor, voice(v, euclideanSteps), 32.0f);
        setPlainValue(processor, voice(v, euclideanPulses), 32.0f);
        setPlainValue(processor, voice(v, clockRatio), 22.0f); // "x10"
        setPlainValue(processor, voice(v, humanize), 127.0f);
        setPlainValue(processor, voice(v, shift), 100.0f);
        setPlainValue(processor, voice(v, velRandomize), 50.0f);
        setPlainValue(processor, ParameterIds::linearPriorityIds[v], (float) v);
    }
    for (auto* id : ParameterIds::benderSliderIds)
        setPlainValue(processor, id, 1.0f);
    setPlainValue(processor, ParameterIds::linearGrid, 5.0f); // "MIN"
}

// Seeds the generators of the processors created while it lives.
struct ScopedProcessorSeed
{
    explicit ScopedProcessorSeed(uint32_t seed) { CorvaneZeltVeskProcessor::setSeedForTesting(seed); }
    ~ScopedProcessorSeed() { CorvaneZeltVeskProcessor::setSeedForTesting(std::nullopt); }
};
}
