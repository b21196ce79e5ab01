/*
 * Gives library tests a real processor over a throwaway data folder, and a way to say exactly what
 * an action did to the disk. SetUp makes the folder, creates the processor and empties its
 * libraries; a test then puts files in place with write() and the XML helpers and works through
 * presets() or mappings(). Taking snapshot() before and after an action and passing both to
 * changesBetween() yields the paths that appeared, went or changed, trash included. TearDown puts
 * back settings that outlive the fixture.
 */
#pragma once

#include "core/bindings/filesystem/SafeFileIO.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/DataFolders.h"
#include "library/FavoritesStore.h"
#include "library/MidiMappingManager.h"
#include "library/PresetManager.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zeltvesk::test
{
// The parts are joined as they stand, without XML escaping. attributes follows the version
// attribute directly, so it must bring its own leading space.
inline juce::String presetText(const juce::String& body, const juce::String& root = "CorvaneZeltVesk",
                               const juce::String& attributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + " version=\"1.0\"" + attributes + ">\r\n" + body
        + "</" + root + ">\r\n";
}

inline juce::String param(const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\r\n";
}

// The variable is read on each call, so the folder follows XDG_DATA_HOME as it stands at that
// moment.
inline juce::File trashFolder()
{
    return juce::File(juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {})).getChildFile("Trash");
}

// (path relative to base -> bytes) of everything under base; folders end in "/" and hold "".
inline void snapshotInto(std::map<juce::String, juce::String>& out, const juce::File& base, const juce::String& label)
{
    // Links aren't followed, so a linked folder can't pull in files from outside base. A base that
    // doesn't exist adds nothing.
    for (const auto& entry : juce::RangedDirectoryIterator(base, true, "*", juce::File::findFilesAndDirectories,
                                                           juce::File::FollowSymlinks::no))
    {
        const auto& file = entry.getFile();
        const auto relative = label + file.getRelativePathFrom(base);
        if (entry.isDirectory())
            out[relative + "/"] = {};
        else
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData(bytes);
            out[relative] = bytes.toString();
        }
    }
}

// "+path", "-path" and "~path" for what appeared, went and changed, in path order.
inline std::vector<juce::String> changesBetween(const std::map<juce::String, juce::String>& before,
                                                const std::map<juce::String, juce::String>& after)
{
    std::vector<juce::String> changes;
    // This pass finds what went or changed, the next one what is new, so a path gets at most one
    // entry. A file x replaced by a folder x gives "-x" and "+x/", because folder keys end in a
    // slash.
    for (const auto& [path, bytes] : before)
    {
        const auto found = after.find(path);
        if (found == after.end())
            changes.push_back("-" + path);
        else if (found->second != bytes)
            changes.push_back("~" + path);
    }
    for (const auto& [path, bytes] : after)
        if (before.count(path) == 0)
            changes.push_back("+" + path);
    // The sign is left out of the comparison; with it, entries would be grouped by kind instead of
    // by path.
    std::sort(changes.begin(), changes.end(),
              [](const juce::String& a, const juce::String& b) { return a.substring(1) < b.substring(1); });
    return changes;
}

// A processor over a fresh data root whose libraries hold only what a test writes.
class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataRoot = useFreshDataRoot();
        trashFolder().deleteRecursively();
        // The AudioProcessor base constructor takes its wrapper type from this setting. It is put
        // back right after, or processors made later would count as standalone too.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<CorvaneZeltVeskProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);

        const auto& folders = DataFolders::getInstance();
        // Emptied after the constructor has run, so files it may have placed here are gone before
        // the rescans below.
        for (const auto& folder : { folders.getFactoryPresetsFolder(), folders.getUserPresetsFolder(),
                                    folders.getFactoryMappingsFolder(), folders.getUserMappingsFolder() })
        {
            folder.deleteRecursively();
            folder.createDirectory();
        }
        legacyRoot = dataRoot.getChildFile("Legacy");
        DataFolders::setLegacyPresetRootForTesting(legacyRoot);
        presets().clearCurrentPreset();
        presets().rescanPresets();
        mappings().clearCurrentMapping();
        mappings().rescanMappings();
    }

    // Both settings would otherwise carry over into the next test of the same process.
    void TearDown() override
    {
        DataFolders::setLegacyPresetRootForTesting({});
        core::bindings::filesystem::setWriteFailureHookForTesting({});
    }

    PresetManager& presets() { return *processor->presetManager; }
    MidiMappingManager& mappings() { return *processor->midiMappingManager; }

    juce::File write(const juce::String& relative, const juce::String& text)
    {
        const auto file = dataRoot.getChildFile(relative);
        file.getParentDirectory().createDirectory();
        // UTF-8 without a byte order mark; the null line ending leaves the text's own line breaks
        // alone, so the CR LF pairs from presetText reach the disk.
        EXPECT_TRUE(file.replaceWithText(text, false, false, nullptr)) << relative;
        return file;
    }

    // The libraries, the legacy root and the trash; the favourites in Config are checked by key.
    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> files;
        snapshotInto(files, dataRoot, {});
        // erase() returns the next iterator, which keeps the walk valid. The folder's own key,
        // "Config/", matches the prefix as well.
        for (auto it = files.begin(); it != files.end();)
            it = it->first.startsWith("Config/") ? files.erase(it) : std::next(it);
        snapshotInto(files, trashFolder(), "Trash/");
        return files;
    }

    std::vector<juce::String> favouriteKeys(const juce::File& file) const
    {
        const FavoritesStore store(file);
        return { store.keys.begin(), store.keys.end() };
    }

    // An empty path stays empty, so "no file" can be compared as such.
    juce::String relativeToRoot(const juce::String& path) const
    {
        return path.isEmpty() ? juce::String() : juce::File(path).getRelativePathFrom(dataRoot);
    }

    juce::File dataRoot, legacyRoot;
    std::unique_ptr<CorvaneZeltVeskProcessor> processor;
};
}
