/*
 * Lets a CLAP host, which knows only C structs, drive a C++ object: the clap_plugin_t it gets is
 * embedded in the object, and plugin_data leads back from a C call to the instance. The extension
 * tables are static and shared by all instances, while the host's extensions, the loop state, the
 * processor and the buffers belong to one instance. By CLAP's life cycle init comes first, and
 * process runs only between activate and deactivate. The object also listens to JUCE's event loop
 * and to the processor, so changes in either arrive as callbacks.
 */
#pragma once

#include "platform/clap/ClapAbi.h"
#include "platform/clap/ClapGui.h"
#include "platform/clap/ClapParameters.h"
#include "platform/clap/ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <memory>
#include <vector>

namespace zeltvesk::clap
{
// One CLAP instance around one processor: the plug-in's function table, its extensions, and the
// translation of each block between the host's buffers and events and the processor's.
class ClapPlugin : private juce::LinuxEventLoopInternal::Listener, private juce::AudioProcessorListener
{
public:
    static const clap_plugin_descriptor_t descriptor;

    // Does not touch the host or JUCE; both wait for init().
    explicit ClapPlugin(const clap_host_t* host);
    ~ClapPlugin() override;

    // Points into this object, so it is valid only while the object lives at the same address.
    const clap_plugin_t* getClapPlugin() const noexcept { return &plugin; }

private:
    // The cast is unchecked: plugin_data must have been stored as a ClapPlugin pointer. With two
    // base classes, a pointer stored as one of the bases could carry a different address.
    static ClapPlugin& from(const clap_plugin_t* p) { return *static_cast<ClapPlugin*>(p->plugin_data); }

    bool init();
    bool activate(double sampleRate, uint32_t maxFrames);
    void deactivate();
    clap_process_status process(const clap_process_t& process);
    const void* getExtension(const char* id) const;

    bool saveState(const clap_ostream_t* stream);
    bool loadState(const clap_istream_t* stream);
    void applyTrackInfo();
    void flushParameters(const clap_input_events_t* in, const clap_output_events_t* out);

    void queryHostExtensions();
    void startHostLoop();
    void stopHostLoop();
    void fdCallbacksChanged() override;
    // Empty, but needed: the listener interface declares it pure virtual.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void log(clap_log_severity severity, const juce::String& message) const;

    juce::AudioBuffer<float>& bufferFor(const clap_process_t& process);
    void sendMidi(const clap_process_t& process);

    static const clap_plugin_audio_ports_t audioPortsExtension;
    static const clap_plugin_note_ports_t notePortsExtension;
    static const clap_plugin_params_t paramsExtension;
    static const clap_plugin_state_t stateExtension;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_tail_t tailExtension;
    static const clap_plugin_render_t renderExtension;
    static const clap_plugin_note_name_t noteNameExtension;
    static const clap_plugin_track_info_t trackInfoExtension;
    static const clap_plugin_gui_t guiExtension;
    static const clap_plugin_timer_support_t timerExtension;
    static const clap_plugin_posix_fd_support_t fdExtension;

    const clap_host_t* host;
    clap_plugin_t plugin {};

    // A host may lack any of these extensions, so each pointer can stay null and needs a check
    // before use.
    const clap_host_log_t* hostLog = nullptr;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_timer_support_t* hostTimer = nullptr;
    const clap_host_posix_fd_support_t* hostFd = nullptr;
    const clap_host_track_info_t* hostTrackInfo = nullptr;

    // MessageLoop counts instances for the whole library, so a release without an acquire would
    // take away another instance's hold.
    bool loopAcquired = false;
    clap_id timerId = CLAP_INVALID_ID;
    bool listeningForFds = false;
    std::vector<int> hostFds;

    // Members are destroyed in reverse order: the gui goes first, then the parameters, and the
    // processor last. Keep this order.
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameters> parameters;
    std::unique_ptr<ClapGui> gui;
    ClapPlayHead playHead;

    bool active = false;
    double sampleRate = 44100.0;
    uint32_t maxFrames = 0;
    juce::AudioBuffer<float> hostBuffer;
    juce::AudioBuffer<float> scratchBuffer;
    juce::MidiBuffer midi;
};
}
