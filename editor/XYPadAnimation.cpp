/*
 * Animates fading dots and growing rings in two fixed ring buffers. Notes and presses fill slots
 * and start the timer; each tick ages the active slots and repaints their extents, and `paint`
 * draws whatever is still active through an offscreen layer. The slots and their indices are plain
 * data shared with the timer, so notes and presses must be delivered on the message thread.
 * Spawning does not repaint by itself: a new item first shows after the next tick.
 */
#include "editor/XYPadAnimation.h"

#include "engine/params/ParameterIds.h"
#include "library/ThemeColourIds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int frameIntervalMs = 16;
// Indexed by voice, so the order must match the voice numbers used for the parameters.
constexpr int voiceColourIds[3] { ThemeColourIds::bdColourId, ThemeColourIds::snColourId, ThemeColourIds::hhColourId };

juce::Colour withAlphaClamped(juce::Colour colour, float alpha)
{
    return colour.withAlpha(juce::jlimit(0.0f, 1.0f, alpha));
}

std::atomic<float>* rawValue(juce::AudioProcessorValueTreeState& tree, int voice, const char* stem)
{
    return tree.getRawParameterValue(ParameterIds::voice(voice, stem));
}

// The sixteenth-note index; far out or non-finite positions count as step 0.
int64_t sixteenthIndex(double ppq)
{
    // Rounds to the nearest sixteenth, so a note slightly early still lands on its step: 0.99
    // gives 3.96 and index 4. The limit of 9.0e18 lies below the largest int64_t, which keeps
    // llround in range.
    const double sixteenths = 4.0 * ppq;
    if (! std::isfinite(sixteenths) || std::abs(sixteenths) >= 9.0e18)
        return 0;
    return (int64_t) std::llround(sixteenths);
}

// The % operator keeps the sign of k, so -1 % 16 is -1; adding n gives 15. This keeps positions
// before zero on the lane. n must be above zero.
int64_t positiveRemainder(int64_t k, int64_t n)
{
    const int64_t r = k % n;
    return r < 0 ? r + n : r;
}
}

XYPadAnimation::XYPadAnimation(juce::AudioProcessorValueTreeState& tree)
    : parameterTree(&tree)
{
    for (int v = 0; v < 3; ++v)
    {
        blendValues[(size_t) v] = rawValue(tree, v, ParameterIds::engineProbability);
        stepValues[(size_t) v] = rawValue(tree, v, ParameterIds::euclideanSteps);
    }
    setOpaque(false);
    // Presses pass through to whatever lies beneath the animation.
    setInterceptsMouseClicks(false, false);
}

XYPadAnimation::~XYPadAnimation() { stopTimer(); }

// A restart would put the next frame off again, so a quick run of presses must not restart it.
void XYPadAnimation::animate()
{
    if (! isTimerRunning())
        startTimer(frameIntervalMs);
}

// Blocks new items only; those already running play out when `enabled` turns false.
bool XYPadAnimation::canSpawn() const { return enabled && getWidth() > 0 && getHeight() > 0; }

// Hands out the next slot even if it is still active and does not reset it, so the caller must set
// every field.
XYPadAnimation::Ripple& XYPadAnimation::takeRipple()
{
    auto& ripple = ripples[(size_t) nextRipple];
    nextRipple = (nextRipple + 1) % numRipples;
    return ripple;
}

void XYPadAnimation::spawnRipples(float x, float y)
{
    if (! canSpawn())
        return;

    // The shorter side limits growth: a 300 by 200 pad gives 70. With the default base radius the
    // outermost ring starts at 19.75, grows by 2 a tick and ends on tick 26, before its fade is
    // over.
    const float maxRadius = (float) juce::jmin(getWidth(), getHeight()) * 0.35f;
    const auto accent = getLookAndFeel().findColour(ThemeColourIds::accentColourId);
    for (int i = 0; i < 3; ++i)
    {
        auto& r = takeRipple();
        r.x = x;
        r.y = y;
        r.radius = baseRadius * 0.3f + 8.0f * (float) i;
        r.maxRadius = maxRadius;
        r.speed = 2.0f;
        r.alpha = 0.5f - 0.12f * (float) i;
        // Each ring fades by its own share, so all three would run out after about 45 ticks
        // despite different starting strengths.
        r.fadePerTick = r.alpha / 45.0f;
        r.colour = accent;
        r.active = true;
    }
    animate();
}

float XYPadAnimation::getStepFraction(int voice, double ppq) const
{
    const int64_t k = sixteenthIndex(ppq);
    const auto* blend = blendValues[(size_t) voice];
    const auto* steps = stepValues[(size_t) voice];
    // With the blend above zero the lane spans the voice's own step count, otherwise sixteen
    // steps. For 8 steps, index 7 gives 1 and index 8 wraps to 0; on sixteen steps, index 4 gives
    // 4/15. A count of one or less would divide by zero or worse, so it takes the middle.
    if (blend != nullptr && blend->load() > 0.0f && steps != nullptr)
    {
        const int n = (int) steps->load();
        if (n > 1)
            return (float) positiveRemainder(k, n) / (float) (n - 1);
        return 0.5f;
    }
    return (float) positiveRemainder(k, 16) / 15.0f;
}

void XYPadAnimation::addNote(int voice, int velocity, double ppq)
{
    if (! canSpawn() || voice < 0 || voice > 2)
        return;

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float f = getStepFraction(voice, ppq);
    // Keeps 8 percent free at both sides: at width 400 the fractions 0, 0.5 and 1 land at 32, 200
    // and 368. The voices sit at a quarter, half and three quarters of the height.
    const float x = 0.08f * w + (w - 0.16f * w) * f;
    const float y = (float) (voice + 1) * h * 0.25f;
    const float vel = (float) velocity / 127.0f;
    const auto colour = getVoiceColour(voice);

    auto& dot = dots[(size_t) nextDot];
    nextDot = (nextDot + 1) % numDots;
    dot.x = x;
    dot.y = y;
    dot.alpha = 1.0f;
    dot.age = 0.0f;
    // Full strength for ticks 1 to 3, then 2/3 and 1/3, and gone on tick 6.
    dot.holdTicks = 3.0f;
    dot.fadeTicks = 3.0f;
    dot.size = baseRadius * 0.5f;
    // Darkens the dot against its rings; a channel of 200 becomes 142, and the alpha is kept.
    const auto darker = [](juce::uint8 c) { return (juce::uint8)((float) c * 0.71428573f); };
    dot.colour =
        juce::Colour(darker(colour.getRed()), darker(colour.getGreen()), darker(colour.getBlue()), colour.getAlpha());
    dot.active = true;

    for (int i = 0; i < 3; ++i)
    {
        auto& r = takeRipple();
        r.x = x;
        r.y = y;
        r.radius = baseRadius * 0.3f + 8.0f * (float) i;
        // Velocity widens, speeds up and strengthens the rings. The radius limit runs from 15
        // percent of the shorter side at velocity 0 to 50 percent at 127.
        r.maxRadius = (0.7f * vel + 0.3f) * juce::jmin(w, h) * 0.5f;
        r.speed = 2.0f + vel;
        r.alpha = (0.5f - 0.12f * (float) i) * (0.4f * vel + 0.6f);
        r.fadePerTick = r.alpha / 45.0f;
        r.colour = colour;
        r.active = true;
    }
    animate();
}

juce::Colour XYPadAnimation::getVoiceColour(int voice) const
{
    return getLookAndFeel().findColour(voiceColourIds[juce::jlimit(0, 2, voice)]);
}

// Only what moves is repainted: each item's extent as it was and as it is now (a ripple only
// grows). With nothing left to draw the timer stops until the next note or press.
void XYPadAnimation::timerCallback()
{
    juce::Rectangle<float> dirty;
    for (auto& dot : dots)
    {
        if (! dot.active)
            continue;
        // Taken before ageing, so a dot that expires on this tick is still repainted and its
        // pixels disappear.
        dirty = dirty.getUnion(dotExtent(dot));
        dot.age += 1.0f;
        if (dot.age <= dot.holdTicks)
        {
            dot.alpha = 1.0f;
        }
        else
        {
            dot.alpha = 1.0f - (dot.age - dot.holdTicks) / dot.fadeTicks;
            if (dot.alpha <= 0.0f)
                dot.active = false;
        }
    }
    for (auto& r : ripples)
    {
        if (! r.active)
            continue;
        // Growing first makes the new extent cover the old one, so a single rectangle both erases
        // and draws the ring.
        r.radius += r.speed;
        dirty = dirty.getUnion(rippleExtent(r));
        r.alpha -= r.fadePerTick;
        if (r.alpha <= 0.0f || r.radius >= r.maxRadius)
            r.active = false;
    }
    // An item that ends on this tick still adds its extent, so the timer stops one tick later,
    // after the erasing repaint was requested.
    if (dirty.isEmpty())
        stopTimer();
    else
        repaint(dirty.getSmallestIntegerContainer());
}

// Must cover the glow radius used in paintRipplesAndDots, plus a pixel for soft edges; a smaller
// box would leave traces behind.
juce::Rectangle<float> XYPadAnimation::dotExtent(const Dot& dot)
{
    const float glow = 2.5f * dot.size + 1.0f;
    return { dot.x - glow, dot.y - glow, 2.0f * glow, 2.0f * glow };
}

juce::Rectangle<float> XYPadAnimation::rippleExtent(const Ripple& r)
{
    // The outer ring's radius plus half its stroke, and a pixel for antialiasing.
    const float q = juce::jmax(r.radius + 2.5f, 2.5f - r.radius) + 2.25f;
    return { r.x - q, r.y - q, 2.0f * q, 2.0f * q };
}

void XYPadAnimation::paint(juce::Graphics& g)
{
    const auto active = [](const auto& item) { return item.active; };
    if (std::none_of(ripples.begin(), ripples.end(), active) && std::none_of(dots.begin(), dots.end(), active))
        return;

    // Drawn into a layer under a plain rectangle clip, then laid through the rounded corners:
    // JUCE 7 copies overlapping memory (EdgeTable::intersectWithEdgeTableLine) when a large
    // stroked ring is clipped to a path.
    // Only the area being repainted is drawn again; the rest of the layer is not shown.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The layer holds physical pixels to stay sharp on scaled displays: 200 units at scale 1.5
    // make 300 pixels. The transform uses the rounded sizes, so the component fills the layer
    // exactly.
    const int width = juce::jmax(1, juce::roundToInt((float) getWidth() * scale));
    const int height = juce::jmax(1, juce::roundToInt((float) getHeight() * scale));
    const auto toLayer = juce::AffineTransform::scale((float) width / (float) juce::jmax(1, getWidth()),
                                                      (float) height / (float) juce::jmax(1, getHeight()));
    const auto area = g.getClipBounds();
    // A new size needs a new, blank image. Otherwise only the repainted area is wiped, one pixel
    // wider to cover rounding and cut to the image bounds.
    if (layer.getWidth() != width || layer.getHeight() != height)
        layer = juce::Image(juce::Image::ARGB, width, height, true);
    else
        layer.clear(area.toFloat().transformedBy(toLayer).getSmallestIntegerContainer().expanded(1).getIntersection(
            layer.getBounds()));
    {
        juce::Graphics layerGraphics(layer);
        // The transform comes before the clip because `area` is in component units.
        layerGraphics.addTransform(toLayer);
        layerGraphics.reduceClipRegion(area);
        paintRipplesAndDots(layerGraphics);
    }

    juce::Path clip;
    clip.addRoundedRectangle(0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 6.0f);
    g.reduceClipRegion(clip);
    g.drawImage(layer, getLocalBounds().toFloat());
}

void XYPadAnimation::paintRipplesAndDots(juce::Graphics& g)
{
    const auto outline = [&g](float x, float y, float q, float thickness, juce::Colour colour) {
        g.setColour(colour);
        g.drawEllipse(x - q, y - q, 2.0f * q, 2.0f * q, thickness);
    };
    for (const auto& r : ripples)
    {
        if (! r.active)
            continue;
        // Two faint, wider strokes on either side of the main ring give it a soft edge. Dots
        // follow in a second loop and so lie over all rings.
        outline(r.x, r.y, r.radius + 2.5f, 2.5f, withAlphaClamped(r.colour, 0.15f * r.alpha));
        outline(r.x, r.y, r.radius, 1.75f, withAlphaClamped(r.colour, r.alpha));
        outline(r.x, r.y, r.radius - 2.5f, 2.5f, withAlphaClamped(r.colour, 0.15f * r.alpha));
    }
    for (const auto& dot : dots)
    {
        if (! dot.active)
            continue;
        const float glow = 2.5f * dot.size;
        // Radial fill from the dot's centre to fully transparent at the glow radius, so the glow
        // has no visible rim.
        g.setGradientFill(juce::ColourGradient(withAlphaClamped(dot.colour, 0.35f * dot.alpha), dot.x, dot.y,
                                               withAlphaClamped(dot.colour, 0.0f), dot.x + glow, dot.y, true));
        g.fillEllipse(dot.x - glow, dot.y - glow, 2.0f * glow, 2.0f * glow);
        g.setColour(withAlphaClamped(dot.colour, dot.alpha));
        g.fillEllipse(dot.x - dot.size, dot.y - dot.size, 2.0f * dot.size, 2.0f * dot.size);
    }
}
