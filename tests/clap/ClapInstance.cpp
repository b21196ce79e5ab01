/*
 * Drives a single plug-in instance through the CLAP C interface, from creation and init in the
 * constructor to teardown in the destructor. activate() sizes the two channel buffers that
 * process() later hands to the plug-in, so it has to come first. Parameter writes travel through
 * flush() as a one-event list and are then read back.
 */
#include "tests/clap/ClapInstance.h"

namespace zeltvesk::clap::test
{
ClapInstance::ClapInstance(const ClapLibrary& library, ClapTestHost& host)
{
    plugin = library.factory()->create_plugin(library.factory(), host.get(), "com.kaspenmirell.corvane.zeltvesk.clap");
    initOk = plugin != nullptr && plugin->init(plugin);
}

ClapInstance::~ClapInstance()
{
    if (active)
        deactivate();
    if (plugin != nullptr)
        plugin->destroy(plugin);
}

bool ClapInstance::activate(double sampleRate, uint32_t maxFrames)
{
    // Filled with 0.5 instead of 0, so that a test expecting silence can tell whether the plug-in
    // really wrote zeros.
    left.assign(maxFrames, 0.5f);
    right.assign(maxFrames, 0.5f);
    channels[0] = left.data();
    channels[1] = right.data();
    active = plugin->activate(plugin, sampleRate, 1, maxFrames) && plugin->start_processing(plugin);
    return active;
}

void ClapInstance::deactivate()
{
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    active = false;
}

clap_process_status ClapInstance::process(uint32_t frames, const clap_event_transport_t* transport, EventList& in,
                                          EventList& out)
{
    clap_audio_buffer_t output {};
    output.data32 = channels;
    output.channel_count = 2;

    clap_process_t block {};
    block.steady_time = -1;
    block.frames_count = frames;
    block.transport = transport;
    block.audio_outputs = &output;
    block.audio_outputs_count = 1;
    block.in_events = in.input();
    block.out_events = out.output();
    return plugin->process(plugin, &block);
}

bool ClapInstance::setParameter(const std::string& id, double value)
{
    EventList in, out;
    in.add(makeParamValue(hostIdFor(id), value));
    params()->flush(plugin, in.input(), out.output());
    // Compared exactly: a value the plug-in holds to its range, such as 1000 becoming 127, gives
    // false.
    return parameter(id) == value;
}

double ClapInstance::parameter(const std::string& id) const
{
    // The result of get_value is ignored, so this start value marks a read that wrote nothing.
    double value = -12345.0;
    params()->get_value(plugin, hostIdFor(id), &value);
    return value;
}
}
