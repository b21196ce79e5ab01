/*
 * Gives a fuzz target its surroundings: a temporary home and data root, one lazily created
 * processor living in them, seeds read from the installed content, and helpers that write and
 * delete files there. Everything rests on scratchFolder, which sets the process environment on its
 * first call and so has to run before any code reads those variables.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "engine/CorvaneZeltVeskProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <ftw.h>
#include <unistd.h>

namespace zeltvesk::fuzz
{
const juce::File& scratchFolder()
{
    static const juce::File folder = [] {
        std::string pattern =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zeltvesk-fuzz-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        const juce::File root(pattern);
        ::setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", root.getChildFile("home/.config").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DATA_HOME", root.getChildFile("home/.local/share").getFullPathName().toRawUTF8(), 1);
        ::setenv("ZELTVESK_DATA_ROOT", root.getChildFile("data").getFullPathName().toRawUTF8(), 1);
        root.getChildFile("home/.config").createDirectory();
        root.getChildFile("data").createDirectory();
        // Registered while the static folder is still being built, this handler runs after that
        // object is destroyed. It therefore finds the root again as the parent of the data folder
        // in the environment.
        std::atexit([] {
            removeTree(
                juce::File(juce::SystemStats::getEnvironmentVariable("ZELTVESK_DATA_ROOT", {})).getParentDirectory());
        });
        return root;
    }();
    return folder;
}

juce::AudioProcessor& processor()
{
    // Never torn down: JUCE's shutdown does not follow static destruction order.
    static const auto* juceInit = (scratchFolder(), new juce::ScopedJuceInitialiser_GUI());
    // The type matters to callers: the paths target casts the returned reference down to it.
    static auto* instance = new CorvaneZeltVeskProcessor();
    juce::ignoreUnused(juceInit);
    return *instance;
}

std::vector<std::string> factorySeeds(const juce::String& folder, int count)
{
    // Creating the processor installs the factory files that are searched for below.
    processor();
    auto files =
        scratchFolder().getChildFile("data").getChildFile(folder).findChildFiles(juce::File::findFiles, true, "*.xml");
    // Directory order is arbitrary; sorting keeps the chosen seeds the same from run to run.
    files.sort();
    std::vector<std::string> seeds;
    for (int i = 0; i < juce::jmin(count, files.size()); ++i)
        seeds.push_back(files[i].loadFileAsString().toStdString());
    return seeds;
}

// Contents are visited before their folder, since remove fails on a folder that still holds
// something. Symbolic links are deleted themselves and not followed, so their targets survive.
void removeTree(const juce::File& folder)
{
    ::nftw(
        folder.getFullPathName().toRawUTF8(),
        [](const char* item, const struct stat*, int, FTW*) { return ::remove(item); }, 16, FTW_DEPTH | FTW_PHYS);
}

// A later call with the same name replaces the earlier content, and the name may contain
// subfolders, which are created.
juce::File writeInput(const juce::String& name, const uint8_t* data, size_t size)
{
    const auto file = scratchFolder().getChildFile("data").getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData(data, size);
    return file;
}
}
