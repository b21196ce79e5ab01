#pragma once

#include "library/EmbeddedResourceTable.h"

#include <juce_core/juce_core.h>

// Writes one factory set into its Factory folder unless the set's version marker reads "1.0":
// every file of the set, pruning of other XML files and of folders left without XML files,
// then the manifest and the marker.
class FactoryContentInstaller
{
public:
    // True when the set was written completely and the marker set; false when the marker already
    // said "1.0" or a write failed (the marker then stays as it was, so the next start retries).
    // A target folder that is a link or leads out of the data root is left untouched (logged).
    static bool install(const EmbeddedResourceTable& table, const juce::File& targetFolder,
                        const juce::File& versionFile, const juce::File& manifestFile);

    // The file of JUCE's inter-process lock around an install whose marker lies in configFolder:
    // in $XDG_RUNTIME_DIR when that is set (named after the folder, so two data roots never wait
    // on each other), else beside the marker.
    static juce::String installLockPath(const juce::File& configFolder);

    // The pieces between the occurrences of "__", empty pieces included.
    static juce::StringArray splitSourceFileName(const juce::String& name);
};
