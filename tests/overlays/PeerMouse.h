#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace zeltvesk::test
{
// Mouse input injected through a desktop component's peer, so JUCE's modal handling and mouse
// listeners see it as they would see a real press.
class PeerMouse
{
public:
    explicit PeerMouse(juce::Component& desktopComponent)
        : component(desktopComponent)
    {
    }

    void press(juce::Point<int> position) { send(position, juce::ModifierKeys::leftButtonModifier); }
    void drag(juce::Point<int> position) { send(position, juce::ModifierKeys::leftButtonModifier); }
    void release(juce::Point<int> position) { send(position, 0); }
    void move(juce::Point<int> position) { send(position, 0); }

    void click(juce::Point<int> position)
    {
        press(position);
        release(position);
    }

private:
    void send(juce::Point<int> position, int buttons)
    {
        if (auto* peer = component.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position.toFloat(),
                                   juce::ModifierKeys(buttons), juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, time += 500);
    }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// A bare Xvfb has no window manager atoms, so JUCE's window setup draws BadAtom replies, which
// Xlib's default handler turns into an exit. JUCE installs its own handler only in applications.
inline void ignoreXErrors()
{
    static const bool done = [] {
        using Handler = int (*)(void*, void*);
        using SetHandler = Handler (*)(Handler);
        if (auto* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto* set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetErrorHandler")))
                set([](void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused(done);
}

// A window-less top-level component on the desktop: the topmost component overlays float in.
class DesktopHost : public juce::Component
{
public:
    DesktopHost(int width, int height)
    {
        setBounds(0, 0, width, height);
        juce::Desktop::getInstance(); // loads Xlib
        ignoreXErrors();
        addToDesktop(0);
        setVisible(true);
    }

    ~DesktopHost() override { removeFromDesktop(); }
};
}
