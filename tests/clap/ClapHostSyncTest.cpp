#include "tests/clap/ClapInstance.h"

#include <X11/Xlib.h>

#include <cstdlib>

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
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1200, 700, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    {
        ClapTestHost host;
        ClapInstance instance(library, host);
        ASSERT_TRUE(instance.initialised());
        const auto* plugin = instance.get();
        const auto* gui = extension<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI);
        ASSERT_TRUE(gui->create(plugin, "x11", false));
        ASSERT_TRUE(gui->set_size(plugin, 1050, 467));
        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE(gui->set_parent(plugin, &window));
        ASSERT_TRUE(gui->show(plugin));
        host.pump(plugin, 300);

        Window root = 0, parentOut = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        ASSERT_NE(XQueryTree(display, parent, &root, &parentOut, &children, &count), 0);
        ASSERT_EQ(count, 1u);
        const Window editorWindow = children[0];
        XFree(children);

        host.rescans = 0;
        // The preset bar's ">" at the editor's default size.
        for (const int type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = editorWindow;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.x = 291;
            event.xbutton.y = 30;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent(display, editorWindow, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XSync(display, False);
            host.pump(plugin, 150);
        }
        host.pump(plugin, 200);
        EXPECT_GE(host.rescans, 1) << "a preset loaded by the plug-in was not announced to the host";
        gui->destroy(plugin);
        host.pump(plugin, 50);
    }

    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}
}
}
