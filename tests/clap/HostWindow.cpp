/*
 * Holds one X connection and a top-level window that a CLAP plugin's editor is embedded into, and
 * feeds synthetic focus, mouse and key input to windows on that display. A caller checks isOpen()
 * first, because the methods below use `display` without testing it. embed() yields the editor's X
 * window, which then serves as the target of the send methods. Requests are followed by XSync, so
 * the server has handled them on return, but the plugin still has to run its own event handling
 * before it reacts.
 */
#include "tests/clap/HostWindow.h"

#include <X11/keysym.h>

namespace zeltvesk::clap::test
{
HostWindow::HostWindow()
    : display(XOpenDisplay(nullptr))
{
    if (display == nullptr)
        return;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1200, 700, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
}

HostWindow::~HostWindow()
{
    if (display == nullptr)
        return;
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
}

std::vector<Window> HostWindow::children() const
{
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    XSync(display, False);
    if (XQueryTree(display, window, &root, &parent, &list, &count) != 0)
    {
        // The list belongs to Xlib, so it is copied before XFree releases it.
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

Window HostWindow::embed(const clap_plugin_t* plugin, ClapTestHost& host)
{
    const auto* gui = extension<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI);
    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window;
    // The calls run in this order and stop at the first refusal: the editor must exist before it
    // is sized, parented and shown.
    if (gui == nullptr || ! gui->create(plugin, CLAP_WINDOW_API_X11, false) || ! gui->set_size(plugin, 1050, 467)
        || ! gui->set_parent(plugin, &parent) || ! gui->show(plugin))
        return 0;
    host.pump(plugin, 300);
    const auto list = children();
    // Exactly one child counts as success; none or several give 0, since the editor's window would
    // be ambiguous.
    return list.size() == 1 ? list[0] : 0;
}

void HostWindow::sendButton(Window target, bool press, int x, int y)
{
    XEvent event {};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = target;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    // X reports the buttons held just before the event, hence 0 for a press and Button1Mask for
    // its release.
    event.xbutton.state = press ? 0 : Button1Mask;
    event.xbutton.same_screen = True;
    XSendEvent(display, target, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

void HostWindow::sendDrag(Window target, int x, int y)
{
    XEvent event {};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = target;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.state = Button1Mask;
    event.xmotion.same_screen = True;
    XSendEvent(display, target, True, PointerMotionMask | ButtonMotionMask, &event);
    XSync(display, False);
}

void HostWindow::takeFocus()
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

Window HostWindow::focusWithin(Window target) const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Climbs from the focused window towards the root. 0 (None) and PointerRoot are focus states
    // without a window to climb from.
    for (auto inner = focus; inner != 0 && inner != PointerRoot;)
    {
        if (inner == target)
            return focus;
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, inner, &root, &parent, &list, &count) == 0)
            break;
        if (list != nullptr)
            XFree(list);
        // A top-level window has the root as its parent, so the climb ends there with no match.
        inner = parent == root ? 0 : parent;
    }
    return 0;
}

void HostWindow::sendKey(Window target, KeySym key)
{
    XEvent event {};
    event.xkey.display = display;
    event.xkey.window = target;
    event.xkey.root = DefaultRootWindow(display);
    // Only the keycode is set and the modifier state stays 0, so a capital letter would arrive
    // unshifted.
    event.xkey.keycode = XKeysymToKeycode(display, key);
    event.xkey.same_screen = True;
    for (const int type : { KeyPress, KeyRelease })
    {
        event.xkey.type = type;
        XSendEvent(display, target, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

void HostWindow::sendText(Window target, const std::string& text)
{
    // A letter or digit is its own keysym name, but a space is named "space", so looking up " "
    // would find nothing.
    for (const char c : text)
        sendKey(target, c == ' ' ? XK_space : XStringToKeysym(std::string(1, c).c_str()));
}
}
