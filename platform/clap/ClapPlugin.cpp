/*
 * Wraps a JUCE processor as a CLAP plug-in: C function tables receive the host's calls and forward
 * them to one ClapPlugin object. init queries the host, acquires the message loop, and builds the
 * processor, its parameter bridge and, where there is an editor, the GUI; the destructor undoes
 * this in reverse dependency order. activate allocates what a block needs, and process then
 * applies host parameter values, sends queued edits, renders, and sends the resulting MIDI. On the
 * host's main thread, timer and file descriptor callbacks keep JUCE's message loop moving. Work on
 * the processor outside the audio path mostly takes the message manager lock.
 */
#include "platform/clap/ClapPlugin.h"

#include "platform/clap/ClapStrings.h"
#include "platform/clap/MessageLoop.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zeltvesk::clap
{
namespace
{
// The list ends with a null pointer because the host gets no count.
const char* const pluginFeatures[] { "note-effect", nullptr };

// At 20 ms the host calls back about 50 times a second.
constexpr uint32_t hostTimerPeriodMs = 20;
// Reserved in activate so that ordinary amounts of MIDI need no allocation while a block is
// processed.
constexpr int midiBufferBytes = 32768;

// The cast is unchecked, so Extension must be the type that belongs to id. A null result means the
// host lacks the extension, and callers test for it before use.
template <typename Extension>
const Extension* hostExtension(const clap_host_t* host, const char* id)
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    return static_cast<const Extension*>(host->get_extension(host, id));
}

// Streams may move fewer bytes than asked; both loops go on until done, end or failure.
bool writeAll(const clap_ostream_t* stream, const void* data, size_t size)
{
    auto* bytes = static_cast<const uint8_t*>(data);
    // With 10000 bytes and a stream that takes 4096 at a time, written goes 4096, 8192, 10000 and
    // the last call asks for 1808. A size of zero succeeds without touching the stream. A result
    // of zero counts as failure, otherwise the loop could spin forever.
    size_t written = 0;
    while (written < size)
    {
        const auto result = stream->write(stream, bytes + written, size - written);
        if (result <= 0)
            return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

bool readAll(const clap_istream_t* stream, juce::MemoryBlock& data)
{
    uint8_t chunk[4096];
    for (;;)
    {
        const auto result = stream->read(stream, chunk, sizeof(chunk));
        if (result == 0)
            return true;
        // A count larger than the chunk would make append read past it. The total is held to the
        // int maximum because setStateInformation takes its size as an int.
        if (result < 0 || static_cast<uint64_t>(result) > sizeof(chunk)
            || data.getSize() + static_cast<size_t>(result) > static_cast<size_t>(std::numeric_limits<int>::max()))
            return false;
        data.append(chunk, static_cast<size_t>(result));
    }
}
}

// The initialisers are positional and must keep the field order of clap_plugin_descriptor_t. Hosts
// recognise the plug-in by the id string, so changing it would detach saved sessions from it.
const clap_plugin_descriptor_t ClapPlugin::descriptor {
    CLAP_VERSION_INIT,
    "com.kaspenmirell.corvane.zeltvesk.clap",
    "Corvane Zelt Vesk",
    "Corvane Audio",
    ZELTVESK_PRODUCT_PAGE_URL,
    ZELTVESK_MANUAL_URL,
    "",
    "1.0",
    "",
    pluginFeatures,
};

// Fills the C table the host calls through. The lambdas capture nothing, since they must convert
// to plain function pointers, and reach the object through from(p). No host function is called
// here, because CLAP forbids that until init.
ClapPlugin::ClapPlugin(const clap_host_t* h)
    : host(h)
{
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin_t* p) { return from(p).init(); };
    // Deletes the object that contains the table itself, so neither p nor anything reached through
    // it may be used afterwards.
    plugin.destroy = [](const clap_plugin_t* p) { delete &from(p); };
    plugin.activate = [](const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFramesCount) {
        return from(p).activate(rate, maxFramesCount);
    };
    plugin.deactivate = [](const clap_plugin_t* p) { from(p).deactivate(); };
    plugin.start_processing = [](const clap_plugin_t*) { return true; };
    plugin.stop_processing = [](const clap_plugin_t*) {};
    plugin.reset = [](const clap_plugin_t* p) {
        // The processor is null before init and after a failed one.
        if (auto& self = from(p); self.processor != nullptr)
            self.processor->reset();
    };
    plugin.process = [](const clap_plugin_t* p, const clap_process_t* block) {
        return block != nullptr ? from(p).process(*block) : CLAP_PROCESS_ERROR;
    };
    plugin.get_extension = [](const clap_plugin_t* p, const char* id) { return from(p).getExtension(id); };
    plugin.on_main_thread = [](const clap_plugin_t*) {};
}

// The order matters. The GUI holds a reference to the processor and goes first; the host loop
// stops before what its callbacks serve disappears. parameters then detaches its listeners while
// the processor's parameters still exist. The message loop is released last, since the lock above
// it depends on it.
ClapPlugin::~ClapPlugin()
{
    if (active)
        deactivate();

    gui.reset();
    stopHostLoop();
    if (processor != nullptr)
    {
        const juce::MessageManagerLock lock;
        processor->removeListener(this);
        parameters.reset();
        processor.reset();
    }
    if (loopAcquired)
        MessageLoop::release();
}

void ClapPlugin::queryHostExtensions()
{
    hostLog = hostExtension<clap_host_log_t>(host, CLAP_EXT_LOG);
    hostParams = hostExtension<clap_host_params_t>(host, CLAP_EXT_PARAMS);
    hostGui = hostExtension<clap_host_gui_t>(host, CLAP_EXT_GUI);
    hostTimer = hostExtension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
    hostFd = hostExtension<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
    hostTrackInfo = hostExtension<clap_host_track_info_t>(host, CLAP_EXT_TRACK_INFO);
    // Hosts that know track info by its earlier id are asked for that one as well.
    if (hostTrackInfo == nullptr)
        hostTrackInfo = hostExtension<clap_host_track_info_t>(host, CLAP_EXT_TRACK_INFO_COMPAT);

    // An extension with half its functions missing is treated as absent, so later code needs to
    // test just the pointer.
    if (hostTimer != nullptr && (hostTimer->register_timer == nullptr || hostTimer->unregister_timer == nullptr))
        hostTimer = nullptr;
    if (hostFd != nullptr && (hostFd->register_fd == nullptr || hostFd->unregister_fd == nullptr))
        hostFd = nullptr;
}

bool ClapPlugin::init()
{
    // A repeated init after a successful one changes nothing.
    if (processor != nullptr)
        return true;

    queryHostExtensions();
    // The argument tells whether the host can drive the loop through a timer or file descriptors.
    MessageLoop::acquire(hostTimer != nullptr || hostFd != nullptr);
    // Set at once so that the destructor gives the loop back even when a later step fails.
    loopAcquired = true;

    {
        const juce::MessageManagerLock lock;
        // Must come before createPluginFilter, because the processor's constructor picks this
        // value up.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        processor.reset(createPluginFilter());
        if (processor == nullptr)
        {
            log(CLAP_LOG_ERROR, "the processor could not be created");
            return false;
        }
        parameters = std::make_unique<ClapParameters>();
        juce::String error;
        if (! parameters->build(*processor, error))
        {
            log(CLAP_LOG_ERROR, error);
            // parameters goes before the processor here too, as its records point into it.
            parameters.reset();
            processor.reset();
            return false;
        }
        processor->addListener(this);
        // ClapParameters calls this off the audio thread, which is where CLAP allows
        // request_flush.
        parameters->onChangeQueued = [this] {
            if (hostParams != nullptr && hostParams->request_flush != nullptr)
                hostParams->request_flush(host);
        };

        // Without an editor gui stays null, and getExtension then offers the host no GUI table,
        // whose callbacks use gui unchecked.
        if (processor->hasEditor())
            gui = std::make_unique<ClapGui>(*processor, host, hostGui);
    }

    applyTrackInfo();
    startHostLoop();
    return true;
}

void ClapPlugin::startHostLoop()
{
    // A refused timer leaves an invalid id, which tells stopHostLoop that there is nothing to
    // unregister.
    if (hostTimer != nullptr && ! hostTimer->register_timer(host, hostTimerPeriodMs, &timerId))
        timerId = CLAP_INVALID_ID;

    if (hostFd != nullptr)
    {
        // The listener reports later changes to JUCE's descriptors; the direct call below hands
        // over those that are already registered.
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
        listeningForFds = true;
        fdCallbacksChanged();
    }
}

void ClapPlugin::stopHostLoop()
{
    if (timerId != CLAP_INVALID_ID)
        hostTimer->unregister_timer(host, timerId);
    timerId = CLAP_INVALID_ID;

    // JUCE's listener is removed before the descriptors are, so a change arriving in between
    // cannot fill hostFds again.
    if (listeningForFds)
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
    listeningForFds = false;

    for (const auto fd : hostFds)
        hostFd->unregister_fd(host, fd);
    hostFds.clear();
}

// Replaces the whole set instead of working out differences: with 5 and 7 registered and 5 and 9
// wanted, both old ones are dropped and then 5 and 9 added. hostFds records just those the host
// accepted, as these are the ones to unregister later.
void ClapPlugin::fdCallbacksChanged()
{
    for (const auto fd : hostFds)
        hostFd->unregister_fd(host, fd);
    hostFds.clear();

    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (hostFd->register_fd(host, fd, CLAP_POSIX_FD_READ))
            hostFds.push_back(fd);
}

void ClapPlugin::log(clap_log_severity severity, const juce::String& message) const
{
    if (hostLog != nullptr && hostLog->log != nullptr)
        hostLog->log(host, severity, ("Corvane Zelt Vesk: " + message).toRawUTF8());
    else
        std::fprintf(stderr, "Corvane Zelt Vesk: %s\n", message.toRawUTF8());
}

bool ClapPlugin::activate(double rate, uint32_t maxFramesCount)
{
    // Writing the test as !(rate > 0.0) also rejects NaN, which rate <= 0.0 would let through.
    // JUCE takes the block size as an int, hence the upper limit.
    if (processor == nullptr || active || ! (rate > 0.0) || maxFramesCount == 0
        || maxFramesCount > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;

    sampleRate = rate;
    maxFrames = maxFramesCount;
    // Allocated for the largest block now, so that bufferFor can shrink it later without
    // allocating on the audio thread.
    scratchBuffer.setSize(2, static_cast<int>(maxFrames));
    midi.ensureSize(midiBufferBytes);
    playHead.setSampleRate(rate);

    // Comes before prepareToPlay so that the processor's own getters already return the new rate
    // and block size inside it.
    processor->setRateAndBufferSizeDetails(rate, static_cast<int>(maxFrames));
    processor->prepareToPlay(rate, static_cast<int>(maxFrames));
    active = true;
    return true;
}

// The early return makes a second call harmless and lets releaseResources run once per activation.
void ClapPlugin::deactivate()
{
    if (! active)
        return;

    processor->releaseResources();
    active = false;
}

// Picks the memory the processor renders into. When the first output has at least two float
// channels, the buffer refers to the host's own memory and no copy is needed; further channels
// keep the zeros written in process. In other cases, such as a mono output, rendering goes to
// scratchBuffer and is not copied to the host.
juce::AudioBuffer<float>& ClapPlugin::bufferFor(const clap_process_t& block)
{
    const auto frames = static_cast<int>(block.frames_count);
    if (block.audio_outputs_count > 0 && block.audio_outputs != nullptr && block.audio_outputs[0].data32 != nullptr
        && block.audio_outputs[0].channel_count >= 2)
    {
        hostBuffer.setDataToReferTo(block.audio_outputs[0].data32, 2, frames);
        return hostBuffer;
    }

    // The last argument keeps the existing allocation, which is large enough because process
    // refuses blocks longer than maxFrames.
    scratchBuffer.setSize(2, frames, false, false, true);
    return scratchBuffer;
}

// Runs one block. Parameters are settled first, so the processor renders the whole block with the
// values the host sent for it, whatever time their events carry.
clap_process_status ClapPlugin::process(const clap_process_t& block)
{
    if (! active || block.frames_count > maxFrames)
        return CLAP_PROCESS_ERROR;

    // Set before any parameter changes, so that changes made on this thread do not ask the host
    // for a flush.
    parameters->setAudioThread(std::this_thread::get_id());
    // Host values come before the queue is drained. In the block that hands over a gesture's end,
    // the counter is still raised here, so that block's host values for the parameter are skipped,
    // and those of the next one apply.
    parameters->applyHostEvents(block.in_events);
    parameters->sendQueuedEvents(block.out_events);

    // Whatever the processor does not write must still leave the host's outputs silent.
    for (uint32_t port = 0; block.audio_outputs != nullptr && port < block.audio_outputs_count; ++port)
        for (uint32_t channel = 0; channel < block.audio_outputs[port].channel_count; ++channel)
            if (auto* data =
                    block.audio_outputs[port].data32 != nullptr ? block.audio_outputs[port].data32[channel] : nullptr)
                juce::FloatVectorOperations::clear(data, static_cast<int>(block.frames_count));

    auto& buffer = bufferFor(block);
    // The buffer is input and output at once: without this, the previous block's output would be
    // fed back in and sent again.
    midi.clear();
    // Without the host's transport the processor has no play head at all (it then runs as
    // playing on its last position), rather than one that reports nothing.
    playHead.setTransport(block.transport);
    processor->setPlayHead(block.transport != nullptr ? &playHead : nullptr);
    if (processor->isSuspended())
        buffer.clear();
    else
        processor->processBlock(buffer, midi);
    // The transport belongs to the host and is valid during this call alone. The play head may
    // stay installed, but from here on it holds no pointer into the finished block.
    playHead.setTransport(nullptr);

    sendMidi(block);
    return CLAP_PROCESS_CONTINUE;
}

// Runs after sendQueuedEvents, whose events carry time 0, so the output list stays in time order
// as CLAP requires.
void ClapPlugin::sendMidi(const clap_process_t& block)
{
    const auto* out = block.out_events;
    if (out == nullptr || block.frames_count == 0)
        return;

    for (const auto metadata : midi)
    {
        // clap_event_midi_t holds three data bytes, so longer messages such as SysEx are left out.
        if (metadata.numBytes < 1 || metadata.numBytes > 3)
            continue;

        clap_event_midi_t event {};
        // Keeps the time inside the block: with 512 frames a position of 600 becomes 511. The
        // early return for zero frames keeps the upper limit from turning into -1.
        const auto time = juce::jlimit(0, static_cast<int>(block.frames_count) - 1, metadata.samplePosition);
        event.header = { sizeof(event), static_cast<uint32_t>(time), CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
        event.port_index = 0;
        // For one- and two-byte messages the remaining data bytes stay zero from the initialiser.
        std::memcpy(event.data, metadata.data, static_cast<size_t>(metadata.numBytes));
        out->try_push(out, &event.header);
    }
}

// Exchanges parameter events when no block is being processed, in the same order as process.
void ClapPlugin::flushParameters(const clap_input_events_t* in, const clap_output_events_t* out)
{
    if (parameters == nullptr)
        return;

    parameters->applyHostEvents(in);
    parameters->sendQueuedEvents(out);
}

bool ClapPlugin::saveState(const clap_ostream_t* stream)
{
    if (processor == nullptr || stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock data;
    {
        // The lock covers just the snapshot; writing to the host's stream, which may be slow,
        // happens after it is released.
        const juce::MessageManagerLock lock;
        processor->getStateInformation(data);
    }
    return writeAll(stream, data.getData(), data.getSize());
}

bool ClapPlugin::loadState(const clap_istream_t* stream)
{
    if (processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    juce::MemoryBlock data;
    // The whole stream is read before the processor is touched, so a failed read leaves its state
    // as it was. An empty stream counts as a failure too.
    if (! readAll(stream, data) || data.getSize() == 0)
        return false;

    {
        const juce::MessageManagerLock lock;
        parameters->loadHostState(
            [&] { processor->setStateInformation(data.getData(), static_cast<int>(data.getSize())); });
    }
    // No rescan: the host that loads a state reads the values itself, and a rescan would mark its
    // freshly opened session as modified.
    return true;
}

void ClapPlugin::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    // The plug-in loaded a preset of its own: every value may have changed behind the host's back.
    if (details.programChanged && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
}

// Called at the end of init and again whenever the host reports a change. A property whose flag is
// not set keeps its default value.
void ClapPlugin::applyTrackInfo()
{
    clap_track_info_t info {};
    if (processor == nullptr || hostTrackInfo == nullptr || hostTrackInfo->get == nullptr
        || ! hostTrackInfo->get(host, &info))
        return;

    juce::AudioProcessor::TrackProperties properties;
    // The name is a fixed-size array, so strnlen bounds the read even if there is no terminator.
    if ((info.flags & CLAP_TRACK_INFO_HAS_TRACK_NAME) != 0)
        properties.name = juce::String::fromUTF8(info.name, static_cast<int>(strnlen(info.name, sizeof(info.name))));
    if ((info.flags & CLAP_TRACK_INFO_HAS_TRACK_COLOR) != 0)
        properties.colour = juce::Colour(info.color.red, info.color.green, info.color.blue, info.color.alpha);

    const juce::MessageManagerLock lock;
    processor->updateTrackProperties(properties);
}

// Returns nothing until the processor exists. The tables below rely on this, as many of their
// callbacks use processor and parameters without a null check.
const void* ClapPlugin::getExtension(const char* id) const
{
    if (id == nullptr || processor == nullptr)
        return nullptr;

    const std::pair<const char*, const void*> extensions[] {
        { CLAP_EXT_AUDIO_PORTS, &audioPortsExtension },
        { CLAP_EXT_NOTE_PORTS, &notePortsExtension },
        { CLAP_EXT_PARAMS, &paramsExtension },
        { CLAP_EXT_STATE, &stateExtension },
        { CLAP_EXT_LATENCY, &latencyExtension },
        { CLAP_EXT_TAIL, &tailExtension },
        { CLAP_EXT_RENDER, &renderExtension },
        { CLAP_EXT_NOTE_NAME, &noteNameExtension },
        { CLAP_EXT_TRACK_INFO, &trackInfoExtension },
        { CLAP_EXT_TRACK_INFO_COMPAT, &trackInfoExtension },
        { CLAP_EXT_GUI, gui != nullptr ? &guiExtension : nullptr },
        { CLAP_EXT_TIMER_SUPPORT, &timerExtension },
        { CLAP_EXT_POSIX_FD_SUPPORT, &fdExtension },
    };
    // The id is the host's own string, so its contents are compared and not its address.
    for (const auto& [name, extension] : extensions)
        if (std::strcmp(id, name) == 0)
            return extension;
    return nullptr;
}

// ---- extension tables ----------------------------------------------------------------------

const clap_plugin_audio_ports_t ClapPlugin::audioPortsExtension {
    [](const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 0 : 1; },
    [](const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
        if (isInput || index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        copyUtf8("Output", info->name, sizeof(info->name));
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        // There is no input port, so no buffer the output could share for in-place processing.
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    },
};

const clap_plugin_note_ports_t ClapPlugin::notePortsExtension {
    [](const clap_plugin_t*, bool) -> uint32_t { return 1; },
    [](const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) {
        if (index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = isInput ? 32 : 4; // the ids hosts know from JUCE plug-ins, so saved routing carries over
        // Matches sendMidi, which emits raw MIDI events on port index 0; that is the port's
        // position and not the id above.
        info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        copyUtf8(isInput ? "JUCE Note Input" : "JUCE Note Output", info->name, sizeof(info->name));
        return true;
    },
};

// The entries are positional, in the order count, info, value, value to text, text to value,
// flush.
const clap_plugin_params_t ClapPlugin::paramsExtension {
    [](const clap_plugin_t* p) { return from(p).parameters->count(); },
    [](const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) {
        return from(p).parameters->getInfo(index, info);
    },
    [](const clap_plugin_t* p, clap_id id, double* value) { return from(p).parameters->getValue(id, value); },
    [](const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity) {
        return from(p).parameters->valueToText(id, value, buffer, capacity);
    },
    [](const clap_plugin_t* p, clap_id id, const char* text, double* value) {
        return from(p).parameters->textToValue(id, text, value);
    },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        from(p).flushParameters(in, out);
    },
};

const clap_plugin_state_t ClapPlugin::stateExtension {
    [](const clap_plugin_t* p, const clap_ostream_t* stream) { return from(p).saveState(stream); },
    [](const clap_plugin_t* p, const clap_istream_t* stream) { return from(p).loadState(stream); },
};

// A negative latency is raised to 0, since the cast would turn -1 into 4294967295.
const clap_plugin_latency_t ClapPlugin::latencyExtension {
    [](const clap_plugin_t* p) { return static_cast<uint32_t>(juce::jmax(0, from(p).processor->getLatencySamples())); },
};

// At 48000 Hz a tail of 0.5 seconds gives 24000 samples. An infinite tail becomes the largest
// uint32_t, which CLAP reads as infinite, because casting it directly would be undefined. NaN
// fails the comparison with zero and gives 0.
const clap_plugin_tail_t ClapPlugin::tailExtension {
    [](const clap_plugin_t* p) -> uint32_t {
        auto& self = from(p);
        if (! self.active)
            return 0;
        const auto samples = std::round(self.sampleRate * self.processor->getTailLengthSeconds());
        if (! (samples > 0.0))
            return 0;
        return samples >= static_cast<double>(std::numeric_limits<uint32_t>::max())
            ? std::numeric_limits<uint32_t>::max()
            : static_cast<uint32_t>(samples);
    },
};

// The first entry denies a hard realtime requirement, so the host is free to render offline.
const clap_plugin_render_t ClapPlugin::renderExtension {
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t* p, clap_plugin_render_mode mode) {
        if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
            return false;
        from(p).processor->setNonRealtime(mode == CLAP_RENDER_OFFLINE);
        return true;
    },
};

// JUCE 7 gives processors no way to name notes, so there are none to offer.
const clap_plugin_note_name_t ClapPlugin::noteNameExtension {
    [](const clap_plugin_t*) -> uint32_t { return 0; },
    [](const clap_plugin_t*, uint32_t, clap_note_name_t*) { return false; },
};

const clap_plugin_track_info_t ClapPlugin::trackInfoExtension {
    [](const clap_plugin_t* p) { from(p).applyTrackInfo(); },
};

// Supports embedding in an X11 window and not floating windows, so the transient-window entry
// refuses and the title entry does nothing.
const clap_plugin_gui_t ClapPlugin::guiExtension {
    [](const clap_plugin_t*, const char* api, bool isFloating) { return ClapGui::isApiSupported(api, isFloating); },
    [](const clap_plugin_t*, const char** api, bool* isFloating) {
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    },
    [](const clap_plugin_t* p, const char* api, bool isFloating) {
        // The API is checked first, so no editor is created for a window type that cannot be used.
        return ClapGui::isApiSupported(api, isFloating) && from(p).gui->create();
    },
    [](const clap_plugin_t* p) { from(p).gui->destroy(); },
    // JUCE reads the display's scale itself on Linux.
    [](const clap_plugin_t*, double) { return false; },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return from(p).gui->getSize(width, height); },
    [](const clap_plugin_t* p) { return from(p).gui->canResize(); },
    [](const clap_plugin_t* p, clap_gui_resize_hints_t* hints) { return from(p).gui->getResizeHints(hints); },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return from(p).gui->adjustSize(width, height); },
    [](const clap_plugin_t* p, uint32_t width, uint32_t height) { return from(p).gui->setSize(width, height); },
    [](const clap_plugin_t* p, const clap_window_t* window) { return from(p).gui->setParent(window); },
    [](const clap_plugin_t*, const clap_window_t*) { return false; },
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* p) { return from(p).gui->show(); },
    [](const clap_plugin_t* p) { return from(p).gui->hide(); },
};

// The timer id is ignored because startHostLoop registers a single timer.
const clap_plugin_timer_support_t ClapPlugin::timerExtension {
    [](const clap_plugin_t*, clap_id) { MessageLoop::dispatchPending(); },
};

// The host calls this when a descriptor from fdCallbacksChanged has data to read, so its events
// need not wait for the next timer tick.
const clap_plugin_posix_fd_support_t ClapPlugin::fdExtension {
    [](const clap_plugin_t*, int fd, clap_posix_fd_flags_t) { MessageLoop::dispatchFd(fd); },
};
}
