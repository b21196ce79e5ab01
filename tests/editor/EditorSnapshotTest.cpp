/*
 * Opens the whole editor in four variants, plug-in or standalone in dark or light theme, and
 * compares single pixels of its rendering with expected colours. Both tests build the processor
 * first, then apply the theme, then open the window, and read pixels last. One test checks the
 * resting picture against a table of points; the other posts events to the processor's feed and
 * checks that two lights come on.
 */
#include "tests/editor/EditorFixture.h"

namespace zeltvesk::test
{
namespace
{
class EditorSnapshotTest : public EditorFixture, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

struct Probe
{
    int x, y;
    juce::uint32 dark, light;
};

// Points away from text and antialiased edges, at 1050 x 467 with the default parameters.
const Probe probes[] {
    { 5, 5, 0xff101010, 0xfff0f0f0 },     { 150, 230, 0xff101010, 0xfff0f0f0 }, // background
    { 378, 113, 0xff101010, 0xfff0f0f0 },                                       // a dark dot
    { 164, 10, 0xff595e5f, 0xffa0a5a6 },  { 164, 48, 0xff595e5f, 0xffa0a5a6 },  // preset bar outline
    { 107, 84, 0xff595e5f, 0xffa0a5a6 },                                        // pad outline
    { 56, 114, 0xff9b74f6, 0xff7b52d9 },  { 771, 432, 0xff9b74f6, 0xff7b52d9 }, // handle, dice pip
    { 354, 113, 0xff313135, 0xffcacaca }, { 271, 308, 0xff313135, 0xffcacaca }, // knob disc, matrix ring
    { 992, 308, 0xff313135, 0xffcacaca }, { 775, 432, 0xff313135, 0xffcacaca }, // voice LED ring, plate
    { 128, 298, 0xffff4757, 0xffe03040 }, { 475, 100, 0xffff4757, 0xffe03040 }, // PROB arc, blend arc
    { 216, 308, 0xffff4757, 0xffe03040 },                                       // lit matrix ring
    { 128, 356, 0xff5f9fec, 0xff3d7fd4 }, { 216, 366, 0xff5f9fec, 0xff3d7fd4 }, // snare
    { 128, 414, 0xfffeca57, 0xffc39a1d }, { 216, 424, 0xfffeca57, 0xffc39a1d }, // hi-hat
};

TEST_P(EditorSnapshotTest, DefaultWindowPixels)
{
    // The first flag selects standalone, the second the light theme; without an applied theme the
    // dark colours are expected.
    const auto [standalone, light] = GetParam();
    makeProcessor(standalone);
    if (light)
        settings().applyTheme("Light");
    open(standalone);
    // The probe coordinates hold only at this width, so any other width ends the test before a
    // pixel is compared.
    ASSERT_EQ(editor->getWidth(), 1050);

    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    for (const auto& p : probes)
        EXPECT_TRUE(near(image.getPixelAt(p.x, p.y), light ? p.light : p.dark)) << p.x << "," << p.y;
    if (standalone)
        EXPECT_TRUE(near(image.getPixelAt(993, 32), light ? 0xff888888 : 0xffb0b0b0));
}

TEST_P(EditorSnapshotTest, ANoteAndAMapHitLightTheLedAndTheDot)
{
    const auto [standalone, light] = GetParam();
    makeProcessor(standalone);
    if (light)
        settings().applyTheme("Light");
    auto& e = open(standalone);

    UiEvent note;
    note.kind = UiEvent::noteScheduled;
    note.voice = 0;
    note.bpm = 120.0;
    note.velocity = 100;
    UiEvent step = note;
    step.kind = UiEvent::voiceStep;
    step.mapHit = step.topographicChosen = 1;
    processor->getUiEventFeed().post(note);
    processor->getUiEventFeed().post(step);
    // Both events must be in the feed before this tick, which is called by hand instead of waiting
    // for the timer.
    e.timerCallback();

    const auto bd = light ? 0xffe03040u : 0xffff4757u;
    // The probe table has this LED's ring at (992, 308); 9 px further down is its middle. (378,
    // 113) shows plain background until the dot flashes.
    EXPECT_TRUE(near(pixel(992, 317), bd));
    EXPECT_TRUE(near(pixel(378, 113), bd));
}

INSTANTIATE_TEST_SUITE_P(Variants, EditorSnapshotTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Standalone" : "PlugIn")
                                 + (std::get<1>(info.param) ? "Light" : "Dark");
                         });
}
}
