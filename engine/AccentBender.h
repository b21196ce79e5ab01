#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Bends velocities by where a hit falls in the 4-beat bar, with one weight per note value
// (1n, 2n, 4n, 4nt, 8n): a positive weight accents the starts of its note value, a negative one
// softens them.
class AccentBender
{
public:
    static constexpr int numSliders = 5;

    void setSlider(int index, float weight) noexcept; // index 0..4; weight clamped to -1..1
    void setTransport(double ppq, double bpm, double sampleRate) noexcept;
    int apply(uint8_t velocity, int sampleOffset) const noexcept; // 0..127

    float getWeight(int index) const noexcept { return weights[(size_t) index]; }

private:
    // Periods in bars, and a quarter of each as the phase offset that turns sin into cos
    // (0.0417 stands for 1/24).
    static constexpr std::array<float, numSliders> periods { 1.0f, 0.5f, 0.25f, 1.0f / 6.0f, 0.125f };
    static constexpr std::array<float, numSliders> offsets { 0.25f, 0.125f, 0.0625f, 0.0417f, 0.03125f };

    std::array<float, numSliders> weights {};
    double sampleRate = 44100.0;
    float barPhase = 0.0f;
    float phaseStep = 0.0f;
};
