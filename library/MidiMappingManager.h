#pragma once

#include "library/MappingEntry.h"
#include "library/SharedEntries.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The kit-mapping manager: the list of kit-mapping files, the current mapping, the three note
// parameters, the output channel (through the processor's accessors) and the instrument names.
// Message thread only; the browser writes the files.
class MidiMappingManager
{
public:
    class InstrumentNameListener
    {
    public:
        virtual ~InstrumentNameListener() = default;
        virtual void instrumentNamesChanged() = 0;
    };

    MidiMappingManager(juce::AudioProcessorValueTreeState& parameters, const juce::StringArray& instrumentNames);

    static juce::String getNoteName(int note);
    static int parseNoteName(const juce::String& text);

    static void installFactoryMappings();

    // Takes the process's shared list of the Factory and User mappings, read again only for
    // folders that changed.
    void rescanMappings();
    std::vector<MappingListItem> getMappingList() const;

    bool loadMappingFile(const juce::File& file);
    bool applyMappingXml(const juce::XmlElement* root);
    std::unique_ptr<juce::XmlElement> createMappingXml() const;

    void setCurrentMappingFile(const juce::File& file);
    void clearCurrentMapping();
    juce::String getCurrentCategory() const;
    void handleFileRenamed(const juce::File& oldFile, const juce::File& newFile);

    void setInstrumentName(int index, const juce::String& name);
    juce::String getInstrumentName(int index) const;
    void addInstrumentNameListener(InstrumentNameListener* listener);
    void removeInstrumentNameListener(InstrumentNameListener* listener);

    std::function<void()> onMappingChanged;
    std::function<void(int)> setChannel;
    std::function<int()> getChannel;
    juce::AudioProcessorValueTreeState& parameters;
    SharedEntries<MappingEntry> entries;
    juce::String currentPath, currentName;
    juce::String author, description;
    std::atomic<bool> modified { false };
    std::atomic<bool> loading { false };
    std::array<juce::String, 3> instrumentNames;
    juce::ListenerList<InstrumentNameListener> instrumentNameListeners;

private:
    void setNote(const juce::String& id, double note);

    JUCE_DECLARE_NON_COPYABLE(MidiMappingManager)
};
