#pragma once

#include <juce_core/juce_core.h>

// The one data root of the process and its fixed sub-folders. The getters only compose paths.
class DataFolders
{
public:
    // The instance for the data root the environment names: ZELTVESK_DATA_ROOT (absolute) if set,
    // else $XDG_DATA_HOME (absolute) or ~/.local/share, then "Corvane Audio/CorvaneZeltVesk".
    // Settled on first use: a host that changes its environment later keeps one root.
    static DataFolders& getInstance();
    // Tests: the next getInstance reads the environment again. Earlier instances stay valid.
    static void resetForTesting();

    juce::File getRoot() const { return root; }
    juce::File getFactoryPresetsFolder() const;
    juce::File getUserPresetsFolder() const;
    juce::File getFactoryMappingsFolder() const;
    juce::File getUserMappingsFolder() const;
    juce::File getConfigFolder() const;

    // Creates the root and the seven folders; moves a former "MIDI Mappings" to "KIT Mappings"
    // when only the former exists. Failures are not reported.
    void ensureFolders() const;

    // The read-only legacy preset root: "Corvane Audio/CorvaneZeltVesk" in the common
    // application-data folder, computed on every call unless a test set another one.
    static juce::File getLegacyPresetRoot();
    static void setLegacyPresetRootForTesting(const juce::File& folder); // juce::File() restores

private:
    explicit DataFolders(const juce::File& dataRoot)
        : root(dataRoot)
    {
    }

    const juce::File root;
};
