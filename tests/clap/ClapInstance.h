#pragma once

#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

namespace zeltvesk::clap::test
{
// Opens the plug-in file and initialises its entry for one test; closes both afterwards.
class ClapFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.open(pluginPath())) << pluginPath();
        ASSERT_TRUE(library.entry()->init(pluginPath().c_str()));
        entryInitialised = true;
    }

    void TearDown() override
    {
        if (entryInitialised)
            library.entry()->deinit();
        library.close();
    }

    ClapLibrary library;
    bool entryInitialised = false;
};

// One created and initialised plug-in instance, destroyed (after deactivation) at scope end.
class ClapInstance
{
public:
    ClapInstance(const ClapLibrary& library, ClapTestHost& host);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap_plugin_t* get() const noexcept { return plugin; }
    bool initialised() const noexcept { return initOk; }

    bool activate(double sampleRate, uint32_t maxFrames);
    void deactivate();

    // One block with a silent stereo output; the plug-in's output events land in `out`.
    clap_process_status process(uint32_t frames, const clap_event_transport_t* transport, EventList& in,
                                EventList& out);

    const std::vector<float>& output(int channel) const { return channel == 0 ? left : right; }

    const clap_plugin_params_t* params() const { return extension<clap_plugin_params_t>(plugin, CLAP_EXT_PARAMS); }
    bool setParameter(const std::string& id, double value);
    double parameter(const std::string& id) const;

private:
    const clap_plugin_t* plugin = nullptr;
    bool initOk = false;
    bool active = false;
    std::vector<float> left, right;
    float* channels[2] {};
};
}
