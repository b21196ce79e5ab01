#pragma once

#include "library/LibraryHost.h"
#include "library/PresetEntry.h"
#include "library/SharedEntries.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The preset store: the list of preset files, the current preset, loading into the parameter tree
// and the document for saving. Message thread only; the browser writes the files.
class PresetManager
{
public:
    PresetManager(LibraryHost& host, juce::AudioProcessorValueTreeState& parameters);

    static bool installFactoryPresets();

    // Takes the process's shared list of the Factory and User presets, read again only for
    // folders that changed.
    void rescanPresets();
    std::vector<PresetListItem> getPresetList() const;

    bool loadPresetFile(const juce::File& file);
    bool loadPresetByName(const juce::String& name, const juce::String& category);
    bool loadNextPreset();
    bool loadPreviousPreset();

    int getCurrentPresetIndex() const;
    void setCurrentPresetFile(const juce::File& file);
    void clearCurrentPreset();
    void handleFileRenamed(const juce::File& oldFile, const juce::File& newFile);
    // The standalone program reopens the current preset at its next start.
    void saveLastPresetToSettings();

    std::unique_ptr<juce::XmlElement> createPresetXml() const;

    // root / category / name.xml (root / name.xml without a category); juce::File() when the
    // category or name could lead outside root.
    static juce::File getPresetFile(const juce::String& category, const juce::String& name, const juce::File& root);
    static int parseClockRatioValue(const juce::String& text);
    static int parseChoiceValue(const juce::String& id, const juce::String& text);
    static juce::File getLegacyPresetRoot();

    std::function<void()> onPresetChanged;
    LibraryHost& host;
    juce::AudioProcessorValueTreeState& parameters;
    SharedEntries<PresetEntry> entries;
    juce::String currentPath, currentName, currentCategory;
    juce::String author, description;
    bool hasTutorialBox = false;
    float tutorialX = 0.5f, tutorialY = 0.2f, tutorialW = 0.3f, tutorialH = 0.4f, tutorialTipY = 0.3f;
    juce::String tutorialTipSide { "left" };
    std::atomic<bool> modified { false };
    std::atomic<bool> loading { false };

private:
    bool loadStep(int direction);

    JUCE_DECLARE_NON_COPYABLE(PresetManager)
};
