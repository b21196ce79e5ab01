#include "tests/clap/ClapInstance.h"
#include "tests/clap/HostWindow.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zeltvesk::clap::test
{
namespace
{
// Xlib's error handler is process-wide, so it sees the plug-in's connections too. A host that
// keeps Xlib's default handler would be ended by any of these errors.
int xErrors = 0;
// Keeps only the first error, since later ones are often just its consequences.
std::string firstXError;

// Returning lets the process go on after the error. Xlib ignores the value returned.
int countError(Display* display, XErrorEvent* event)
{
    if (xErrors++ == 0)
    {
        char text[128] {};
        XGetErrorText(display, event->error_code, text, sizeof(text));
        firstXError = std::string(text) + " (request " + std::to_string(event->request_code) + ")";
    }
    return 0;
}

// Names the host extension that is offered: timer, file descriptor or neither. With neither, the
// plug-in has to run the loop on its own thread.
enum class Loop
{
    Timer,
    Fd,
    Dedicated
};

// The editor must work whichever way the host drives JUCE's message loop.
class ClapGuiTest : public ClapFixture, public ::testing::WithParamInterface<Loop>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
        ClapFixture::SetUp();
        xErrors = 0;
        firstXError.clear();
        XSetErrorHandler(countError);
        hostWindow = std::make_unique<HostWindow>();
        ASSERT_TRUE(hostWindow->isOpen());
    }

    void TearDown() override
    {
        // Deinit closes the plug-in's connections, which reports the errors still queued on them.
        ClapFixture::TearDown();
        if (hostWindow != nullptr)
        {
            hostWindow.reset();
            EXPECT_EQ(XSetErrorHandler(nullptr), &countError) << "the plug-in replaced the host's X error handler";
        }
        EXPECT_EQ(xErrors, 0) << "first: " << firstXError;
    }

    std::unique_ptr<HostWindow> hostWindow;
};

TEST_P(ClapGuiTest, EditorEmbedsInTheHostWindowResizesAndGoes)
{
    ClapTestHost::Options options;
    options.timerSupport = GetParam() == Loop::Timer;
    options.fdSupport = GetParam() == Loop::Fd;
    ClapTestHost host(options);
    ClapInstance instance(library, host);
    ASSERT_TRUE(instance.initialised());
    const auto* plugin = instance.get();
    const auto* gui = extension<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);

    EXPECT_FALSE(gui->create(plugin, "x11", true));
    ASSERT_TRUE(gui->create(plugin, "x11", false));
    gui->set_scale(plugin, 1.0);

    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(plugin, &width, &height));
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    ASSERT_TRUE(gui->can_resize(plugin));
    clap_gui_resize_hints_t hints {};
    EXPECT_TRUE(gui->get_resize_hints(plugin, &hints));
    EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically);

    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = hostWindow->window;
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    ASSERT_TRUE(gui->show(plugin));
    host.pump(plugin, 200);
    const auto children = hostWindow->children();
    ASSERT_EQ(children.size(), 1u) << "the editor's window is not a child of the host's";

    uint32_t w = 800, h = 400;
    ASSERT_TRUE(gui->adjust_size(plugin, &w, &h));
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 356u);

    // A size outside the limits is clamped and reported as not taken.
    EXPECT_FALSE(gui->set_size(plugin, 300, 100));
    ASSERT_TRUE(gui->get_size(plugin, &width, &height));
    EXPECT_GE(width, 667u);
    EXPECT_GE(height, 296u);
    EXPECT_LE(width, 2000u);
    EXPECT_LE(height, 889u);

    ASSERT_TRUE(gui->set_size(plugin, w, h));
    host.pump(plugin, 200);
    ASSERT_TRUE(gui->get_size(plugin, &width, &height));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    XWindowAttributes attributes {};
    XSync(hostWindow->display, False);
    ASSERT_NE(XGetWindowAttributes(hostWindow->display, children[0], &attributes), 0);
    EXPECT_EQ(attributes.width, static_cast<int>(w));
    EXPECT_EQ(attributes.height, static_cast<int>(h));
    EXPECT_EQ(host.resizeRequests, 0) << "a host resize was echoed back as a request";

    EXPECT_TRUE(gui->hide(plugin));
    gui->destroy(plugin);
    host.pump(plugin, 100);
    EXPECT_TRUE(hostWindow->children().empty()) << "the editor's window outlived destroy";

    // A second editor after the first one is gone.
    ASSERT_TRUE(gui->create(plugin, "x11", false));
    ASSERT_TRUE(gui->set_parent(plugin, &window));
    host.pump(plugin, 50);
    gui->destroy(plugin);
}

INSTANTIATE_TEST_SUITE_P(LoopModes, ClapGuiTest, ::testing::Values(Loop::Timer, Loop::Fd, Loop::Dedicated),
                         [](const auto& info) {
                             switch (info.param)
                             {
                                 case Loop::Timer:
                                     return "HostTimer";
                                 case Loop::Fd:
                                     return "HostFd";
                                 case Loop::Dedicated:
                                     return "DedicatedThread";
                             }
                             // Reached only by a value without a case. The names returned above
                             // become part of the test names, so they must be distinct and purely
                             // alphanumeric.
                             return "";
                         });
}
}
