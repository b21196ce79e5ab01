/*
 * Creates a throwaway directory tree and points the process environment at it for as long as one
 * object lives. The constructor sets the variables, so it has to run before any code that reads
 * them. isValid() tells the caller whether that happened, and the destructor deletes the tree.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zeltvesk::bench
{
// A temporary home and data root for the life of a benchmark program, so no run touches the
// user's library.
class ScopedBenchHome
{
public:
    ScopedBenchHome()
    {
        std::string root =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zeltvesk-bench-XXXXXX";
        // mkdtemp replaces the six X characters in place, so after success root holds the real
        // path. On failure rootFolder stays empty and the environment is left untouched.
        if (::mkdtemp(root.data()) == nullptr)
            return;
        rootFolder = juce::File(root);
        const auto home = rootFolder.getChildFile("home");
        const auto dataRoot = rootFolder.getChildFile("data-root");
        home.getChildFile(".local/share").createDirectory();
        home.getChildFile(".config").createDirectory();
        dataRoot.createDirectory();
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DATA_HOME", home.getChildFile(".local/share").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        ::setenv("ZELTVESK_DATA_ROOT", dataRoot.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedBenchHome()
    {
        if (rootFolder != juce::File())
            rootFolder.deleteRecursively();
    }

    bool isValid() const { return rootFolder != juce::File(); }

private:
    juce::File rootFolder;
};
}
