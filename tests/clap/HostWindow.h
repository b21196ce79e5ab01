#pragma once

#include "tests/clap/ClapTestHost.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace zeltvesk::clap::test
{
// A window of the test host's own on the X display (DISPLAY must be set): the foreign parent an
// editor embeds into, and the mouse and key input the window system would deliver to the editor.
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

    // What a host's window manager does on a click: the X focus goes to the host's own window.
    void takeFocus();
    // The window inside `target` (or `target` itself) that holds the X focus, or 0.
    Window focusWithin(Window target) const;
    // A press and release of each character (lower case, digits, space) or key sent to `target`.
    void sendText(Window target, const std::string& text);
    void sendKey(Window target, KeySym key);

    Display* display = nullptr;
    Window window = 0;
};
}
