#pragma once

#include "platform/clap/ClapAbi.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zeltvesk::clap::test
{
// The built plug-in file, opened with dlopen as a host would.
class ClapLibrary
{
public:
    ClapLibrary() = default;
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    bool open(const std::string& path);
    void close();
    const clap_plugin_entry_t* entry() const noexcept { return pluginEntry; }
    const clap_plugin_factory_t* factory() const;

private:
    void* handle = nullptr;
    const clap_plugin_entry_t* pluginEntry = nullptr;
};

// Host-side event list for process() and flush(): events are copied in, as hosts do.
class EventList
{
public:
    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    template <typename Event>
    void add(const Event& event)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
        events.emplace_back(bytes, bytes + sizeof(Event));
    }

    void clear() { events.clear(); }
    size_t size() const noexcept { return events.size(); }
    const clap_event_header_t* at(size_t index) const
    {
        return reinterpret_cast<const clap_event_header_t*>(events[index].data());
    }

    const clap_input_events_t* input();
    const clap_output_events_t* output();

private:
    std::vector<std::vector<uint8_t>> events;
    clap_input_events_t in {};
    clap_output_events_t out {};
};

clap_event_param_value_t makeParamValue(clap_id id, double value, uint32_t time = 0);
clap_event_transport_t makeTransport(double beats, double bpm, bool playing);

// A small host: which extensions it offers is chosen per test. It records what the plug-in asks
// of it, and pumps the plug-in's message loop through the timers and descriptors it registered.
class ClapTestHost
{
public:
    struct Options
    {
        bool timerSupport = true;
        bool fdSupport = false;
        bool params = true;
        bool gui = true;
        bool trackInfo = false;
        std::string trackName;
    };

    explicit ClapTestHost(Options options);
    ClapTestHost()
        : ClapTestHost(Options {})
    {
    }

    const clap_host_t* get() const noexcept { return &host; }

    void pump(const clap_plugin_t* plugin, int milliseconds);

    Options options;
    int flushRequests = 0;
    int rescans = 0;
    int resizeRequests = 0;
    std::map<clap_id, uint32_t> timers;
    std::set<int> fds;
    std::vector<std::string> logLines;

private:
    clap_host_t host {};
};

// The plug-in's function tables, for brevity in tests.
template <typename Extension>
const Extension* extension(const clap_plugin_t* plugin, const char* id)
{
    return static_cast<const Extension*>(plugin->get_extension(plugin, id));
}

// Streams that move at most `chunk` bytes per call, as real host streams may.
struct MemoryOStream
{
    explicit MemoryOStream(size_t maxChunk);
    std::vector<uint8_t> data;
    size_t chunk;
    clap_ostream_t stream {};
};

struct MemoryIStream
{
    MemoryIStream(std::vector<uint8_t> bytes, size_t maxChunk);
    std::vector<uint8_t> data;
    size_t position = 0;
    size_t chunk;
    clap_istream_t stream {};
};

// JUCE's String::hashCode over the code points of an ASCII id: h = 31 * h + c, from 0.
clap_id hostIdFor(const std::string& parameterId);

int countThreads();
// The thread count once it has settled: a thread that was joined or stopped may still be listed
// for a moment while the kernel finishes its exit.
int settledThreadCount(int expected);

// The built plug-in and the drum map, from the build.
std::string pluginPath();
std::string drumMapPath();
}
