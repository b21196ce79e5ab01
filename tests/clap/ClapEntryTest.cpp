/*
 * Loads the plug-in through its CLAP entry and talks to it as a host would: first the factory and
 * its descriptor, then a created instance and its extensions. Host and instance come from shared
 * helpers, and an instance has to be initialised before its extensions are asked for. The expected
 * names, ids and port layout are what hosts see, so a failure here means a change visible outside
 * the plug-in.
 */
#include "tests/clap/ClapInstance.h"

#include <cstring>

namespace zeltvesk::clap::test
{
namespace
{
using ClapEntryTest = ClapFixture;

TEST_F(ClapEntryTest, FactoryOffersTheOneDescriptor)
{
    const auto* entry = library.entry();
    EXPECT_TRUE(clap_version_is_compatible(entry->clap_version));
    EXPECT_EQ(entry->get_factory("clap.unknown-factory"), nullptr);

    const auto* factory = library.factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    // Index 1 is the first one past the single plug-in, so it must give null and not a stray
    // pointer.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);

    const auto* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_STREQ(d->id, "com.kaspenmirell.corvane.zeltvesk.clap");
    EXPECT_STREQ(d->name, "Corvane Zelt Vesk");
    EXPECT_STREQ(d->vendor, "Corvane Audio");
    EXPECT_STREQ(d->version, "1.0");
    // Hosts may read these without a check, so a text may be empty but not null.
    for (const auto* text : { d->url, d->manual_url, d->support_url, d->description })
        EXPECT_NE(text, nullptr);
    ASSERT_NE(d->features, nullptr);
    EXPECT_STREQ(d->features[0], "note-effect");
    // The feature list ends with a null pointer, so this also proves that there is just one
    // feature.
    EXPECT_EQ(d->features[1], nullptr);
}

TEST_F(ClapEntryTest, CreationRefusesUnknownIdsAndOldHosts)
{
    ClapTestHost host;
    const auto* factory = library.factory();
    EXPECT_EQ(factory->create_plugin(factory, host.get(), "com.example.other"), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.kaspenmirell.corvane.zeltvesk.clap"), nullptr);

    // A copy of a working host in which only the version differs, so the refusal can have no other
    // cause. CLAP treats versions below 1.0 as incompatible.
    clap_host_t oldHost = *host.get();
    oldHost.clap_version = { 0, 19, 0 };
    EXPECT_EQ(factory->create_plugin(factory, &oldHost, "com.kaspenmirell.corvane.zeltvesk.clap"), nullptr);
}

TEST_F(ClapEntryTest, PortsAndSmallExtensions)
{
    // Declared before the instance and therefore destroyed after it, because the plug-in keeps
    // using the host until it is gone.
    ClapTestHost host;
    ClapInstance instance(library, host);
    ASSERT_TRUE(instance.initialised());
    const auto* plugin = instance.get();

    const auto* audio = extension<clap_plugin_audio_ports_t>(plugin, CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(audio, nullptr);
    // The second argument selects inputs: there are none, and one stereo output.
    EXPECT_EQ(audio->count(plugin, true), 0u);
    ASSERT_EQ(audio->count(plugin, false), 1u);
    clap_audio_port_info_t port {};
    ASSERT_TRUE(audio->get(plugin, 0, false, &port));
    EXPECT_STREQ(port.name, "Output");
    EXPECT_EQ(port.channel_count, 2u);
    EXPECT_STREQ(port.port_type, CLAP_PORT_STEREO);
    // Masks out the one flag of interest, so further flags on the port do not break the test.
    EXPECT_EQ(port.flags & CLAP_AUDIO_PORT_IS_MAIN, static_cast<uint32_t>(CLAP_AUDIO_PORT_IS_MAIN));
    // Without an input there is no port to share a buffer with.
    EXPECT_EQ(port.in_place_pair, CLAP_INVALID_ID);
    EXPECT_FALSE(audio->get(plugin, 0, true, &port));

    const auto* notes = extension<clap_plugin_note_ports_t>(plugin, CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    struct NotePort
    {
        bool isInput;
        const char* name;
        clap_id id;
    };
    // Runs the same checks for both directions. Each has one port, so index 1 must be refused.
    for (const auto& [isInput, name, id] :
         { NotePort { true, "JUCE Note Input", 32 }, NotePort { false, "JUCE Note Output", 4 } })
    {
        ASSERT_EQ(notes->count(plugin, isInput), 1u);
        clap_note_port_info_t info {};
        ASSERT_TRUE(notes->get(plugin, 0, isInput, &info));
        EXPECT_STREQ(info.name, name);
        EXPECT_EQ(info.id, id);
        EXPECT_EQ(info.preferred_dialect, static_cast<uint32_t>(CLAP_NOTE_DIALECT_MIDI));
        // The preferred dialect is a single value, while the supported ones form a bit set that
        // may hold more than MIDI.
        EXPECT_NE(info.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u);
        EXPECT_FALSE(notes->get(plugin, 1, isInput, &info));
    }

    EXPECT_EQ(extension<clap_plugin_latency_t>(plugin, CLAP_EXT_LATENCY)->get(plugin), 0u);
    EXPECT_EQ(extension<clap_plugin_note_name_t>(plugin, CLAP_EXT_NOTE_NAME)->count(plugin), 0u);
    const auto* render = extension<clap_plugin_render_t>(plugin, CLAP_EXT_RENDER);
    EXPECT_TRUE(render->set(plugin, CLAP_RENDER_OFFLINE));
    EXPECT_TRUE(render->set(plugin, CLAP_RENDER_REALTIME));
    // 7 is neither of the two render modes and must be refused, not taken as one of them.
    EXPECT_FALSE(render->set(plugin, 7));

    ASSERT_TRUE(instance.activate(48000.0, 512));
    EXPECT_EQ(extension<clap_plugin_tail_t>(plugin, CLAP_EXT_TAIL)->get(plugin), 0u);

    // Track info is offered under its current and its compatibility id, so hosts that know either
    // one find it.
    for (const auto* id : { CLAP_EXT_STATE, CLAP_EXT_PARAMS, CLAP_EXT_GUI, CLAP_EXT_TRACK_INFO,
                            CLAP_EXT_TRACK_INFO_COMPAT, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT })
        EXPECT_NE(plugin->get_extension(plugin, id), nullptr) << id;
    EXPECT_EQ(plugin->get_extension(plugin, "clap.audio-ports-config"), nullptr);
    EXPECT_EQ(plugin->get_extension(plugin, "clap.params.draft"), nullptr);

    const auto* gui = extension<clap_plugin_gui_t>(plugin, CLAP_EXT_GUI);
    // The last argument asks for a floating window. Only embedding under X11 is offered.
    EXPECT_TRUE(gui->is_api_supported(plugin, "x11", false));
    EXPECT_FALSE(gui->is_api_supported(plugin, "x11", true));
    EXPECT_FALSE(gui->is_api_supported(plugin, "wayland", false));
    // Both start with the wrong values, so a call that returns true without filling them in is
    // caught.
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin, &api, &floating));
    EXPECT_STREQ(api, "x11");
    EXPECT_FALSE(floating);
}

TEST_F(ClapEntryTest, TrackNameAndColourReachTheProcessorWithoutHarm)
{
    ClapTestHost::Options options;
    options.trackInfo = true;
    // Longer than the 256-byte name field of CLAP's track info, so the name reaches the plug-in at
    // its full length limit.
    options.trackName = std::string(300, 'x');
    ClapTestHost host(options);
    ClapInstance instance(library, host);
    ASSERT_TRUE(instance.initialised());
    // Tells the plug-in to fetch the track info from the host again. The pump gives work put off
    // to the message loop time to run, and the test passes if nothing breaks on the way.
    extension<clap_plugin_track_info_t>(instance.get(), CLAP_EXT_TRACK_INFO)->changed(instance.get());
    host.pump(instance.get(), 20);
}
}
}
