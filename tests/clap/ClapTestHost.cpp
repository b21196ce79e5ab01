/*
 * Plays the host's side of CLAP for the tests: it loads the plug-in file, offers host extensions,
 * and supplies event lists, transports and streams held in memory. The C callbacks capture nothing
 * and find their C++ object through ctx or host_data, so each such object must stay at one address
 * while the plug-in holds its struct. Calls from the plug-in end up in plain counters and
 * containers without a lock, so they must not come from several threads at once. Timers and
 * descriptors are served only while a test runs pump().
 */
#include "tests/clap/ClapTestHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <thread>

namespace zeltvesk::clap::test
{
ClapLibrary::~ClapLibrary() { close(); }

// RTLD_NOW makes unresolved symbols fail here instead of at a later call. If clap_entry is absent
// the result is false, but the file stays loaded until close() or the destructor. Call close()
// before opening another file, because handle is overwritten.
bool ClapLibrary::open(const std::string& path)
{
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    pluginEntry = static_cast<const clap_plugin_entry_t*>(::dlsym(handle, "clap_entry"));
    return pluginEntry != nullptr;
}

// Clearing both pointers makes a second call harmless, which the destructor relies on after an
// explicit close(). Pointers obtained from the library must not be used afterwards.
void ClapLibrary::close()
{
    if (handle != nullptr)
        ::dlclose(handle);
    handle = nullptr;
    pluginEntry = nullptr;
}

// Needs an open() that returned true, since pluginEntry is used without a check.
const clap_plugin_factory_t* ClapLibrary::factory() const
{
    return static_cast<const clap_plugin_factory_t*>(pluginEntry->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

// The returned struct is a member of this list, so it is valid only as long as the list is. Its
// callbacks read the live events, and an index past the end gives null.
const clap_input_events_t* EventList::input()
{
    in.ctx = this;
    in.size = [](const clap_input_events_t* list) {
        return static_cast<uint32_t>(static_cast<EventList*>(list->ctx)->events.size());
    };
    in.get = [](const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
        auto* self = static_cast<EventList*>(list->ctx);
        return index < self->events.size() ? self->at(index) : nullptr;
    };
    return &in;
}

const clap_output_events_t* EventList::output()
{
    out.ctx = this;
    out.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event) {
        auto* self = static_cast<EventList*>(list->ctx);
        const auto* bytes = reinterpret_cast<const uint8_t*>(event);
        // Copies as many bytes as the header states, so the plug-in may reuse its own event at
        // once. Each event has its own buffer, which a later push does not move.
        self->events.emplace_back(bytes, bytes + event->size);
        return true;
    };
    return &out;
}

clap_event_param_value_t makeParamValue(clap_id id, double value, uint32_t time)
{
    clap_event_param_value_t event {};
    event.header = { sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    // In CLAP, -1 is the wildcard for note, port, channel and key, so the value applies to the
    // parameter as a whole.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// Describes a position in 4/4 at a constant tempo. With 9.5 beats at 120 BPM, the seconds are
// 4.75, the bar number is 2 and the bar starts at beat 8. Beats and seconds are stored as
// fixed-point integers, hence the factors and the rounding. bpm must not be 0, as it is a divisor.
clap_event_transport_t makeTransport(double beats, double bpm, bool playing)
{
    clap_event_transport_t t {};
    t.header = { sizeof(t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
        | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | (playing ? CLAP_TRANSPORT_IS_PLAYING : 0);
    t.song_pos_beats = static_cast<clap_beattime>(std::llround(beats * static_cast<double>(CLAP_BEATTIME_FACTOR)));
    t.song_pos_seconds =
        static_cast<clap_sectime>(std::llround(beats * 60.0 / bpm * static_cast<double>(CLAP_SECTIME_FACTOR)));
    t.tempo = bpm;
    const auto bar = std::floor(beats / 4.0);
    t.bar_start = static_cast<clap_beattime>(std::llround(bar * 4.0 * static_cast<double>(CLAP_BEATTIME_FACTOR)));
    t.bar_number = static_cast<int32_t>(bar);
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

namespace
{
ClapTestHost& self(const clap_host_t* host) { return *static_cast<ClapTestHost*>(host->host_data); }

// The entries in this and the following tables are positional, so they must keep the order of the
// fields in the CLAP structs.
const clap_host_params_t hostParams {
    [](const clap_host_t* h, clap_param_rescan_flags) { ++self(h).rescans; },
    [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
    [](const clap_host_t* h) { ++self(h).flushRequests; },
};

const clap_host_gui_t hostGui {
    [](const clap_host_t*) {},
    [](const clap_host_t* h, uint32_t, uint32_t) {
        // The request is counted and granted, but no window changes size.
        ++self(h).resizeRequests;
        return true;
    },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*) { return false; },
    [](const clap_host_t*, bool) {},
};

const clap_host_timer_support_t hostTimers {
    [](const clap_host_t* h, uint32_t period, clap_id* id) {
        // The new id is one above the highest in use: with 1 and 3 registered it is 4. Removing
        // the highest timer frees its id for the next one.
        auto& host = self(h);
        *id = host.timers.empty() ? 1 : host.timers.rbegin()->first + 1;
        host.timers[*id] = period;
        return true;
    },
    [](const clap_host_t* h, clap_id id) { return self(h).timers.erase(id) == 1; },
};

// The flags are not stored, and pump() polls for reading only. Registering a descriptor twice
// returns false, as does modifying or removing an unknown one.
const clap_host_posix_fd_support_t hostFds {
    [](const clap_host_t* h, int fd, clap_posix_fd_flags_t) { return self(h).fds.insert(fd).second; },
    [](const clap_host_t* h, int fd, clap_posix_fd_flags_t) { return self(h).fds.count(fd) == 1; },
    [](const clap_host_t* h, int fd) { return self(h).fds.erase(fd) == 1; },
};

const clap_host_track_info_t hostTrackInfo {
    [](const clap_host_t* h, clap_track_info_t* info) {
        *info = {};
        info->flags = CLAP_TRACK_INFO_HAS_TRACK_NAME | CLAP_TRACK_INFO_HAS_TRACK_COLOR;
        // Deliberately fills the whole field: the plug-in must not rely on a terminator.
        const auto& name = self(h).options.trackName;
        // A name shorter than the field is still terminated, by the zeros assigned above; one that
        // is as long or longer leaves no terminator.
        std::memcpy(info->name, name.data(), std::min(name.size(), sizeof(info->name)));
        info->color = { 255, 200, 40, 10 };
        return true;
    },
};

const clap_host_log_t hostLog {
    [](const clap_host_t* h, clap_log_severity, const char* message) { self(h).logLines.emplace_back(message); },
};
}

ClapTestHost::ClapTestHost(Options o)
    : options(std::move(o))
{
    host.clap_version = CLAP_VERSION_INIT;
    host.host_data = this;
    host.name = "Zelt Vesk test host";
    host.vendor = "";
    host.url = "";
    host.version = "1.0";
    // Names are compared by content, not by pointer. The options are read on each call, so a test
    // can change them after construction. Only the log is offered unconditionally.
    host.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
        const auto& options = self(h).options;
        const std::string name(id);
        if (name == CLAP_EXT_PARAMS && options.params)
            return &hostParams;
        if (name == CLAP_EXT_GUI && options.gui)
            return &hostGui;
        if (name == CLAP_EXT_TIMER_SUPPORT && options.timerSupport)
            return &hostTimers;
        if (name == CLAP_EXT_POSIX_FD_SUPPORT && options.fdSupport)
            return &hostFds;
        if (name == CLAP_EXT_TRACK_INFO && options.trackInfo)
            return &hostTrackInfo;
        if (name == CLAP_EXT_LOG)
            return &hostLog;
        return nullptr;
    };
    host.request_restart = [](const clap_host_t*) {};
    host.request_process = [](const clap_host_t*) {};
    // Requests are accepted but nothing follows from them; a test that needs the main-thread
    // callback has to call it itself.
    host.request_callback = [](const clap_host_t*) {};
}

// Serves descriptors and timers in rounds until the time is up, with at least one round even for 0
// milliseconds. A round waits up to 5 ms and then fires every registered timer, whatever its
// period. A plug-in that registers a timer or descriptor must provide the matching extension,
// which is used unchecked.
void ClapTestHost::pump(const clap_plugin_t* plugin, int milliseconds)
{
    const auto* timerSupport = extension<clap_plugin_timer_support_t>(plugin, CLAP_EXT_TIMER_SUPPORT);
    const auto* fdSupport = extension<clap_plugin_posix_fd_support_t>(plugin, CLAP_EXT_POSIX_FD_SUPPORT);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        if (! fds.empty())
        {
            // poll() works on a copy, so on_fd may register or remove descriptors without
            // upsetting the loop.
            std::vector<pollfd> polled;
            for (const auto fd : fds)
                polled.push_back({ fd, POLLIN, 0 });
            if (::poll(polled.data(), polled.size(), 5) > 0)
                for (const auto& p : polled)
                    if ((p.revents & POLLIN) != 0)
                        fdSupport->on_fd(plugin, p.fd, CLAP_POSIX_FD_READ);
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }

        // Copied because on_timer may register or unregister timers, and erasing the current entry
        // would invalidate the iteration.
        const auto ids = timers;
        for (const auto& [id, period] : ids)
            timerSupport->on_timer(plugin, id);
    } while (std::chrono::steady_clock::now() < end);
}

MemoryOStream::MemoryOStream(size_t maxChunk)
    : chunk(maxChunk)
{
    stream.ctx = this;
    stream.write = [](const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t {
        auto* self = static_cast<MemoryOStream*>(s->ctx);
        // Taking less than was offered is the point: with a chunk of 4, a 10-byte write needs
        // three calls, returning 4, 4 and 2. A chunk of 0 would accept nothing.
        const auto n = static_cast<size_t>(std::min<uint64_t>(size, self->chunk));
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        self->data.insert(self->data.end(), bytes, bytes + n);
        return static_cast<int64_t>(n);
    };
}

MemoryIStream::MemoryIStream(std::vector<uint8_t> bytes, size_t maxChunk)
    : data(std::move(bytes)),
      chunk(maxChunk)
{
    stream.ctx = this;
    stream.read = [](const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
        auto* self = static_cast<MemoryIStream*>(s->ctx);
        // The smallest of request, chunk and remainder: 10 bytes with a chunk of 4 arrive as 4, 4
        // and 2, then 0 marks the end.
        const auto n = std::min<size_t>({ static_cast<size_t>(size), self->chunk, self->data.size() - self->position });
        // memcpy with a null source is undefined even for no bytes (an empty vector may hold none).
        if (n > 0)
            std::memcpy(buffer, self->data.data() + self->position, n);
        self->position += n;
        return static_cast<int64_t>(n);
    };
}

clap_id hostIdFor(const std::string& parameterId)
{
    // For "ab" this gives 31 * 97 + 98 = 3105. Longer ids wrap modulo 2^32, which is well defined
    // for unsigned arithmetic.
    uint32_t h = 0;
    for (const auto c : parameterId)
        h = 31 * h + static_cast<unsigned char>(c);
    return h;
}

// Linux lists one directory per thread of the process here; the names starting with a dot are "."
// and "..". If the directory cannot be opened the result is 0.
int countThreads()
{
    int count = 0;
    if (auto* dir = ::opendir("/proc/self/task"))
    {
        while (const auto* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(dir);
    }
    return count;
}

int settledThreadCount(int expected)
{
    auto count = countThreads();
    // Waits at most 100 times 10 ms, about a second. The last count is returned even if it never
    // matched, so the caller has to compare it.
    for (int i = 0; i < 100 && count != expected; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = countThreads();
    }
    return count;
}

std::string pluginPath() { return ZELTVESK_CLAP_FILE; }
std::string drumMapPath() { return ZELTVESK_DRUM_MAP_CSV; }
}
