#pragma once

#include "tests/clap/ClapTestHost.h"

#include <X11/Xlib.h>

#include <vector>

namespace zeltvesk::clap::test
{
// A window of the test host's own on the X display (DISPLAY must be set): the foreign parent an
// editor embeds into, and the mouse input the window system would deliver to the editor.
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }
    std::vector<Window> children() const;

    // Creates the editor at its default size inside this window and shows it; its X window, or 0.
    Window embed(const clap_plugin_t* plugin, ClapTestHost& host);

    void sendButton(Window target, bool press, int x, int y);
    void sendDrag(Window target, int x, int y);

    Display* display = nullptr;
    Window window = 0;
};
}
