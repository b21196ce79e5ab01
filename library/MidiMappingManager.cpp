/*
 * Scans the factory and user folders for kit mappings, reads a mapping document into the note
 * parameters, output channel and instrument names, and builds such a document from them again.
 * rescanMappings fills the sorted list that getMappingList copies out. loadMappingFile passes a
 * parsed file to applyMappingXml and records it as current once that succeeds. Documents differ in
 * how they store notes and names, so the root's version attributes are looked at before either is
 * read. The loading flag tells setInstrumentName whether a change counts as an edit, and a
 * finished load clears modified.
 */
#include "library/MidiMappingManager.h"

#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/StrictNumbers.h"
#include "engine/ParameterLayout.h"
#include "library/DataFolders.h"
#include "library/FactoryContentInstaller.h"
#include "library/LibraryFiles.h"

#include <algorithm>
#include <cstdlib>

namespace fs = core::bindings::filesystem;
using namespace LibraryFiles;

namespace
{
// Applied on reading and again on writing, so a longer text is cut to the same length either way.
constexpr int maxDescriptionLength = 1000;
constexpr int maxInstrumentNameLength = 6;

// The index is the number of semitones above C; getNoteName and parseNoteName both calculate with
// it.
const char* const pitchNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const auto& defaultNames = ParameterIds::voiceLabels;
const auto& voiceKeys = ParameterIds::voiceKeys;

// Whether notes are stored as names such as "C1" or as fractions of 127, and whether instrument
// names are read at all.
struct ReadingRules
{
    bool noteNames;
    bool instrumentNames;
};

// A non-empty presetVersion wins, whatever its text. Otherwise the prefix of version decides:
// "5.1" turns on both rules, "3.2" note names only, and "1.0", an absent version or another text
// such as "10.0" neither.
ReadingRules readingRulesFor(const juce::XmlElement& root)
{
    if (root.getStringAttribute("presetVersion").isNotEmpty())
        return { true, true };
    const auto version = root.getStringAttribute("version", "1.0");
    if (version.startsWith("5."))
        return { true, true };
    if (version.startsWith("2.") || version.startsWith("3.") || version.startsWith("4."))
        return { true, false };
    return { false, false };
}

// Local time with the offset from UTC, e.g. "2024-05-01T14:03:07.250+02:00" or "...Z".
juce::String isoTimestamp(const juce::Time& time)
{
    const int offsetMinutes = time.getUTCOffsetSeconds() / 60;
    auto text = juce::String::formatted("%04d-%02d-%02dT%02d:%02d:%02d.%03d", time.getYear(), time.getMonth() + 1,
                                        time.getDayOfMonth(), time.getHours(), time.getMinutes(), time.getSeconds(),
                                        time.getMilliseconds());
    if (offsetMinutes == 0)
        return text + "Z";
    // The sign is printed separately, so hours and minutes come from the magnitude: -210 gives
    // "-03:30", while -210 % 60 would bring a second minus into the minutes.
    const int magnitude = std::abs(offsetMinutes);
    return text + juce::String::formatted("%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}
}

// A list shorter than three is filled up with the default names; names after the third are
// ignored.
MidiMappingManager::MidiMappingManager(juce::AudioProcessorValueTreeState& tree, const juce::StringArray& names)
    : parameters(tree)
{
    for (int v = 0; v < 3; ++v)
        instrumentNames[(size_t) v] = v < names.size() ? names[v] : juce::String(defaultNames[v]);
}

// Octaves start at -2: for 36, 36 % 12 is 0 and 36 / 12 - 2 is 1, so "C1". A note outside 0 to 127
// gets "C0", the same name as note 24.
juce::String MidiMappingManager::getNoteName(int note)
{
    if (note < 0 || note > 127)
        return "C0";
    return juce::String(pitchNames[note % 12]) + juce::String(note / 12 - 2);
}

// Returns 0 to 127, or -1 when the text is empty or starts with no known pitch. Case and
// surrounding spaces do not matter.
int MidiMappingManager::parseNoteName(const juce::String& text)
{
    if (text.isEmpty())
        return -1;
    const auto upper = text.trim().toUpperCase();

    // From B down to C, so every sharp is tried before its natural.
    for (int index = 11; index >= 0; --index)
    {
        const juce::String pitch(pitchNames[index]);
        if (! upper.startsWith(pitch))
            continue;

        // After a "-" the octave is minus whatever integer follows, so "C--1" reads octave 1.
        const auto rest = upper.substring(pitch.length());
        const juce::int64 octave =
            rest.startsWithChar('-') ? -(juce::int64) leadingInteger(rest.substring(1)) : leadingInteger(rest);
        // The 24 reverses the two octaves getNoteName subtracts: "F#1" is 6 + 12 + 24 = 42. "G9"
        // would be 139 and is limited to 127. The sum is 64-bit so that a huge octave cannot
        // overflow before the limit applies.
        return (int) juce::jlimit((juce::int64) 0, (juce::int64) 127, index + octave * 12 + 24);
    }
    return -1;
}

void MidiMappingManager::installFactoryMappings()
{
    const auto& folders = DataFolders::getInstance();
    FactoryContentInstaller::install(EmbeddedResourceTable::factoryMappings(), folders.getFactoryMappingsFolder(),
                                     folders.getConfigFolder().getChildFile(".factory_midi_mappings_version"),
                                     folders.getConfigFolder().getChildFile(".factory_midi_mappings_manifest"));
}

// Rebuilds the list from nothing. Categories compare case-sensitively, names without case. The
// factory folder is scanned first and the sort is stable, so a factory entry stays ahead of a user
// entry that compares equal.
void MidiMappingManager::rescanMappings()
{
    entries.clear();
    const auto& folders = DataFolders::getInstance();
    scanMappingFolder(folders.getFactoryMappingsFolder());
    scanMappingFolder(folders.getUserMappingsFolder());
    std::stable_sort(entries.begin(), entries.end(), [](const MappingEntry& a, const MappingEntry& b) {
        if (const int c = a.category.compare(b.category))
            return c < 0;
        return a.name.compareIgnoreCase(b.name) < 0;
    });
}

// Visits the root, its sub-folders and their sub-folders, no deeper. A root that does not exist
// adds no entries.
void MidiMappingManager::scanMappingFolder(const juce::File& root)
{
    if (root.getFullPathName().isEmpty() || ! root.isDirectory())
        return;

    const auto addAll = [&](const juce::String& category) {
        for (const auto& file : listXmlFiles(root, category))
            entries.push_back({ file.getFileNameWithoutExtension(), file.getFullPathName(), category });
    };

    addAll({});
    for (const auto& folder : listSubFolders(root, {}))
    {
        const auto category = folder.getFileName();
        addAll(category);
        for (const auto& sub : listSubFolders(root, category))
            addAll(category + "/" + sub.getFileName());
    }
}

std::vector<MappingListItem> MidiMappingManager::getMappingList() const
{
    std::vector<MappingListItem> list;
    list.reserve(entries.size());
    for (const auto& entry : entries)
        list.push_back({ entry.name, entry.category });
    return list;
}

// The current file changes only after the document was accepted, so a missing, unreadable or
// foreign file leaves the current mapping as it was.
bool MidiMappingManager::loadMappingFile(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    const auto root = fs::readXmlFile(file);
    if (root == nullptr || ! applyMappingXml(root.get()))
        return false;

    setCurrentMappingFile(file);
    return true;
}

// A null root or another tag is refused before any state changes. From there on the result is
// true: parts that are absent or unreadable are skipped or replaced by defaults.
bool MidiMappingManager::applyMappingXml(const juce::XmlElement* root)
{
    if (root == nullptr
        || ! (root->getTagName().equalsIgnoreCase("KitMapping") || root->getTagName().equalsIgnoreCase("MidiMapping")))
        return false;

    const auto rules = readingRulesFor(*root);

    // Without this element the channel is left alone. An element without a value means 10, and
    // "20" is limited to 16.
    if (const auto* channel = firstChildIgnoringCase(*root, "MIDI_Channel"))
    {
        const int value = channel->hasAttribute("value")
            ? juce::jlimit(1, 16, leadingInteger(channel->getStringAttribute("value")))
            : 10;
        if (setChannel)
            setChannel(value);
    }

    // The old value is kept and put back after the loop, so a caller that had already set the flag
    // does not find it cleared.
    const bool wasLoading = loading.exchange(true);
    for (const auto& id : noteParameterIds)
    {
        // The prefixed name, which createMappingXml writes, goes before the bare id. With neither
        // present the note keeps its value.
        const auto* element = firstChildIgnoringCase(*root, "kit1_" + id);
        if (element == nullptr)
            element = firstChildIgnoringCase(*root, id);
        if (element == nullptr)
            continue;

        // A missing value reads as "C0", note 24, while a text without a known pitch gives -1 and
        // is raised to 0.
        if (rules.noteNames)
        {
            setNote(id, juce::jmax(0, parseNoteName(element->getStringAttribute("value", "C0"))));
        }
        else
        {
            // A fraction of 127; a value that is not a number leaves the note as it is.
            double fraction = 0.0;
            // An element with no value attribute passes this test with fraction still 0.0, so it
            // sets note 0.
            if (! element->hasAttribute("value")
                || fs::parseStrictDouble(element->getStringAttribute("value"), fraction))
                setNote(id, fraction * 127.0);
        }
    }
    loading.store(wasLoading);

    // Starting from the defaults keeps the previous mapping's names from surviving a document that
    // has none.
    for (int v = 0; v < 3; ++v)
        instrumentNames[(size_t) v] = defaultNames[v];

    if (rules.instrumentNames)
    {
        bool anyNamed = false;
        for (int v = 0; v < 3; ++v)
        {
            if (const auto* element = firstChildIgnoringCase(*root, juce::String("kit1_") + voiceKeys[v] + "_name"))
            {
                instrumentNames[(size_t) v] = element->getStringAttribute("value", defaultNames[v]);
                anyNamed = true;
            }
        }
        // The InstrumentNames form counts only if no single name element was found; the two are
        // not mixed.
        if (! anyNamed)
            if (const auto* names = firstChildIgnoringCase(*root, "InstrumentNames"))
                for (int v = 0; v < 3; ++v)
                    instrumentNames[(size_t) v] = names->getStringAttribute("ch" + juce::String(v), defaultNames[v]);
    }

    author = root->getStringAttribute("author");
    const auto* descriptionElement = firstChildIgnoringCase(*root, "Description");
    description = descriptionElement != nullptr ? descriptionElement->getAllSubText().substring(0, maxDescriptionLength)
                                                : juce::String();

    // Cleared after the parameters and names are set, so changes made by the load itself do not
    // count as edits.
    modified.store(false);
    instrumentNameListeners.call([](InstrumentNameListener& l) { l.instrumentNamesChanged(); });
    return true;
}

// An unknown id is ignored. The limit is applied in double, before narrowing to float, and keeps
// the value within what convertTo0to1 expects.
void MidiMappingManager::setNote(const juce::String& id, double note)
{
    if (auto* parameter = parameters.getParameter(id))
    {
        const auto& range = parameter->getNormalisableRange();
        const auto limited = juce::jlimit((double) range.start, (double) range.end, note);
        parameter->setValueNotifyingHost(parameter->convertTo0to1((float) limited));
    }
}

std::unique_ptr<juce::XmlElement> MidiMappingManager::createMappingXml() const
{
    auto root = std::make_unique<juce::XmlElement>("KitMapping");
    // Needed for reading back: with no presetVersion and no version, readingRulesFor would assume
    // "1.0" and take the note names below for fractions.
    root->setAttribute("presetVersion", "3.0");
    root->setAttribute("timestamp", isoTimestamp(juce::Time::getCurrentTime()));
    if (author.isNotEmpty())
        root->setAttribute("author", author);

    if (description.isNotEmpty())
        root->createNewChildElement("Description")->addTextElement(description.substring(0, maxDescriptionLength));

    // Default names are left out, since applyMappingXml restores them when the element is absent.
    for (int v = 0; v < 3; ++v)
        if (instrumentNames[(size_t) v] != defaultNames[v])
            root->createNewChildElement(juce::String("kit1_") + voiceKeys[v] + "_name")
                ->setAttribute("value", instrumentNames[(size_t) v]);

    // Falls back to the same channel 10 as the reader when no accessor is set.
    const int channel = getChannel ? juce::jlimit(1, 16, getChannel()) : 10;
    root->createNewChildElement("MIDI_Channel")->setAttribute("value", channel);

    // Scaling by 127 relies on a note range of 0 to 127: a stored 36/127 rounds back to 36 and is
    // written as "C1".
    for (const auto& id : noteParameterIds)
        if (auto* parameter = parameters.getParameter(id))
            root->createNewChildElement("kit1_" + id)
                ->setAttribute("value", getNoteName(juce::roundToInt(parameter->getValue() * 127.0f)));
    return root;
}

void MidiMappingManager::setCurrentMappingFile(const juce::File& file)
{
    currentPath = file.getFullPathName();
    currentName = file.getFileNameWithoutExtension();
}

void MidiMappingManager::clearCurrentMapping()
{
    currentPath = {};
    currentName = {};
}

// Worked out from the path on each call. A file directly in a root, outside both roots, or no
// current file at all gives an empty category.
juce::String MidiMappingManager::getCurrentCategory() const
{
    if (currentPath.isEmpty())
        return {};

    const auto parent = juce::File(currentPath).getParentDirectory().getFullPathName();
    const auto& folders = DataFolders::getInstance();
    for (const auto& root : { folders.getUserMappingsFolder(), folders.getFactoryMappingsFolder() })
    {
        juce::String relative;
        if (parent == root.getFullPathName())
            return {};
        if (relativeInside(parent, root.getFullPathName(), relative))
            return relative;
    }
    return {};
}

// An empty result from followRename means the current mapping is not affected, so nobody is
// notified.
void MidiMappingManager::handleFileRenamed(const juce::File& oldFile, const juce::File& newFile)
{
    const auto moved = LibraryFiles::followRename(currentPath, oldFile, newFile);
    if (moved == juce::File())
        return;

    setCurrentMappingFile(moved);
    if (onMappingChanged)
        onMappingChanged();
}

// A bad index or an empty name is ignored, so a name cannot be blanked here. Listeners are told
// even during a load; only the modified mark is held back.
void MidiMappingManager::setInstrumentName(int index, const juce::String& name)
{
    if (index < 0 || index > 2 || name.isEmpty())
        return;

    instrumentNames[(size_t) index] = name.substring(0, maxInstrumentNameLength);
    if (! loading.load())
        modified.store(true);
    instrumentNameListeners.call([](InstrumentNameListener& l) { l.instrumentNamesChanged(); });
}

juce::String MidiMappingManager::getInstrumentName(int index) const
{
    return index >= 0 && index <= 2 ? instrumentNames[(size_t) index] : juce::String();
}

void MidiMappingManager::addInstrumentNameListener(InstrumentNameListener* listener)
{
    instrumentNameListeners.add(listener);
}

void MidiMappingManager::removeInstrumentNameListener(InstrumentNameListener* listener)
{
    instrumentNameListeners.remove(listener);
}
