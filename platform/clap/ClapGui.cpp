/*
 * Hosts a JUCE editor inside an X11 window owned by the plugin host. The order is create,
 * setParent, show; destroy takes the editor down and does nothing when there is none. Sizes travel
 * both ways: the host's pass through constrain into the editor, while the editor's own changes go
 * out through request_resize. The resizingForHost flag keeps the first path from setting off the
 * second.
 */
#include "platform/clap/ClapGui.h"

#include <cmath>
#include <cstring>

namespace zeltvesk::clap
{
ClapGui::ClapGui(juce::AudioProcessor& p, const clap_host_t* h, const clap_host_gui_t* g)
    : processor(p),
      host(h),
      hostGui(g)
{
}

ClapGui::~ClapGui() { destroy(); }

bool ClapGui::isApiSupported(const char* api, bool isFloating)
{
    return api != nullptr && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
}

bool ClapGui::create()
{
    const juce::MessageManagerLock lock;
    if (editor != nullptr || ! processor.hasEditor())
        return false;

    editor.reset(processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    // Listening starts only after creation, so the size the editor gives itself while being built
    // sends no resize request.
    editor->addComponentListener(this);
    return true;
}

void ClapGui::destroy()
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr)
        return;

    // Open menus go first, since they can still refer to components that die with the editor.
    juce::PopupMenu::dismissAllActiveMenus();
    editor->removeComponentListener(this);
    editor.reset();
    parented = false;
}

bool ClapGui::getSize(uint32_t* width, uint32_t* height)
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;

    *width = static_cast<uint32_t>(editor->getWidth());
    *height = static_cast<uint32_t>(editor->getHeight());
    return true;
}

bool ClapGui::canResize()
{
    const juce::MessageManagerLock lock;
    return editor != nullptr && editor->isResizable();
}

bool ClapGui::getResizeHints(clap_gui_resize_hints_t* hints)
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr || hints == nullptr || ! editor->isResizable())
        return false;

    *hints = {};
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    if (auto* constrainer = editor->getConstrainer();
        constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0)
    {
        hints->preserve_aspect_ratio = true;
        // The ratio is sent as whole numbers over 10000, keeping four decimals: 1.5 becomes 15000
        // to 10000.
        hints->aspect_ratio_width = static_cast<uint32_t>(std::lround(constrainer->getFixedAspectRatio() * 10000.0));
        hints->aspect_ratio_height = 10000;
    }
    return true;
}

bool ClapGui::adjustSize(uint32_t* width, uint32_t* height)
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr || width == nullptr || height == nullptr || ! editor->isResizable())
        return false;

    const auto size = constrain(*width, *height);
    *width = static_cast<uint32_t>(size.x);
    *height = static_cast<uint32_t>(size.y);
    return true;
}

juce::Point<int> ClapGui::constrain(uint32_t width, uint32_t height) const
{
    // Capping at 1048576 before the cast keeps a huge unsigned value from turning into a negative
    // int.
    auto w = static_cast<int>(juce::jmin<uint32_t>(width, 1u << 20));
    auto h = static_cast<int>(juce::jmin<uint32_t>(height, 1u << 20));
    if (auto* constrainer = editor->getConstrainer())
    {
        w = juce::jlimit(constrainer->getMinimumWidth(), constrainer->getMaximumWidth(), w);
        h = juce::jlimit(constrainer->getMinimumHeight(), constrainer->getMaximumHeight(), h);
        if (const auto ratio = constrainer->getFixedAspectRatio(); ratio > 0.0)
        {
            // Width leads: height is derived from it and clamped, then width is recomputed from
            // that height. With ratio 2, a maximum height of 400 and a width of 1000, height goes
            // from 500 to 400 and width becomes 800. The last clamp puts the width limits above
            // the exact ratio.
            h = juce::jlimit(constrainer->getMinimumHeight(), constrainer->getMaximumHeight(),
                             static_cast<int>(std::lround(w / ratio)));
            w = juce::jlimit(constrainer->getMinimumWidth(), constrainer->getMaximumWidth(),
                             static_cast<int>(std::lround(h * ratio)));
        }
    }
    return { w, h };
}

bool ClapGui::setSize(uint32_t width, uint32_t height)
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr)
        return false;

    // Tested before isResizable, so a fixed-size editor still accepts the size it already has.
    if (static_cast<int>(width) == editor->getWidth() && static_cast<int>(height) == editor->getHeight())
        return true;
    if (! editor->isResizable() || width == 0 || height == 0)
        return false;

    // A size outside the editor's limits is clamped as adjust_size would; false tells the host
    // to read get_size.
    const auto size = constrain(width, height);
    // setSize calls componentMovedOrResized before it returns; the flag is up for that call and
    // goes back to its old value on every exit.
    const juce::ScopedValueSetter<bool> fromHost(resizingForHost, true);
    editor->setSize(size.x, size.y);
    return static_cast<uint32_t>(size.x) == width && static_cast<uint32_t>(size.y) == height;
}

bool ClapGui::setParent(const clap_window_t* window)
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr || window == nullptr || window->api == nullptr
        || std::strcmp(window->api, CLAP_WINDOW_API_X11) != 0 || window->x11 == 0)
        return false;

    // Hidden before it joins the desktop, so nothing appears until show().
    editor->setVisible(false);
    editor->addToDesktop(0, reinterpret_cast<void*>(window->x11));
    parented = editor->isOnDesktop();
    return parented;
}

bool ClapGui::show()
{
    const juce::MessageManagerLock lock;
    // hide() leaves parented set, so the editor can be shown again without another setParent;
    // destroy clears it.
    if (editor == nullptr || ! parented)
        return false;

    editor->setVisible(true);
    return true;
}

bool ClapGui::hide()
{
    const juce::MessageManagerLock lock;
    if (editor == nullptr)
        return false;

    editor->setVisible(false);
    return true;
}

void ClapGui::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // The editor resized itself (its own corner or a layout change): ask the host to follow.
    if (wasResized && ! resizingForHost && hostGui != nullptr && hostGui->request_resize != nullptr)
        hostGui->request_resize(host, static_cast<uint32_t>(component.getWidth()),
                                static_cast<uint32_t>(component.getHeight()));
}
}
