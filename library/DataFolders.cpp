/*
 * Decides where on disk the application's data lives and derives the preset, mapping and config
 * folders from that root. getInstance reads the environment on its first call and keeps the
 * result, so a later change of the variables has no effect until resetForTesting. The folder
 * getters only build paths; ensureFolders creates the directories and should run before code
 * relies on them. The instance and the legacy root override are shared between threads, each under
 * its own mutex.
 */
#include "library/DataFolders.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace
{
const char* const companyFolder = "Corvane Audio";
const char* const productFolder = "CorvaneZeltVesk";

// The first variable names the complete root. The second gives only a base, to which the two
// folder names are added. A relative or unset value is passed over, ending at .local/share in the
// home directory.
juce::File locateRoot()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable("ZELTVESK_DATA_ROOT", {});
    if (juce::File::isAbsolutePath(overridden))
        return juce::File(overridden);

    const auto dataHome = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
    const auto base = juce::File::isAbsolutePath(dataHome)
        ? juce::File(dataHome)
        : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share");
    return base.getChildFile(companyFolder).getChildFile(productFolder);
}

bool existsOrIsLink(const juce::File& file)
{
    struct stat info
    {
    };
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0;
}

std::mutex legacyRootMutex;
// An empty File means that no override is set.
juce::File legacyRootForTesting;

std::mutex instanceMutex;
// Does not own the instance; the vector in getInstance does.
DataFolders* settledInstance = nullptr;
}

DataFolders& DataFolders::getInstance()
{
    // Never freed: objects may hold a reference to an instance after a test reset.
    static std::vector<std::unique_ptr<DataFolders>> instances;

    const std::lock_guard<std::mutex> lock(instanceMutex);
    if (settledInstance != nullptr)
        return *settledInstance;

    const auto root = locateRoot();
    // After a reset, a root seen before gets its earlier instance back, so older references and
    // new calls meet in the same object.
    for (const auto& instance : instances)
        if (instance->root == root)
            return *(settledInstance = instance.get());

    instances.push_back(std::unique_ptr<DataFolders>(new DataFolders(root)));
    return *(settledInstance = instances.back().get());
}

void DataFolders::resetForTesting()
{
    const std::lock_guard<std::mutex> lock(instanceMutex);
    // Only the pointer is forgotten; the next getInstance reads the environment again.
    settledInstance = nullptr;
}

juce::File DataFolders::getFactoryPresetsFolder() const { return root.getChildFile("Presets").getChildFile("Factory"); }
juce::File DataFolders::getUserPresetsFolder() const { return root.getChildFile("Presets").getChildFile("User"); }
juce::File DataFolders::getFactoryMappingsFolder() const
{
    return root.getChildFile("KIT Mappings").getChildFile("Factory");
}
juce::File DataFolders::getUserMappingsFolder() const { return root.getChildFile("KIT Mappings").getChildFile("User"); }
juce::File DataFolders::getConfigFolder() const { return root.getChildFile("Config"); }

void DataFolders::ensureFolders() const
{
    if (! root.exists())
        root.createDirectory();

    // A plain rename: nothing is copied, merged or deleted, and an existing "KIT Mappings" wins.
    const auto former = root.getChildFile("MIDI Mappings");
    const auto current = root.getChildFile("KIT Mappings");
    // This must come before the folders are created below: once "KIT Mappings" exists, the old
    // folder is no longer renamed.
    if (former.isDirectory() && ! existsOrIsLink(current))
        std::rename(former.getFullPathName().toRawUTF8(), current.getFullPathName().toRawUTF8());

    const auto presets = root.getChildFile("Presets");
    // Parents are listed before their children, and existing folders are left alone.
    for (const auto& folder : { presets, getFactoryPresetsFolder(), getUserPresetsFolder(), current,
                                getFactoryMappingsFolder(), getUserMappingsFolder(), getConfigFolder() })
        if (! folder.exists())
            folder.createDirectory();
}

juce::File DataFolders::getLegacyPresetRoot()
{
    {
        const std::lock_guard<std::mutex> lock(legacyRootMutex);
        // The override is copied out while the lock is held, so a concurrent setter cannot change
        // it halfway.
        if (legacyRootForTesting != juce::File())
            return legacyRootForTesting;
    }
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory)
        .getChildFile(companyFolder)
        .getChildFile(productFolder);
}

void DataFolders::setLegacyPresetRootForTesting(const juce::File& folder)
{
    const std::lock_guard<std::mutex> lock(legacyRootMutex);
    legacyRootForTesting = folder;
}
