#include "tests/clap/ClapInstance.h"
#include "tests/clap/HostWindow.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace zeltvesk::clap::test
{
namespace
{
std::vector<uint8_t> savedState(const clap_plugin_t* plugin)
{
    MemoryOStream out(4096);
    EXPECT_TRUE(extension<clap_plugin_state_t>(plugin, CLAP_EXT_STATE)->save(plugin, &out.stream));
    return out.data;
}

// What a host does when it opens a session: load the state, then read every value itself.
TEST_F(ClapFixture, StateLoadedByTheHostAsksNoRescanAndEchoesNoValues)
{
    ClapTestHost host;
    std::vector<uint8_t> state;
    {
        ClapInstance source(library, host);
        ASSERT_TRUE(source.initialised());
        ASSERT_TRUE(source.setParameter("density_hh", 200.0));
        ASSERT_TRUE(source.setParameter("bd_swing", -12.5));
        state = savedState(source.get());
    }

    ClapInstance instance(library, host);
    ASSERT_TRUE(instance.initialised());
    host.rescans = 0;
    host.flushRequests = 0;
    MemoryIStream in(state, 4096);
    ASSERT_TRUE(extension<clap_plugin_state_t>(instance.get(), CLAP_EXT_STATE)->load(instance.get(), &in.stream));
    host.pump(instance.get(), 100);

    const auto* params = instance.params();
    for (uint32_t i = 0; i < params->count(instance.get()); ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE(params->get_info(instance.get(), i, &info));
        double value = 0.0;
        EXPECT_TRUE(params->get_value(instance.get(), info.id, &value));
    }
    EXPECT_EQ(instance.parameter("density_hh"), 200.0);
    EXPECT_EQ(instance.parameter("bd_swing"), -12.5);

    EXPECT_EQ(host.rescans, 0) << "the host was told to rescan values it has just loaded";
    EXPECT_EQ(host.flushRequests, 0) << "the loaded values were echoed back as changes";
    EventList none, out;
    params->flush(instance.get(), none.input(), out.output());
    EXPECT_EQ(out.size(), 0u) << "the loaded values were queued as changes";
}

// The plug-in's own preset load (the preset bar's next arrow in the embedded editor) changes
// values the host has no other way to learn of as a whole: it must rescan.
TEST_F(ClapFixture, PresetLoadedInTheEditorAsksARescan)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    HostWindow hostWindow;
    ASSERT_TRUE(hostWindow.isOpen());

    ClapTestHost host;
    ClapInstance instance(library, host);
    ASSERT_TRUE(instance.initialised());
    const auto* plugin = instance.get();
    const auto editorWindow = hostWindow.embed(plugin, host);
    ASSERT_NE(editorWindow, 0u);

    host.rescans = 0;
    // The preset bar's ">" at the editor's default size.
    for (const bool press : { true, false })
    {
        hostWindow.sendButton(editorWindow, press, 291, 30);
        host.pump(plugin, 150);
    }
    host.pump(plugin, 200);
    EXPECT_GE(host.rescans, 1) << "a preset loaded by the plug-in was not announced to the host";
    extension<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI)->destroy(plugin);
    host.pump(plugin, 50);
}

enum class Delivery
{
    Process,
    Flush
};

struct SeenEvent
{
    uint16_t type = 0;
    double value = 0.0;
};

// A drag of the HH density knob in the embedded editor, as a host sees it, once while it
// processes and once while it only flushes on request. Until the host has the gesture's end it
// keeps sending the value it held before (qtractor does), which must not throw the knob back.
class EditorDragTest : public ClapFixture, public ::testing::WithParamInterface<Delivery>
{
};

TEST_P(EditorDragTest, ReachesTheHostAsOneGestureOfThePlainValuesShown)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
    HostWindow hostWindow;
    ASSERT_TRUE(hostWindow.isOpen());

    ClapTestHost host;
    ClapInstance instance(library, host);
    ASSERT_TRUE(instance.initialised());
    const auto* plugin = instance.get();
    const auto id = hostIdFor("density_hh");
    ASSERT_TRUE(instance.setParameter("density_hh", 200.0));
    const auto editorWindow = hostWindow.embed(plugin, host);
    ASSERT_NE(editorWindow, 0u);

    std::mutex seenLock;
    std::vector<SeenEvent> seen;
    std::atomic<bool> endSeen { false };
    // One host round: the held value goes in while the gesture is open, the plug-in's events out.
    auto round = [&](auto&& call) {
        EventList in, out;
        if (! endSeen.load())
            in.add(makeParamValue(id, 200.0));
        call(in, out);
        const std::lock_guard<std::mutex> lock(seenLock);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto* header = out.at(i);
            if (header->type == CLAP_EVENT_PARAM_VALUE
                && reinterpret_cast<const clap_event_param_value_t*>(header)->param_id == id)
                seen.push_back({ header->type, reinterpret_cast<const clap_event_param_value_t*>(header)->value });
            else if ((header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
                     && reinterpret_cast<const clap_event_param_gesture_t*>(header)->param_id == id)
                seen.push_back({ header->type, 0.0 });
            if (header->type == CLAP_EVENT_PARAM_GESTURE_END)
                endSeen.store(true);
        }
    };

    std::atomic<bool> processing { GetParam() == Delivery::Process };
    std::thread audio;
    if (processing.load())
    {
        ASSERT_TRUE(instance.activate(48000.0, 256));
        audio = std::thread([&] {
            while (processing.load())
            {
                round([&](EventList& in, EventList& out) { instance.process(256, nullptr, in, out); });
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    int flushesDone = 0;
    auto pump = [&](int milliseconds) {
        host.pump(plugin, milliseconds);
        if (GetParam() == Delivery::Flush && host.flushRequests > flushesDone)
        {
            flushesDone = host.flushRequests;
            round([&](EventList& in, EventList& out) { instance.params()->flush(plugin, in.input(), out.output()); });
        }
    };

    // The HH density knob at the editor's default size; it drags one value per pixel to the right.
    constexpr int knobX = 341, knobY = 230, pixels = 20;
    hostWindow.sendButton(editorWindow, true, knobX, knobY);
    pump(40);
    for (int i = 1; i <= pixels; ++i)
    {
        hostWindow.sendDrag(editorWindow, knobX + i, knobY);
        pump(25);
    }
    hostWindow.sendButton(editorWindow, false, knobX + pixels, knobY);
    for (int i = 0; i < 10; ++i)
        pump(20);
    processing.store(false);
    if (audio.joinable())
        audio.join();

    ASSERT_GE(seen.size(), 3u) << "no gesture reached the host";
    EXPECT_EQ(seen.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(seen.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    double previous = 200.0;
    for (size_t i = 1; i + 1 < seen.size(); ++i)
    {
        ASSERT_EQ(seen[i].type, CLAP_EVENT_PARAM_VALUE) << "a gesture event inside the drag, at " << i;
        EXPECT_EQ(seen[i].value, std::round(seen[i].value)) << "not a plain value of the 0..255 range";
        EXPECT_GT(seen[i].value, previous) << "values out of the drag's order, at " << i;
        previous = seen[i].value;
    }
    EXPECT_GE(seen.size(), 3u + pixels / 2) << "the drag's values did not reach the host one by one";
    EXPECT_GE(previous, 200.0 + pixels - 2);
    EXPECT_EQ(instance.parameter("density_hh"), previous) << "the knob left the value the host recorded last";
    char text[64] {};
    ASSERT_TRUE(instance.params()->value_to_text(plugin, id, previous, text, sizeof(text)));
    EXPECT_EQ(std::string(text), std::to_string(static_cast<int>(previous)));

    extension<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI)->destroy(plugin);
    host.pump(plugin, 50);
}

INSTANTIATE_TEST_SUITE_P(HostModes, EditorDragTest, ::testing::Values(Delivery::Process, Delivery::Flush),
                         [](const auto& info) { return info.param == Delivery::Process ? "Processing" : "Flushing"; });
}
}
