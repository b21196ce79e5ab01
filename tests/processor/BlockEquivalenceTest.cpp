/*
 * Guards processBlock against unintended changes in its output. render drives one processor with
 * random but seeded edits, transport jumps and block sizes, and folds what comes out into two
 * running hashes, written as a text line per chunk. The test either stores those lines for each
 * scene or compares them with the stored ones. The random draws are part of the recording: adding,
 * removing or reordering one changes what follows it.
 */
#include "tests/processor/ProcessorHarness.h"
#include "tests/realtime/BusyScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Renders minutes of seeded audio per scene and compares the MIDI bytes, their offsets and the
// editor's event stream with output recorded from an earlier build of the block. Set
// ZELTVESK_RECORD_EQUIVALENCE=1 (tools/record_block_equivalence.sh) to record the file anew.
namespace
{
using namespace zeltvesk::test;

// The chunk size and the scene length both shape the stored lines, so changing either calls for a
// new recording.
constexpr int chunkBlocks = 32;
constexpr double minutesPerScene = 4.0;

const juce::File fixtureFile =
    juce::File(ZELTVESK_SOURCE_DIR).getChildFile("tests/processor/data/block_equivalence.txt");

// Mixes one byte at a time by xor and multiply, with unsigned overflow wrapping, so the result
// depends on the order of the bytes as well as on their values.
struct Fnv
{
    uint64_t value = 1469598103934665603ull;

    // Hashes the raw memory of the field, so T must have no padding; padding bytes could differ
    // between equal values.
    template <typename T>
    void add(const T& field)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
        for (size_t i = 0; i < sizeof(T); ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

// Feeds the fields in one by one rather than the whole struct, which keeps padding out of the
// hash. A new UiEvent field goes unnoticed until it is added here, and adding it changes the
// recording.
void hashEvent(Fnv& h, const UiEvent& e)
{
    h.add(e.kind);
    h.add(e.voice);
    h.add(e.bpm);
    h.add(e.note);
    h.add(e.velocity);
    h.add(e.step);
    h.add(e.ppq);
    for (auto flag : { e.mapHit, e.chaosHit, e.topographicChosen, e.euclideanHit, e.euclideanChosen,
                       e.euclideanStartStep, e.result })
        h.add(flag);
    h.add(e.chokingVoice);
}

struct Scene
{
    const char* name;
    std::function<void(CorvaneZeltVeskProcessor&, std::mt19937&)> setUp;
    int automateOneIn; // a random parameter gets a random value
    int reapplyEvery;  // blocks between set-ups of the scene; 0 never
    bool switchRate;   // the host prepares again at another rate half-way
};

// Draws from the same generator as render, so each call moves the later random choices along as
// well as giving new values.
void applyMixedScene(CorvaneZeltVeskProcessor& processor, std::mt19937& rng)
{
    using namespace ParameterIds;
    const float shifts[3] { 20.0f, 63.0f, 90.5f };
    const float ratios[3] { 11.0f, 5.0f, 16.0f }; // "x1", "/5", "x4"
    for (int v = 0; v < 3; ++v)
    {
        setPlainValue(processor, densityIds[v], (float) (90 + rng() % 150));
        setPlainValue(processor, voice(v, chaos), (float) (rng() % 128));
        setPlainValue(processor, voice(v, engineProbability), (float) (rng() % 101) / 100.0f);
        setPlainValue(processor, voice(v, euclideanSteps), (float) (5 + rng() % 20));
        setPlainValue(processor, voice(v, euclideanPulses), (float) (2 + rng() % 4));
        setPlainValue(processor, voice(v, euclideanStart), (float) (1 + rng() % 4));
        setPlainValue(processor, voice(v, shift), shifts[v]);
        setPlainValue(processor, voice(v, clockRatio), ratios[v]);
        // The cast comes before the subtraction because the draw is unsigned; without it, values
        // below 60 would wrap instead of going negative. The range is -60 to 59.
        setPlainValue(processor, voice(v, swing), (float) ((int) (rng() % 120) - 60));
        setPlainValue(processor, voice(v, humanize), v == 2 ? 40.0f : 0.0f);
        setPlainValue(processor, voice(v, probabilityPre), 80.0f);
        setPlainValue(processor, voice(v, probabilityPost), 90.0f);
        setPlainValue(processor, linearPriorityIds[v], (float) (rng() % 3));
    }
    setPlainValue(processor, "linear_grid", (float) (rng() % 6));
}

struct Recording
{
    std::vector<std::string> lines;
};

std::string hex(uint64_t v) { return juce::String::toHexString((juce::int64) v).paddedLeft('0', 16).toStdString(); }

Recording render(const Scene& scene)
{
    constexpr int maxBlock = 2048;
    // Seeded before the harness builds the processor, so that construction already runs under the
    // fixed seed.
    const ScopedProcessorSeed seeded(4242);
    ProcessorHarness harness(48000.0, maxBlock);
    auto& processor = harness.processor;
    auto& playHead = harness.playHead;
    std::mt19937 rng(77);
    // With oneIn at 0 the test stops before drawing, so a scene without automation uses up no
    // random number for it.
    auto chance = [&rng](int oneIn) { return oneIn > 0 && rng() % (uint32_t) oneIn == 0; };
    // Keeps 24 bits and divides by 2^24, which a float holds exactly, so the result is at least 0
    // and always below 1.
    auto unit = [&rng] { return (float) (rng() >> 8) / 16777216.0f; };
    const auto& parameters = processor.getParameters();

    scene.setUp(processor, rng);
    playHead.playing = true;

    juce::MidiBuffer midi;
    midi.ensureSize(64 * 1024);
    double rate = 48000.0;
    // 4 minutes at 48000 Hz, or 11,520,000 samples. The count stays the same when the rate drops
    // half-way, so that scene covers slightly more time.
    const auto totalSamples = (int64_t) (minutesPerScene * 60.0 * rate);
    Recording out;
    Fnv midiHash, uiHash;
    long midiCount = 0, uiCount = 0;

    int64_t rendered = 0;
    for (int block = 0; rendered < totalSamples; ++block)
    {
        // Fires on the last block of each period, 399 and 799 for a period of 400, so the set-up
        // done before the loop is not repeated at block 0.
        if (scene.reapplyEvery > 0 && block % scene.reapplyEvery == scene.reapplyEvery - 1)
            scene.setUp(processor, rng);
        // Switches the feed off for the middle third of every 2100 blocks, for example 700 to
        // 1399, so the recording also covers the editor's feed stopping and starting again.
        if (block % 700 == 0)
            processor.getUiEventFeed().setEnabled((block / 700) % 3 != 1);
        if (chance(scene.automateOneIn))
            parameters[(int) (rng() % (uint32_t) parameters.size())]->setValueNotifyingHost(unit());
        if (chance(90))
            setPlainValue(processor, noteParameterIds[(int) (rng() % 3)], (float) (30 + rng() % 50));
        if (chance(45))
            processor.auditionVoice((int) (rng() % 3), chance(2) ? -1 : (int) (rng() % 128));
        if (chance(350))
            playHead.playing = ! playHead.playing;
        // Jumps by up to 8 quarter notes either way, stopping at 0.
        if (chance(220))
            playHead.ppq = std::max(0.0, playHead.ppq + unit() * 16.0 - 8.0);
        if (chance(600))
            playHead.bpm = 50.0 + (double) (rng() % 150);
        if (chance(900))
            processor.getSharedSettings().chaosType.store((int32_t) (rng() % 2));
        // Holds from 2048 samples before the half-way point until it is passed. Short blocks in
        // that stretch can therefore prepare the processor more than once.
        if (scene.switchRate && rendered < totalSamples / 2 && rendered + maxBlock >= totalSamples / 2)
        {
            rate = 44100.0;
            processor.setRateAndBufferSizeDetails(rate, maxBlock);
            processor.prepareToPlay(rate, maxBlock);
        }

        // Picks 0 to 7 take a fixed size, 8 gives 1 to 64 samples and 9 gives 1 to 2048. None
        // exceeds the maximum the processor was prepared with.
        const uint32_t pick = rng() % 10;
        static constexpr int sizes[] { 32, 64, 128, 256, 480, 512, 1024, 2048 };
        const int n = pick < 8 ? sizes[pick] : (pick == 8 ? 1 + (int) (rng() % 64) : 1 + (int) (rng() % maxBlock));
        harness.audio.setSize(2, n, false, false, true);
        processor.processBlock(harness.audio, midi);

        for (const auto meta : midi)
        {
            midiHash.add(meta.samplePosition);
            midiHash.add(meta.numBytes);
            for (int i = 0; i < meta.numBytes; ++i)
                midiHash.add(meta.data[i]);
            ++midiCount;
        }
        processor.getUiEventFeed().drain([&](const UiEvent& e) {
            hashEvent(uiHash, e);
            ++uiCount;
        });

        // Moves the position on by the block's length in quarter notes: 480 samples at 120 BPM and
        // 48000 Hz are 0.02. A stopped transport stays where it is.
        if (playHead.playing)
            playHead.ppq += n * playHead.bpm / (rate * 60.0);
        rendered += n;

        // Hashes and counts are never reset, so once a chunk differs the later ones almost surely
        // differ too. The first unequal line is the one that locates the change.
        if (block % chunkBlocks == chunkBlocks - 1)
            out.lines.push_back(std::to_string(block / chunkBlocks) + " " + hex(midiHash.value) + " "
                                + hex(uiHash.value) + " " + std::to_string(midiCount) + " " + std::to_string(uiCount));
    }
    // Covers the blocks after the last full chunk, which would otherwise go unchecked.
    out.lines.push_back("end " + hex(midiHash.value) + " " + hex(uiHash.value) + " " + std::to_string(midiCount) + " "
                        + std::to_string(uiCount));
    return out;
}

// The names are the section headings in the fixture, so a renamed scene finds no recorded lines
// until it is recorded again.
const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> all {
        { "busy", [](CorvaneZeltVeskProcessor& p, std::mt19937&) { applyBusyScene(p); }, 6, 400, false },
        { "defaults", [](CorvaneZeltVeskProcessor&, std::mt19937&) {}, 0, 0, false },
        { "mixed", applyMixedScene, 25, 1500, true },
    };
    return all;
}

std::vector<std::string> recordedLines(const std::string& scene)
{
    juce::StringArray lines;
    lines.addLines(fixtureFile.loadFileAsString());
    std::vector<std::string> found;
    bool inside = false;
    for (const auto& line : lines)
    {
        // Each heading either opens the wanted section or closes it. A scene that is not in the
        // file gives an empty list, which the size check in the test catches.
        if (line.startsWith("scene "))
            inside = line.fromFirstOccurrenceOf("scene ", false, false).toStdString() == scene;
        else if (inside && line.isNotEmpty())
            found.push_back(line.toStdString());
    }
    return found;
}

TEST(BlockEquivalence, MatchesTheRecordedOutputOfEveryScene)
{
    if (const char* record = std::getenv("ZELTVESK_RECORD_EQUIVALENCE");
        record != nullptr && std::string(record) == "1")
    {
        juce::String text;
        for (const auto& scene : scenes())
        {
            text << "scene " << scene.name << "\n";
            for (const auto& line : render(scene).lines)
                text << line << "\n";
        }
        // Written once every scene has been rendered, so a run that dies half-way leaves the old
        // file intact. The skip then returns before any comparison.
        ASSERT_TRUE(fixtureFile.replaceWithText(text));
        GTEST_SKIP() << "recorded " << fixtureFile.getFullPathName();
    }

    ASSERT_TRUE(fixtureFile.existsAsFile()) << fixtureFile.getFullPathName();
    for (const auto& scene : scenes())
    {
        SCOPED_TRACE(scene.name);
        const auto expected = recordedLines(scene.name);
        const auto actual = render(scene).lines;
        ASSERT_GT(expected.size(), 100u);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], expected[i])
                << "first difference in chunk " << i << " (blocks of " << chunkBlocks << ")";
        // The last field of the end line is the total of editor events. The substring begins with
        // the space, which stol skips.
        EXPECT_GT(std::stol(actual.back().substr(actual.back().rfind(' '))), 0) << "the scene must reach the editor";
    }
}
}
