#include "tests/clap/ClapInstance.h"
#include "tests/clap/HostWindow.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>

namespace zeltvesk::clap::test
{
namespace
{
// An editor in a host that forwards no keys: its window manager gives the X focus to the host's
// window on every click before the editor sees the click, and keys reach the editor only while
// the X focus is in the editor's own window.
class EmbeddedEditorFocusTest : public ClapFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run)";
        ClapFixture::SetUp();
        instance = std::make_unique<ClapInstance>(library, host);
        ASSERT_TRUE(instance->initialised());
        ASSERT_TRUE(hostWindow.isOpen());
        editorWindow = hostWindow.embed(instance->get(), host);
        ASSERT_NE(editorWindow, 0u);
    }

    void TearDown() override
    {
        if (editorWindow != 0)
        {
            extension<clap_plugin_gui_t>(instance->get(), CLAP_EXT_GUI)->destroy(instance->get());
            host.pump(instance->get(), 50);
        }
        instance.reset();
        ClapFixture::TearDown();
    }

    // The focus moves to the host before the editor reads the click, whose press and release it
    // then handles together, as it does for a quick click in a host.
    void sendClick(int x, int y)
    {
        hostWindow.takeFocus();
        for (const bool press : { true, false })
            hostWindow.sendButton(editorWindow, press, x, y);
    }

    void click(int x, int y)
    {
        sendClick(x, y);
        host.pump(instance->get(), 300);
    }

    // Opens a field with `open`, clicks into it and, with the X focus inside the editor, types
    // `text` and Return to the window that holds it, until `done`. Tests running beside this one
    // on the same display may take the X focus at any moment, so it tries again a while.
    bool typeInto(const std::function<void()>& open, int fieldX, int fieldY, const std::string& text,
                  const std::function<bool()>& done)
    {
        std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            // Out of step with another test doing the same.
            host.pump(instance->get(), static_cast<int>(jitter() % 300));
            open();
            sendClick(fieldX, fieldY);
            Window focus = 0;
            for (int waited = 0; focus == 0 && waited < 300; waited += 10)
            {
                host.pump(instance->get(), 10);
                focus = hostWindow.focusWithin(editorWindow);
            }
            if (focus == 0)
                continue;
            hostWindow.sendText(focus, text);
            hostWindow.sendKey(focus, XK_Return);
            host.pump(instance->get(), 300);
            if (done())
                return true;
        }
        return false;
    }

    ClapTestHost host;
    HostWindow hostWindow;
    std::unique_ptr<ClapInstance> instance;
    Window editorWindow = 0;
};

TEST_F(EmbeddedEditorFocusTest, SaveAsNameFieldTakesTheTypedName)
{
    const auto saved = std::filesystem::path(std::getenv("ZELTVESK_DATA_ROOT")) / "Presets/User/typed name 7.xml";
    std::filesystem::remove(saved);

    // At the editor's default size: the preset bar's name opens the browser; its overlay starts at
    // (10, 73), SAVE AS is the third of its side buttons and the name field fills the header's
    // middle columns.
    click(164, 29);
    const bool typed =
        typeInto([this] { click(76, 222); }, 567, 103, "typed name 7", [&] { return std::filesystem::exists(saved); });
    EXPECT_TRUE(typed) << "the typed name never reached the browser's name field";
}
}
}
