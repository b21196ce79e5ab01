#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

// The dots and ripples over the XY pad: mouse feedback and one dot per played note, on the
// voice's lane at its step in the pattern. Fixed rings, so a burst overwrites the oldest. Its
// timer runs only while something is drawn.
class XYPadAnimation : public juce::Component, public juce::Timer
{
public:
    struct Dot
    {
        float x = 0.0f, y = 0.0f, alpha = 0.0f, age = 0.0f;
        float holdTicks = 15.0f, fadeTicks = 15.0f, size = 12.5f;
        juce::Colour colour;
        bool active = false;
    };

    struct Ripple
    {
        float x = 0.0f, y = 0.0f, radius = 0.0f, maxRadius = 100.0f;
        float speed = 1.5f, alpha = 0.0f, fadePerTick = 0.01f;
        juce::Colour colour;
        bool active = false;
    };

    static constexpr int numDots = 24;
    static constexpr int numRipples = 48;

    explicit XYPadAnimation(juce::AudioProcessorValueTreeState& parameterTree);
    ~XYPadAnimation() override;

    void spawnRipples(float x, float y);
    void addNote(int voice, int velocity, double ppq);
    juce::Colour getVoiceColour(int voice) const;

    // The lane fraction 0..1 of a note at `ppq` for the voice's current blend and step count.
    float getStepFraction(int voice, double ppq) const;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    juce::AudioProcessorValueTreeState* parameterTree;
    std::array<Dot, numDots> dots;
    int nextDot = 0;
    std::array<Ripple, numRipples> ripples;
    int nextRipple = 0;
    float baseRadius = 12.5f;
    bool enabled = true;

private:
    bool canSpawn() const;
    void animate();
    static juce::Rectangle<float> dotExtent(const Dot& dot);
    static juce::Rectangle<float> rippleExtent(const Ripple& ripple);
    void paintRipplesAndDots(juce::Graphics& g);
    Ripple& takeRipple();

    // Cached so a burst of notes reads the values without looking ids up.
    std::array<std::atomic<float>*, 3> blendValues {};
    std::array<std::atomic<float>*, 3> stepValues {};
    juce::Image layer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XYPadAnimation)
};
