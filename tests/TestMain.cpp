/*
 * Prepares a private directory tree, runs the GoogleTest suite inside it and returns the suite's
 * result. The environment is redirected before JUCE starts, so that paths looked up later come
 * from the new values.
 */
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zeltvesk::test
{
void setProcessTempRoot(const juce::File& root);
}

// Every test process lives in its own temporary home, so no test touches the real one.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zeltvesk-test-XXXXXX";
    // mkdtemp() replaces the X's in place, so from here on pattern holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        return 2;

    const std::string home = pattern + "/home";
    const std::string data = home + "/.local/share";
    const std::string config = home + "/.config";
    const std::string dataRoot = pattern + "/data-root";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("ZELTVESK_DATA_ROOT", dataRoot.c_str(), 1);

    int result = 0;
    {
        // The inner scope shuts JUCE down before main returns; the folder is deleted while JUCE is
        // still up.
        juce::ScopedJuceInitialiser_GUI juceInit;
        const juce::File root(pattern);
        juce::File(home).createDirectory();
        juce::File(data).createDirectory();
        juce::File(config).createDirectory();
        juce::File(dataRoot).createDirectory();
        zeltvesk::test::setProcessTempRoot(root);

        result = RUN_ALL_TESTS();

        root.deleteRecursively();
    }
    return result;
}
