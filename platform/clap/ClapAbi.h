/*
 * Declares the C structs, ids and flag bits through which an audio plug-in and its host call each
 * other. The host initialises the entry, asks it for the factory by id, and has the factory create
 * a clap_plugin, whose function pointers it then drives. Optional features are found at run time:
 * either side passes a string id to the other's get_extension and casts the result to the matching
 * table. Audio and events travel through clap_process, where each event begins with a common
 * header that tells its size and type. The assertions at the end stop the build if a size,
 * alignment or listed offset changes.
 */
#pragma once

// The part of the CLAP 1.2.7 C ABI that the plug-in and its test host use, written for x86_64
// Linux. Plain natural C layout: no packing and no alignas, so every struct below must keep the
// sizes and offsets asserted at the end of this file.

#include <cstddef>
#include <cstdint>

// There is no __cplusplus guard around this, so the header has to be compiled as C++. The C
// linkage also applies to the function pointer types, which both sides must agree on.
extern "C"
{
    typedef uint32_t clap_id;
    // All bits set, 4294967295, stands for "no id", so a real port or parameter must not use it.
    static const clap_id CLAP_INVALID_ID = UINT32_MAX;

    enum
    {
        // Array sizes include the terminating zero, leaving 255 bytes of text for a name and 1023
        // for a path. Changing either one moves the fields behind the arrays.
        CLAP_NAME_SIZE = 256,
        CLAP_PATH_SIZE = 1024
    };

    typedef struct clap_version
    {
        // Three 32-bit numbers make 12 bytes. Where a pointer follows this struct, 4 bytes of
        // padding bring it to offset 16.
        uint32_t major;
        uint32_t minor;
        uint32_t revision;
    } clap_version_t;

#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 7
// Expands to a braced list, { 1, 2, 7 }, so it is meant for initialising a clap_version_t.
#define CLAP_VERSION_INIT                                                                                              \
    {                                                                                                                  \
        CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION                                                  \
    }

    // Looks at the major number alone: 1.0.0 passes and 0.9.0 does not, whatever the minor and
    // revision say.
    static inline bool clap_version_is_compatible(clap_version_t v) { return v.major >= 1; }

    // ---- entry and factory ---------------------------------------------------------------------

    typedef struct clap_plugin_entry
    {
        clap_version_t clap_version;
        // Must succeed before get_factory is used; deinit is the matching last call.
        bool (*init)(const char* plugin_path);
        void (*deinit)(void);
        // Untyped because the id decides the type. A caller that passes CLAP_PLUGIN_FACTORY_ID
        // casts the result to clap_plugin_factory_t after checking it for null.
        const void* (*get_factory)(const char* factory_id);
    } clap_plugin_entry_t;

    static const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

    typedef struct clap_plugin_descriptor
    {
        clap_version_t clap_version;
        // The id is what create_plugin receives later, so it has to stay the same for hosts to
        // find the plug-in again in saved projects.
        const char* id;
        const char* name;
        const char* vendor;
        const char* url;
        const char* manual_url;
        const char* support_url;
        const char* version;
        const char* description;
        // An array of strings ended by a null pointer; there is no separate count.
        const char* const* features;
    } clap_plugin_descriptor_t;

    // Declared ahead because the factory's function pointers name these structs before their
    // definitions.
    struct clap_host;
    struct clap_plugin;
    struct clap_process;

    typedef struct clap_plugin_factory
    {
        uint32_t (*get_plugin_count)(const struct clap_plugin_factory* factory);
        // Valid indices run from 0 to the count minus 1.
        const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const struct clap_plugin_factory* factory,
                                                                 uint32_t index);
        // The new instance is not ready yet: the host must call its init before using it further.
        // Null means that creation failed.
        const struct clap_plugin* (*create_plugin)(const struct clap_plugin_factory* factory,
                                                   const struct clap_host* host, const char* plugin_id);
    } clap_plugin_factory_t;

    // ---- plug-in and host ----------------------------------------------------------------------

    typedef int32_t clap_process_status;
    enum
    {
        // Error is zero, so a status that was merely zero-initialised reads as a failure, not as
        // "continue".
        CLAP_PROCESS_ERROR = 0,
        CLAP_PROCESS_CONTINUE = 1,
        CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
        CLAP_PROCESS_TAIL = 3,
        CLAP_PROCESS_SLEEP = 4,
    };

    typedef struct clap_plugin
    {
        // The calls nest: init, activate, start_processing, any number of process calls,
        // stop_processing, deactivate, destroy. The order of the pointers is part of the binary
        // interface, so a new member in between would make the host call the wrong function.
        const clap_plugin_descriptor_t* desc;
        // Belongs to the plug-in, which uses it to get from this C struct back to its own object.
        void* plugin_data;
        bool (*init)(const struct clap_plugin* plugin);
        void (*destroy)(const struct clap_plugin* plugin);
        // Sample rate and block limits hold until deactivate, so buffers can be sized for
        // max_frames_count here and process need not allocate.
        bool (*activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                         uint32_t max_frames_count);
        void (*deactivate)(const struct clap_plugin* plugin);
        bool (*start_processing)(const struct clap_plugin* plugin);
        void (*stop_processing)(const struct clap_plugin* plugin);
        void (*reset)(const struct clap_plugin* plugin);
        // Runs on the audio thread between start_processing and stop_processing.
        clap_process_status (*process)(const struct clap_plugin* plugin, const struct clap_process* process);
        const void* (*get_extension)(const struct clap_plugin* plugin, const char* id);
        // Called by the host in answer to request_callback, which lets other threads hand work to
        // the main thread.
        void (*on_main_thread)(const struct clap_plugin* plugin);
    } clap_plugin_t;

    typedef struct clap_host
    {
        clap_version_t clap_version;
        // The host's counterpart of plugin_data; the plug-in leaves it alone.
        void* host_data;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        const void* (*get_extension)(const struct clap_host* host, const char* extension_id);
        // This and the next two calls are requests. The host acts on them later, not before they
        // return.
        void (*request_restart)(const struct clap_host* host);
        void (*request_process)(const struct clap_host* host);
        void (*request_callback)(const struct clap_host* host);
    } clap_host_t;

    // ---- events --------------------------------------------------------------------------------

    typedef struct clap_event_header
    {
        // Size of the whole event including this header, so a reader can copy or skip an event
        // whose type it does not know.
        uint32_t size;
        // Position in sample frames from the start of the block: 64 in a block of 256 means a
        // quarter of the way in.
        uint32_t time;
        // A type number has meaning only within its space, so space_id must be compared with
        // CLAP_CORE_EVENT_SPACE_ID before the type is trusted for a cast.
        uint16_t space_id;
        uint16_t type;
        uint32_t flags;
    } clap_event_header_t;

    static const uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

    enum
    {
        // Bits for the header's flags field; a live event that should not be recorded carries 1 |
        // 2 = 3.
        CLAP_EVENT_IS_LIVE = 1 << 0,
        CLAP_EVENT_DONT_RECORD = 1 << 1,
    };

    enum
    {
        // The number decides which struct the header may be cast to: 0 to 3 are clap_event_note, 5
        // is clap_event_param_value, 7 and 8 are clap_event_param_gesture, 9 is
        // clap_event_transport and 10 is clap_event_midi.
        CLAP_EVENT_NOTE_ON = 0,
        CLAP_EVENT_NOTE_OFF = 1,
        CLAP_EVENT_NOTE_CHOKE = 2,
        CLAP_EVENT_NOTE_END = 3,
        CLAP_EVENT_NOTE_EXPRESSION = 4,
        CLAP_EVENT_PARAM_VALUE = 5,
        CLAP_EVENT_PARAM_MOD = 6,
        CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
        CLAP_EVENT_PARAM_GESTURE_END = 8,
        CLAP_EVENT_TRANSPORT = 9,
        CLAP_EVENT_MIDI = 10,
        CLAP_EVENT_MIDI_SYSEX = 11,
        CLAP_EVENT_MIDI2 = 12,
    };

    typedef struct clap_event_note
    {
        clap_event_header_t header;
        // Here and in port_index, channel and key, -1 is a wildcard. A note-off with key 60 and -1
        // elsewhere addresses key 60 on every port and channel.
        int32_t note_id;
        int16_t port_index;
        int16_t channel;
        int16_t key;
        // Ranges from 0 to 1, unlike the 0 to 127 of MIDI.
        double velocity;
    } clap_event_note_t;

    typedef struct clap_event_param_value
    {
        clap_event_header_t header;
        clap_id param_id;
        // The pointer the plug-in supplied in clap_param_info, handed back to save a lookup. It
        // may be null, in which case param_id has to be used.
        void* cookie;
        // With -1 in this and the three fields after it, the change applies to the parameter as a
        // whole; other values narrow it to particular voices.
        int32_t note_id;
        int16_t port_index;
        int16_t channel;
        int16_t key;
        // A plain value between the parameter's min_value and max_value, not one scaled to 0 to 1.
        double value;
    } clap_event_param_value_t;

    typedef struct clap_event_param_gesture
    {
        // Begin and end events bracket the value changes of one user gesture, so the host can
        // record them as one movement.
        clap_event_header_t header;
        clap_id param_id;
    } clap_event_param_gesture_t;

    typedef int64_t clap_beattime;
    typedef int64_t clap_sectime;
    // Times are fixed-point with 31 fractional bits: 1.5 beats is stored as 3221225472. The LL
    // suffix matters, since shifting a 32-bit int by 31 does not give this positive value.
    static const int64_t CLAP_BEATTIME_FACTOR = 1LL << 31;
    static const int64_t CLAP_SECTIME_FACTOR = 1LL << 31;

    enum
    {
        // The first four bits say which fields of clap_event_transport hold valid data, and the
        // others give the transport's state. A playing transport with a known tempo has 1 | 16 =
        // 17.
        CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
        CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
        CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
        CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
        CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
        CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
        CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
        CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
    };

    typedef struct clap_event_transport
    {
        clap_event_header_t header;
        uint32_t flags;
        clap_beattime song_pos_beats;
        clap_sectime song_pos_seconds;
        double tempo;
        // Tempo change per sample, which describes a ramp up to the next tempo information.
        double tempo_inc;
        clap_beattime loop_start_beats;
        clap_beattime loop_end_beats;
        clap_sectime loop_start_seconds;
        clap_sectime loop_end_seconds;
        // Start of the current bar on the beats timeline, in the same fixed-point form as
        // song_pos_beats.
        clap_beattime bar_start;
        int32_t bar_number;
        uint16_t tsig_num;
        uint16_t tsig_denom;
    } clap_event_transport_t;

    typedef struct clap_event_midi
    {
        clap_event_header_t header;
        uint16_t port_index;
        // One short MIDI message with the status byte first. Longer messages do not fit and need
        // another event type.
        uint8_t data[3];
    } clap_event_midi_t;

    typedef struct clap_input_events
    {
        void* ctx;
        uint32_t (*size)(const struct clap_input_events* list);
        // Returns just the header. The caller checks space and type, then casts to the full event;
        // events come in order of their time.
        const clap_event_header_t* (*get)(const struct clap_input_events* list, uint32_t index);
    } clap_input_events_t;

    typedef struct clap_output_events
    {
        void* ctx;
        // The list takes a copy, so the event may live on the caller's stack. False means that it
        // was not queued. Events are to be pushed in order of time.
        bool (*try_push)(const struct clap_output_events* list, const clap_event_header_t* event);
    } clap_output_events_t;

    // ---- processing ----------------------------------------------------------------------------

    typedef struct clap_audio_buffer
    {
        // An array of channel pointers, indexed as data32[channel][frame]. A buffer carries either
        // this or data64, depending on the sample size in use.
        float** data32;
        double** data64;
        uint32_t channel_count;
        uint32_t latency;
        // One bit per channel, set when all samples of that channel are equal in this block: 3
        // marks both channels of a stereo buffer. It is a hint, and the samples must still be
        // written.
        uint64_t constant_mask;
    } clap_audio_buffer_t;

    typedef struct clap_process
    {
        // A running sample count for the host's steady clock, or -1 when the host has none.
        int64_t steady_time;
        uint32_t frames_count;
        // May be null when the host offers no transport, so it needs a check before use.
        const clap_event_transport_t* transport;
        const clap_audio_buffer_t* audio_inputs;
        // Not const like the inputs, because the plug-in also writes fields such as constant_mask
        // here.
        clap_audio_buffer_t* audio_outputs;
        uint32_t audio_inputs_count;
        uint32_t audio_outputs_count;
        const clap_input_events_t* in_events;
        const clap_output_events_t* out_events;
    } clap_process_t;

    // ---- streams -------------------------------------------------------------------------------

    typedef struct clap_istream
    {
        void* ctx;
        // Returns the number of bytes read, 0 at the end and -1 on error. It may deliver less than
        // asked, so a reader loops: a request for 1000 may come as 400 and then 600.
        int64_t (*read)(const struct clap_istream* stream, void* buffer, uint64_t size);
    } clap_istream_t;

    typedef struct clap_ostream
    {
        void* ctx;
        // May accept fewer bytes than offered; the caller continues from the returned count and
        // stops on -1.
        int64_t (*write)(const struct clap_ostream* stream, const void* buffer, uint64_t size);
    } clap_ostream_t;

    // ---- extensions ----------------------------------------------------------------------------

    static const char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
    // These ids are matched by their text, not by address, as each module has its own copy of the
    // arrays.
    static const char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
    static const char CLAP_EXT_PARAMS[] = "clap.params";
    static const char CLAP_EXT_STATE[] = "clap.state";
    static const char CLAP_EXT_LATENCY[] = "clap.latency";
    static const char CLAP_EXT_TAIL[] = "clap.tail";
    static const char CLAP_EXT_RENDER[] = "clap.render";
    static const char CLAP_EXT_NOTE_NAME[] = "clap.note-name";
    // This id and the draft one below name the same tables, so a plug-in that handles both also
    // works with hosts that know just the older id.
    static const char CLAP_EXT_TRACK_INFO[] = "clap.track-info/1";
    static const char CLAP_EXT_TRACK_INFO_COMPAT[] = "clap.track-info.draft/1";
    static const char CLAP_EXT_GUI[] = "clap.gui";
    static const char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
    static const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
    static const char CLAP_EXT_LOG[] = "clap.log";

    // Values for port_type, compared as text. They should agree with channel_count: 1 for mono and
    // 2 for stereo.
    static const char CLAP_PORT_MONO[] = "mono";
    static const char CLAP_PORT_STEREO[] = "stereo";

    enum
    {
        // Marks the main port, which belongs at index 0.
        CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
        CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
        CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
        CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
    };

    typedef struct clap_audio_port_info
    {
        // Identifies the port independently of its index, which may change when the port list
        // does.
        clap_id id;
        char name[CLAP_NAME_SIZE];
        uint32_t flags;
        uint32_t channel_count;
        const char* port_type;
        // The id of the port in the other direction that may share this port's buffer, or
        // CLAP_INVALID_ID if in-place processing is not offered.
        clap_id in_place_pair;
    } clap_audio_port_info_t;

    typedef struct clap_plugin_audio_ports
    {
        uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
        // Fills a struct owned by the caller and returns false for a bad index. Input and output
        // ports are numbered separately.
        bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
    } clap_plugin_audio_ports_t;

    enum
    {
        // Separate bits, so supported_dialects can combine them: CLAP and MIDI together are 3.
        // preferred_dialect holds a single one of them.
        CLAP_NOTE_DIALECT_CLAP = 1 << 0,
        CLAP_NOTE_DIALECT_MIDI = 1 << 1,
        CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
        CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
    };

    typedef struct clap_note_port_info
    {
        clap_id id;
        uint32_t supported_dialects;
        uint32_t preferred_dialect;
        char name[CLAP_NAME_SIZE];
    } clap_note_port_info_t;

    typedef struct clap_plugin_note_ports
    {
        uint32_t (*count)(const clap_plugin_t* plugin, bool is_input);
        bool (*get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
    } clap_plugin_note_ports_t;

    enum
    {
        // The per-note, per-key, per-channel and per-port bits refine the plain automatable and
        // modulatable bits and are set along with them: automatable with per-note-id is 32 | 64 =
        // 96.
        CLAP_PARAM_IS_STEPPED = 1 << 0,
        CLAP_PARAM_IS_PERIODIC = 1 << 1,
        CLAP_PARAM_IS_HIDDEN = 1 << 2,
        CLAP_PARAM_IS_READONLY = 1 << 3,
        CLAP_PARAM_IS_BYPASS = 1 << 4,
        CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
        CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
        CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
        CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
        CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
        CLAP_PARAM_IS_MODULATABLE = 1 << 10,
        CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
        CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
        CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
        CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
        CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
        // Bit 16 is 65536, so the flags need more than 16 bits.
        CLAP_PARAM_IS_ENUM = 1 << 16,
    };
    typedef uint32_t clap_param_info_flags;

    enum
    {
        // Tells the host how much of its cached parameter data is out of date, from current values
        // up to the whole list. RESCAN_ALL is for a plug-in that is not active.
        CLAP_PARAM_RESCAN_VALUES = 1 << 0,
        CLAP_PARAM_RESCAN_TEXT = 1 << 1,
        CLAP_PARAM_RESCAN_INFO = 1 << 2,
        CLAP_PARAM_RESCAN_ALL = 1 << 3,
    };
    typedef uint32_t clap_param_rescan_flags;

    enum
    {
        CLAP_PARAM_CLEAR_ALL = 1 << 0,
        CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
        CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
    };
    typedef uint32_t clap_param_clear_flags;

    typedef struct clap_param_info
    {
        // Events and saved automation refer to this id and not to the list index, so it must stay
        // fixed when parameters are added or reordered.
        clap_id id;
        clap_param_info_flags flags;
        void* cookie;
        char name[CLAP_NAME_SIZE];
        // A path with "/" between its parts, by which the host can group parameters.
        char module[CLAP_PATH_SIZE];
        double min_value;
        double max_value;
        double default_value;
    } clap_param_info_t;

    typedef struct clap_plugin_params
    {
        uint32_t (*count)(const clap_plugin_t* plugin);
        bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
        // Returns false for an unknown id, and then out_value is not to be used.
        bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
        // The capacity counts the terminating zero, so a longer text has to be cut to fit.
        bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                              uint32_t out_buffer_capacity);
        bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                              double* out_value);
        // Carries parameter events both ways when process is not being called. It must not run at
        // the same time as process.
        void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
    } clap_plugin_params_t;

    typedef struct clap_host_params
    {
        void (*rescan)(const clap_host_t* host, clap_param_rescan_flags flags);
        void (*clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
        // Asks the host to arrange a flush or a process call, for instance after a value changed
        // in the editor window.
        void (*request_flush)(const clap_host_t* host);
    } clap_host_params_t;

    typedef struct clap_plugin_state
    {
        // Whatever save writes, load must be able to read back, including when the stream splits
        // the data into small pieces.
        bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
        bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
    } clap_plugin_state_t;

    typedef struct clap_plugin_latency
    {
        // In samples. The host uses it to line this plug-in up with other tracks.
        uint32_t (*get)(const clap_plugin_t* plugin);
    } clap_plugin_latency_t;

    typedef struct clap_plugin_tail
    {
        // In samples: how long output continues after the input falls silent.
        uint32_t (*get)(const clap_plugin_t* plugin);
    } clap_plugin_tail_t;

    typedef int32_t clap_plugin_render_mode;
    enum
    {
        CLAP_RENDER_REALTIME = 0,
        CLAP_RENDER_OFFLINE = 1,
    };

    typedef struct clap_plugin_render
    {
        // True means that the plug-in cannot run faster than real time, which rules out offline
        // rendering.
        bool (*has_hard_realtime_requirement)(const clap_plugin_t* plugin);
        bool (*set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
    } clap_plugin_render_t;

    typedef struct clap_note_name
    {
        char name[CLAP_NAME_SIZE];
        // In port, key and channel, -1 means that the name applies to every one of them.
        int16_t port;
        int16_t key;
        int16_t channel;
    } clap_note_name_t;

    typedef struct clap_plugin_note_name
    {
        uint32_t (*count)(const clap_plugin_t* plugin);
        bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_note_name_t* note_name);
    } clap_plugin_note_name_t;

    typedef struct clap_color
    {
        // Alpha comes first in memory, so opaque red is { 255, 255, 0, 0 }. Reading the four bytes
        // as a little-endian integer would put alpha in the lowest byte.
        uint8_t alpha;
        uint8_t red;
        uint8_t green;
        uint8_t blue;
    } clap_color_t;

    enum
    {
        // The first three bits tell which fields of clap_track_info are filled in; the rest
        // describe the kind of track.
        CLAP_TRACK_INFO_HAS_TRACK_NAME = 1 << 0,
        CLAP_TRACK_INFO_HAS_TRACK_COLOR = 1 << 1,
        CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL = 1 << 2,
        CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK = 1 << 3,
        CLAP_TRACK_INFO_IS_FOR_BUS = 1 << 4,
        CLAP_TRACK_INFO_IS_FOR_MASTER = 1 << 5,
    };

    typedef struct clap_track_info
    {
        uint64_t flags;
        char name[CLAP_NAME_SIZE];
        clap_color_t color;
        int32_t audio_channel_count;
        const char* audio_port_type;
    } clap_track_info_t;

    typedef struct clap_plugin_track_info
    {
        // Carries no data: the plug-in calls the host's get to learn the new state.
        void (*changed)(const clap_plugin_t* plugin);
    } clap_plugin_track_info_t;

    typedef struct clap_host_track_info
    {
        bool (*get)(const clap_host_t* host, clap_track_info_t* info);
    } clap_host_track_info_t;

    static const char CLAP_WINDOW_API_X11[] = "x11";

    // Same type as an X11 window id, which is 8 bytes wide on x86_64 Linux and so fills the union
    // below.
    typedef unsigned long clap_xwnd;

    typedef struct clap_window
    {
        // Decides which union member is valid; compare its text with CLAP_WINDOW_API_X11 before
        // reading x11.
        const char* api;
        union
        {
            void* cocoa;
            clap_xwnd x11;
            void* win32;
            void* ptr;
        };
    } clap_window_t;

    typedef struct clap_gui_resize_hints
    {
        bool can_resize_horizontally;
        bool can_resize_vertically;
        bool preserve_aspect_ratio;
        // Width and height of the ratio, such as 16 and 9. They matter only when
        // preserve_aspect_ratio is true.
        uint32_t aspect_ratio_width;
        uint32_t aspect_ratio_height;
    } clap_gui_resize_hints_t;

    typedef struct clap_plugin_gui
    {
        // The host first asks whether the window API is supported, then calls create, then sets
        // scale and size and attaches a window before show. destroy ends the sequence, and create
        // is needed again after it.
        bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
        bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
        bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
        void (*destroy)(const clap_plugin_t* plugin);
        bool (*set_scale)(const clap_plugin_t* plugin, double scale);
        bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
        bool (*can_resize)(const clap_plugin_t* plugin);
        bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
        // Takes the proposed size and changes it in place to the nearest one the plug-in can use;
        // set_size then applies it.
        bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
        bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
        // For an embedded editor; set_transient is the counterpart for a floating one.
        bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
        bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
        void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
        bool (*show)(const clap_plugin_t* plugin);
        bool (*hide)(const clap_plugin_t* plugin);
    } clap_plugin_gui_t;

    typedef struct clap_host_gui
    {
        void (*resize_hints_changed)(const clap_host_t* host);
        bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
        bool (*request_show)(const clap_host_t* host);
        bool (*request_hide)(const clap_host_t* host);
        // When was_destroyed is true, the host still has to be answered by its call to the
        // plug-in's destroy.
        void (*closed)(const clap_host_t* host, bool was_destroyed);
    } clap_host_gui_t;

    typedef struct clap_plugin_timer_support
    {
        void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
    } clap_plugin_timer_support_t;

    typedef struct clap_host_timer_support
    {
        // The host chooses the id and writes it to timer_id. The same id comes back in on_timer
        // and is needed to unregister.
        bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
        bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id);
    } clap_host_timer_support_t;

    typedef uint32_t clap_posix_fd_flags_t;
    enum
    {
        // Bits that can be combined: watching for reading and errors is 1 | 4 = 5. They are used
        // both to register interest and to report what happened.
        CLAP_POSIX_FD_READ = 1 << 0,
        CLAP_POSIX_FD_WRITE = 1 << 1,
        CLAP_POSIX_FD_ERROR = 1 << 2,
    };

    typedef struct clap_plugin_posix_fd_support
    {
        void (*on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
    } clap_plugin_posix_fd_support_t;

    typedef struct clap_host_posix_fd_support
    {
        bool (*register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
        // Replaces the set of watched events for a descriptor that is already registered.
        bool (*modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
        bool (*unregister_fd)(const clap_host_t* host, int fd);
    } clap_host_posix_fd_support_t;

    typedef int32_t clap_log_severity;
    enum
    {
        CLAP_LOG_DEBUG = 0,
        CLAP_LOG_INFO = 1,
        CLAP_LOG_WARNING = 2,
        CLAP_LOG_ERROR = 3,
        CLAP_LOG_FATAL = 4,
        // The last two values report a breach of the interface by one side instead of an ordinary
        // message, so severity is not a plain rising scale up to 6.
        CLAP_LOG_HOST_MISBEHAVING = 5,
        CLAP_LOG_PLUGIN_MISBEHAVING = 6,
    };

    typedef struct clap_host_log
    {
        void (*log)(const clap_host_t* host, clap_log_severity severity, const char* msg);
    } clap_host_log_t;

} // extern "C"

// ---- layout checks (x86_64 Linux, CLAP 1.2.7) ----------------------------------------------

#define ZELTVESK_CLAP_LAYOUT(type, size, align)                                                                        \
    static_assert(sizeof(type) == (size), #type " size");                                                              \
    static_assert(alignof(type) == (align), #type " alignment")
// The field name is turned into text for the message, so a failed check names the struct and
// member that moved.
#define ZELTVESK_CLAP_OFFSET(type, field, offset)                                                                      \
    static_assert(offsetof(type, field) == (offset), #type "::" #field " offset")

// Alignment is checked as well as size because it decides the padding wherever the struct is
// embedded.
ZELTVESK_CLAP_LAYOUT(clap_version_t, 12, 4);

ZELTVESK_CLAP_LAYOUT(clap_plugin_entry_t, 40, 8);
ZELTVESK_CLAP_OFFSET(clap_plugin_entry_t, init, 16);
ZELTVESK_CLAP_OFFSET(clap_plugin_entry_t, deinit, 24);
ZELTVESK_CLAP_OFFSET(clap_plugin_entry_t, get_factory, 32);

ZELTVESK_CLAP_LAYOUT(clap_plugin_factory_t, 24, 8);

// 16 bytes for the padded version plus nine pointers of 8 give 88; version is the seventh pointer,
// at 16 + 6 * 8 = 64.
ZELTVESK_CLAP_LAYOUT(clap_plugin_descriptor_t, 88, 8);
ZELTVESK_CLAP_OFFSET(clap_plugin_descriptor_t, id, 16);
ZELTVESK_CLAP_OFFSET(clap_plugin_descriptor_t, version, 64);
ZELTVESK_CLAP_OFFSET(clap_plugin_descriptor_t, features, 80);

// Twelve pointers of 8 bytes. The offsets catch swapped or inserted members, which the total alone
// could miss.
ZELTVESK_CLAP_LAYOUT(clap_plugin_t, 96, 8);
ZELTVESK_CLAP_OFFSET(clap_plugin_t, init, 16);
ZELTVESK_CLAP_OFFSET(clap_plugin_t, process, 72);
ZELTVESK_CLAP_OFFSET(clap_plugin_t, get_extension, 80);
ZELTVESK_CLAP_OFFSET(clap_plugin_t, on_main_thread, 88);

ZELTVESK_CLAP_LAYOUT(clap_host_t, 88, 8);
ZELTVESK_CLAP_OFFSET(clap_host_t, host_data, 16);
ZELTVESK_CLAP_OFFSET(clap_host_t, name, 24);
ZELTVESK_CLAP_OFFSET(clap_host_t, get_extension, 56);
ZELTVESK_CLAP_OFFSET(clap_host_t, request_callback, 80);

ZELTVESK_CLAP_LAYOUT(clap_process_t, 64, 8);
ZELTVESK_CLAP_OFFSET(clap_process_t, steady_time, 0);
// frames_count ends at 12 and the next pointer needs a multiple of 8, hence 16. The two port
// counts later share one 8-byte slot and need no padding.
ZELTVESK_CLAP_OFFSET(clap_process_t, frames_count, 8);
ZELTVESK_CLAP_OFFSET(clap_process_t, transport, 16);
ZELTVESK_CLAP_OFFSET(clap_process_t, audio_inputs, 24);
ZELTVESK_CLAP_OFFSET(clap_process_t, audio_outputs, 32);
ZELTVESK_CLAP_OFFSET(clap_process_t, audio_inputs_count, 40);
ZELTVESK_CLAP_OFFSET(clap_process_t, audio_outputs_count, 44);
ZELTVESK_CLAP_OFFSET(clap_process_t, in_events, 48);
ZELTVESK_CLAP_OFFSET(clap_process_t, out_events, 56);

ZELTVESK_CLAP_LAYOUT(clap_audio_buffer_t, 32, 8);
ZELTVESK_CLAP_OFFSET(clap_audio_buffer_t, data32, 0);
ZELTVESK_CLAP_OFFSET(clap_audio_buffer_t, data64, 8);
ZELTVESK_CLAP_OFFSET(clap_audio_buffer_t, channel_count, 16);
ZELTVESK_CLAP_OFFSET(clap_audio_buffer_t, latency, 20);
ZELTVESK_CLAP_OFFSET(clap_audio_buffer_t, constant_mask, 24);

ZELTVESK_CLAP_LAYOUT(clap_event_header_t, 16, 4);
ZELTVESK_CLAP_OFFSET(clap_event_header_t, size, 0);
ZELTVESK_CLAP_OFFSET(clap_event_header_t, time, 4);
ZELTVESK_CLAP_OFFSET(clap_event_header_t, space_id, 8);
ZELTVESK_CLAP_OFFSET(clap_event_header_t, type, 10);
ZELTVESK_CLAP_OFFSET(clap_event_header_t, flags, 12);

// key ends at 26, so 6 bytes of padding come before the double at 32.
ZELTVESK_CLAP_LAYOUT(clap_event_note_t, 40, 8);
ZELTVESK_CLAP_OFFSET(clap_event_note_t, note_id, 16);
ZELTVESK_CLAP_OFFSET(clap_event_note_t, port_index, 20);
ZELTVESK_CLAP_OFFSET(clap_event_note_t, channel, 22);
ZELTVESK_CLAP_OFFSET(clap_event_note_t, key, 24);
ZELTVESK_CLAP_OFFSET(clap_event_note_t, velocity, 32);

// Padding occurs twice: 4 bytes between param_id and cookie, and 6 between key and value.
ZELTVESK_CLAP_LAYOUT(clap_event_param_value_t, 56, 8);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, param_id, 16);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, cookie, 24);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, note_id, 32);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, port_index, 36);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, channel, 38);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, key, 40);
ZELTVESK_CLAP_OFFSET(clap_event_param_value_t, value, 48);

ZELTVESK_CLAP_LAYOUT(clap_event_param_gesture_t, 20, 4);
ZELTVESK_CLAP_OFFSET(clap_event_param_gesture_t, param_id, 16);

ZELTVESK_CLAP_LAYOUT(clap_event_transport_t, 104, 8);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, flags, 16);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, song_pos_beats, 24);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, song_pos_seconds, 32);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, tempo, 40);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, tempo_inc, 48);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, loop_start_beats, 56);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, loop_end_beats, 64);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, loop_start_seconds, 72);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, loop_end_seconds, 80);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, bar_start, 88);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, bar_number, 96);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, tsig_num, 100);
ZELTVESK_CLAP_OFFSET(clap_event_transport_t, tsig_denom, 102);

// The data ends at 21, and the 4-byte alignment rounds the size up to 24.
ZELTVESK_CLAP_LAYOUT(clap_event_midi_t, 24, 4);
ZELTVESK_CLAP_OFFSET(clap_event_midi_t, port_index, 16);
ZELTVESK_CLAP_OFFSET(clap_event_midi_t, data, 18);

ZELTVESK_CLAP_LAYOUT(clap_input_events_t, 24, 8);
ZELTVESK_CLAP_LAYOUT(clap_output_events_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_istream_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_ostream_t, 16, 8);

// 4 + 256 puts flags at 260. channel_count ends at 268, port_type moves to 272, and the trailing
// id is padded from 284 to 288.
ZELTVESK_CLAP_LAYOUT(clap_audio_port_info_t, 288, 8);
ZELTVESK_CLAP_OFFSET(clap_audio_port_info_t, name, 4);
ZELTVESK_CLAP_OFFSET(clap_audio_port_info_t, flags, 260);
ZELTVESK_CLAP_OFFSET(clap_audio_port_info_t, channel_count, 264);
ZELTVESK_CLAP_OFFSET(clap_audio_port_info_t, port_type, 272);
ZELTVESK_CLAP_OFFSET(clap_audio_port_info_t, in_place_pair, 280);

ZELTVESK_CLAP_LAYOUT(clap_note_port_info_t, 268, 4);
ZELTVESK_CLAP_OFFSET(clap_note_port_info_t, supported_dialects, 4);
ZELTVESK_CLAP_OFFSET(clap_note_port_info_t, preferred_dialect, 8);
ZELTVESK_CLAP_OFFSET(clap_note_port_info_t, name, 12);

// 16 + 256 = 272 for module, and 272 + 1024 = 1296 for the first of the three doubles, which end
// at 1320.
ZELTVESK_CLAP_LAYOUT(clap_param_info_t, 1320, 8);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, flags, 4);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, cookie, 8);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, name, 16);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, module, 272);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, min_value, 1296);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, max_value, 1304);
ZELTVESK_CLAP_OFFSET(clap_param_info_t, default_value, 1312);

ZELTVESK_CLAP_LAYOUT(clap_plugin_params_t, 48, 8);
ZELTVESK_CLAP_LAYOUT(clap_host_params_t, 24, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_gui_t, 120, 8);
ZELTVESK_CLAP_LAYOUT(clap_host_gui_t, 40, 8);

ZELTVESK_CLAP_LAYOUT(clap_window_t, 16, 8);
ZELTVESK_CLAP_OFFSET(clap_window_t, x11, 8);

// Three bools take 3 bytes, and one byte of padding brings the first number to 4.
ZELTVESK_CLAP_LAYOUT(clap_gui_resize_hints_t, 12, 4);
ZELTVESK_CLAP_OFFSET(clap_gui_resize_hints_t, aspect_ratio_width, 4);
ZELTVESK_CLAP_OFFSET(clap_gui_resize_hints_t, aspect_ratio_height, 8);

// 256 characters and three 16-bit numbers make 262. With no wider member, the alignment is 2 and
// nothing is added at the end.
ZELTVESK_CLAP_LAYOUT(clap_note_name_t, 262, 2);
ZELTVESK_CLAP_OFFSET(clap_note_name_t, port, 256);
ZELTVESK_CLAP_OFFSET(clap_note_name_t, key, 258);
ZELTVESK_CLAP_OFFSET(clap_note_name_t, channel, 260);

// color starts at 8 + 256 = 264 and takes 4 bytes, so the channel count at 268 and the pointer at
// 272 need no padding.
ZELTVESK_CLAP_LAYOUT(clap_track_info_t, 280, 8);
ZELTVESK_CLAP_OFFSET(clap_track_info_t, name, 8);
ZELTVESK_CLAP_OFFSET(clap_track_info_t, color, 264);
ZELTVESK_CLAP_OFFSET(clap_track_info_t, audio_channel_count, 268);
ZELTVESK_CLAP_OFFSET(clap_track_info_t, audio_port_type, 272);

ZELTVESK_CLAP_LAYOUT(clap_color_t, 4, 1);

// The tables from here on hold nothing but function pointers, so their size is 8 times the number
// of functions.
ZELTVESK_CLAP_LAYOUT(clap_plugin_latency_t, 8, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_tail_t, 8, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_timer_support_t, 8, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_posix_fd_support_t, 8, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_state_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_render_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_note_name_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_audio_ports_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_plugin_note_ports_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_host_timer_support_t, 16, 8);
ZELTVESK_CLAP_LAYOUT(clap_host_posix_fd_support_t, 24, 8);

#undef ZELTVESK_CLAP_LAYOUT
#undef ZELTVESK_CLAP_OFFSET
