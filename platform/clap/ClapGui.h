#pragma once

#include "platform/clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zeltvesk::clap
{
// The processor's editor embedded in a host X11 window. Every call comes from the host's main
// thread and reaches JUCE under the message manager lock.
class ClapGui : private juce::ComponentListener
{
public:
    ClapGui(juce::AudioProcessor& processor, const clap_host_t* host, const clap_host_gui_t* hostGui);
    ~ClapGui() override;

    static bool isApiSupported(const char* api, bool isFloating);

    bool create();
    void destroy();
    bool exists() const noexcept { return editor != nullptr; }

    bool getSize(uint32_t* width, uint32_t* height);
    bool canResize();
    bool getResizeHints(clap_gui_resize_hints_t* hints);
    bool adjustSize(uint32_t* width, uint32_t* height);
    bool setSize(uint32_t width, uint32_t height);
    bool setParent(const clap_window_t* window);
    bool show();
    bool hide();

private:
    // The size the editor's limits and ratio allow; what adjust_size reports.
    juce::Point<int> constrain(uint32_t width, uint32_t height) const;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    juce::AudioProcessor& processor;
    const clap_host_t* host;
    const clap_host_gui_t* hostGui;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool parented = false;
    bool resizingForHost = false;
};
}
