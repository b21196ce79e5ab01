/*
 * Lists the factory and user presets, loads a preset file into the parameters and the host, steps
 * through presets of one category, and builds the document for saving. rescanPresets fills and
 * sorts the entries, and lookup by name and stepping depend on that order. Both end in
 * loadPresetFile, which applies the values first, then records the current file, and notifies
 * last. createPresetXml writes choices by name and the parse functions turn names or digits back
 * into indexes, so the two sides must agree on the name tables.
 */
#include "library/PresetManager.h"

#include "core/bindings/filesystem/LibraryPath.h"
#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/StrictNumbers.h"
#include "engine/ChaosType.h"
#include "engine/ClockRatio.h"
#include "engine/ParameterLayout.h"
#include "library/DataFolders.h"
#include "library/FactoryContentInstaller.h"
#include "library/LibraryFiles.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace fs = core::bindings::filesystem;
using namespace LibraryFiles;

namespace
{
constexpr int maxDescriptionLength = 1000;

// A position in these tables is the choice index of the parameter, used by valueText for writing
// and parseChoiceValue for reading; reordering one would change what saved presets mean.
const juce::StringArray noteDurationNames(ParameterIds::noteDurationFileNames, 5);
const juce::StringArray linearGridNames(ParameterIds::linearGridFileNames, 6);
const juce::StringArray priorityNames(ParameterIds::linearPriorityFileNames, 6);

// Ids ending in "_note" are neither written nor read, so loading a preset leaves those parameters
// alone.
bool isSkippedOnWrite(const juce::String& id)
{
    return id.endsWith("_note") || id == ParameterIds::beatMonitor || id == "master_limit_tick";
}

// Wider than the write filter: a "master_" parameter or "chaos" can be present in a file, yet
// loading does not apply it.
bool isSkippedOnRead(const juce::String& id)
{
    return id.endsWith("_note") || id == ParameterIds::beatMonitor || id == "master_limit_tick"
        || id == "master_sliders_toggle" || id.startsWith("master_") || id == "chaos" || id == "chaos_mode";
}

// A text of digits only, as a number no larger than limit; false for anything else.
bool readIndexDigits(const juce::String& text, int limit, int& index)
{
    if (text.isEmpty() || ! text.containsOnly("0123456789"))
        return false;
    int value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        value = value * 10 + (int) (*p - '0');
        // Checked after each digit, so a long text stops early instead of overflowing: with limit
        // 5, "12" fails at its second digit. Leading zeros pass, and index is written only on
        // success.
        if (value > limit)
            return false;
    }
    index = value;
    return true;
}

juce::String twoDecimals(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.2f", value);
    return buffer;
}

// The fallback covers both a missing attribute and one that is not a number.
float readNumberAttribute(const juce::XmlElement& root, const char* name, float fallback)
{
    double value = 0.0;
    if (root.hasAttribute(name) && fs::parseStrictDouble(root.getStringAttribute(name), value))
        return (float) value;
    return fallback;
}

// Gives the text that loadPresetFile can read back. An index outside its name table is written as
// digits. Other parameters keep two decimals, so 0.126 is saved as "0.13" and returns as 0.13.
juce::String valueText(const juce::RangedAudioParameter& parameter, const juce::String& id)
{
    if (auto* integer = dynamic_cast<const juce::AudioParameterInt*>(&parameter))
        return juce::String(integer->get());
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        return parameter.getValue() >= 0.5f ? "1" : "0";
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
    {
        const int index = choice->getIndex();
        if (id.endsWith(ParameterIds::clockRatio) && index >= 0 && index < ClockRatio::count)
            return ClockRatio::getName(index);
        if (id == ParameterIds::noteDuration && index >= 0 && index < noteDurationNames.size())
            return noteDurationNames[index];
        if (id == ParameterIds::linearGrid && index >= 0 && index < linearGridNames.size())
            return linearGridNames[index];
        if (id.startsWith(ParameterIds::linearPriorityPrefix) && index >= 0 && index < priorityNames.size())
            return priorityNames[index];
        return juce::String(index);
    }
    return twoDecimals(parameter.convertFrom0to1(parameter.getValue()));
}

// The real value through the parameter's own range (snapped, clamped), as a host would see it.
void setRealValue(juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    // Limited in double, before the cast, so an enormous number from a file ends at the range's
    // edge rather than overflowing the float.
    const auto limited = juce::jlimit((double) range.start, (double) range.end, value);
    parameter.setValueNotifyingHost(parameter.convertTo0to1((float) limited));
}

// Ranks of the full edition's six priority levels: the number of distinct smaller levels.
bool rankFullEditionPriorities(const juce::XmlElement& root, std::array<int, 3>& ranks)
{
    std::array<int, 3> levels { -1, -1, -1 };
    for (auto* child : root.getChildIterator())
    {
        if (child->getTagName() != "PARAM")
            continue;
        const auto id = getCurrentParameterId(child->getStringAttribute("id"));
        // If an id occurs twice the later element wins, even when its value is unreadable and puts
        // the level back to -1.
        for (int v = 0; v < 3; ++v)
            if (id == ParameterIds::linearPriorityIds[v])
                levels[(size_t) v] = PresetManager::parseChoiceValue(id, child->getStringAttribute("value"));
    }
    // Ranks make sense only with all three levels known. On false the output is untouched and the
    // caller treats each priority alone.
    if (std::any_of(levels.begin(), levels.end(), [](int level) { return level < 0; }))
        return false;

    for (size_t v = 0; v < 3; ++v)
    {
        // One flag per level, so two voices on the same lower level count once. The index stays
        // below 6 because parseChoiceValue returns at most 5.
        std::array<bool, 6> smaller {};
        for (const int other : levels)
            if (other < levels[v])
                smaller[(size_t) other] = true;
        ranks[v] = (int) std::count(smaller.begin(), smaller.end(), true);
    }
    return true;
}
}

PresetManager::PresetManager(LibraryHost& owner, juce::AudioProcessorValueTreeState& tree)
    : host(owner),
      parameters(tree)
{
}

bool PresetManager::installFactoryPresets()
{
    const auto& folders = DataFolders::getInstance();
    return FactoryContentInstaller::install(EmbeddedResourceTable::factoryPresets(), folders.getFactoryPresetsFolder(),
                                            folders.getConfigFolder().getChildFile(".factory_presets_version"),
                                            folders.getConfigFolder().getChildFile(".factory_presets_manifest"));
}

// Positions in entries hold only until the next call, which is why the current preset is
// remembered by path. On equal category and name the factory preset comes first, as it is scanned
// first and the sort is stable.
void PresetManager::rescanPresets()
{
    entries.clear();
    const auto& folders = DataFolders::getInstance();
    scanPresetFolder(folders.getFactoryPresetsFolder(), true);
    scanPresetFolder(folders.getUserPresetsFolder(), false);
    std::stable_sort(entries.begin(), entries.end(), [](const PresetEntry& a, const PresetEntry& b) {
        if (const int c = a.category.compare(b.category))
            return c < 0;
        return a.name.compare(b.name) < 0;
    });
}

// Goes one folder level down; the folder's name becomes the category. A root that does not exist
// adds nothing.
void PresetManager::scanPresetFolder(const juce::File& root, bool isFactory)
{
    if (root.getFullPathName().isEmpty() || ! root.isDirectory())
        return;

    const auto add = [&](const juce::File& file, const juce::String& category) {
        entries.push_back({ file.getFileNameWithoutExtension(), file.getFullPathName(), isFactory, category });
    };
    for (const auto& file : listXmlFiles(root, {}))
        add(file, {});
    for (const auto& folder : listSubFolders(root, {}))
        for (const auto& file : listXmlFiles(root, folder.getFileName()))
            add(file, folder.getFileName());
}

std::vector<PresetListItem> PresetManager::getPresetList() const
{
    std::vector<PresetListItem> list;
    list.reserve(entries.size());
    for (const auto& entry : entries)
        list.push_back({ entry.name, entry.category, entry.isFactory });
    return list;
}

// Returns false without changing anything if the file is missing or is not readable XML. Otherwise
// single bad values are skipped and the load still succeeds; a parameter the file does not mention
// keeps its present value.
bool PresetManager::loadPresetFile(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    const auto root = fs::readXmlFile(file);
    if (root == nullptr)
        return false;

    std::array<int, 3> ranks {};
    // Decided before the loop because a rank depends on all three voices. The tag written by
    // createPresetXml is a different one, so its files skip the ranking.
    const bool useRanks = root->getTagName().equalsIgnoreCase("CorvaneZelt") && rankFullEditionPriorities(*root, ranks);

    bool chaosTypeRead = false;
    for (auto* child : root->getChildIterator())
    {
        if (child->getTagName() != "PARAM")
            continue;

        // Ids are translated to their current form first, so the filters and comparisons below
        // work on current ids only.
        const auto id = getCurrentParameterId(child->getStringAttribute("id"));
        const auto text = child->getStringAttribute("value");
        if (isSkippedOnRead(id))
            continue;

        // Goes to the host instead of a parameter, so it is handled before the parameter lookup.
        // Only the exact hardware name selects Hardware; other texts mean Zelt.
        if (id == ParameterIds::chaosTypeId)
        {
            const bool hardware = text == ParameterIds::chaosTypeNames[(int) ChaosType::Hardware];
            host.setChaosType((int32_t) (hardware ? ChaosType::Hardware : ChaosType::Zelt));
            chaosTypeRead = true;
            continue;
        }

        auto* parameter = parameters.getParameter(id);
        if (parameter == nullptr)
            continue;

        if (id.endsWith(ParameterIds::clockRatio))
        {
            const int index = parseClockRatioValue(text);
            if (index >= 0)
                setRealValue(*parameter, index);
        }
        else if (id == ParameterIds::noteDuration || id == ParameterIds::linearGrid
                 || id.startsWith(ParameterIds::linearPriorityPrefix))
        {
            int index = parseChoiceValue(id, text);
            if (id.startsWith(ParameterIds::linearPriorityPrefix))
            {
                // Stays -1 for an id that has the prefix but is none of the three voices; such an
                // id takes the limited index instead of a rank.
                int voice = -1;
                for (int v = 0; v < 3; ++v)
                    if (id == ParameterIds::linearPriorityIds[v])
                        voice = v;
                if (useRanks && voice >= 0)
                    index = ranks[(size_t) voice];
                else
                    index = juce::jmin(index, 2);
            }
            if (index >= 0)
                setRealValue(*parameter, index);
        }
        else
        {
            // Not-a-number texts ("nan", "inf", words) leave the parameter as it is.
            double value = 0.0;
            if (fs::parseStrictDouble(text, value))
                setRealValue(*parameter, value);
        }
    }

    // Unlike a parameter, an absent chaos type does not keep its old value, so the previous
    // preset's type cannot carry over.
    if (! chaosTypeRead)
        host.setChaosType((int32_t) ChaosType::Zelt);
    host.requestAllNotesOff();

    // Ignored when running as a plug-in. A tempo of "300" is limited to 240.
    if (host.isStandalone() && root->hasAttribute("bpm"))
        host.setTempo((float) juce::jlimit(40, 240, leadingInteger(root->getStringAttribute("bpm"))));

    // Replaced even when absent, so the texts of the previous preset do not stay behind.
    author = root->getStringAttribute("author");
    const auto* descriptionElement = firstChildIgnoringCase(*root, "Description");
    description = descriptionElement != nullptr ? descriptionElement->getAllSubText().substring(0, maxDescriptionLength)
                                                : juce::String();

    // tutorialX alone decides whether there is a box; the other attributes fall back one by one.
    // Without a box the fields keep older values, so check hasTutorialBox before using them.
    hasTutorialBox = root->hasAttribute("tutorialX");
    if (hasTutorialBox)
    {
        tutorialX = readNumberAttribute(*root, "tutorialX", 0.5f);
        tutorialY = readNumberAttribute(*root, "tutorialY", 0.2f);
        tutorialW = readNumberAttribute(*root, "tutorialW", 0.3f);
        tutorialH = readNumberAttribute(*root, "tutorialH", 0.4f);
        tutorialTipY = readNumberAttribute(*root, "tutorialTipY", 0.3f);
        tutorialTipSide = root->getStringAttribute("tutorialTipSide", "left");
    }

    // The order matters: modified is cleared once the values are set, and path, name and category
    // are updated before the host and onPresetChanged are called, so both see the new preset.
    modified.store(false);
    setCurrentPresetFile(file);
    host.currentPresetChanged();
    if (onPresetChanged)
        onPresetChanged();
    return true;
}

// An empty category matches every category, and the first hit in list order is taken. Name and
// category must match in case.
bool PresetManager::loadPresetByName(const juce::String& name, const juce::String& category)
{
    for (const auto& entry : entries)
        if (entry.name == name && (category.isEmpty() || entry.category == category))
            return loadPresetFile(juce::File(entry.path));
    return false;
}

bool PresetManager::loadNextPreset() { return loadStep(1); }

bool PresetManager::loadPreviousPreset() { return loadStep(-1); }

// Stays within the current preset's category; with no current preset in the list it looks only at
// presets without a category. A failed load ends the search and does not try the next entry.
bool PresetManager::loadStep(int direction)
{
    const int count = (int) entries.size();
    if (count == 0)
        return false;

    const int current = getCurrentPresetIndex();
    const auto category = current >= 0 ? entries[(size_t) current].category : juce::String();

    int index = current;
    // Chosen so that the first step lands on an end of the list: -1 + 1 is entry 0, and count - 1
    // is the last entry.
    if (current < 0)
        index = direction > 0 ? -1 : count;
    for (int step = 0; step < count; ++step)
    {
        // Adding count keeps the left side of % from going negative: with five entries, stepping
        // back from 0 gives (0 - 1 + 5) % 5 = 4. The full round ends on the starting entry, so a
        // category with one preset loads it again.
        index = (index + direction + count) % count;
        if (entries[(size_t) index].category == category)
            return loadPresetFile(juce::File(entries[(size_t) index].path));
    }
    return false;
}

int PresetManager::getCurrentPresetIndex() const
{
    // Compared as juce::File, not as text, so paths follow the platform's rule on upper and lower
    // case.
    for (size_t i = 0; i < entries.size(); ++i)
        if (juce::File(entries[i].path) == juce::File(currentPath))
            return (int) i;
    return -1;
}

// Sets path, name and category together and notifies nobody; callers do that afterwards. The
// category is the folder relative to the first root that contains the file.
void PresetManager::setCurrentPresetFile(const juce::File& file)
{
    currentPath = file.getFullPathName();
    currentName = file.getFileNameWithoutExtension();

    const auto parent = file.getParentDirectory().getFullPathName();
    const auto& folders = DataFolders::getInstance();
    for (const auto& root :
         { folders.getUserPresetsFolder(), folders.getFactoryPresetsFolder(), getLegacyPresetRoot() })
    {
        const auto rootPath = root.getFullPathName();
        if (parent == rootPath)
        {
            currentCategory = {};
            return;
        }
        if (relativeInside(parent, rootPath, currentCategory))
            return;
    }
    // Outside all three roots the name of the containing folder serves as the category.
    currentCategory = file.getParentDirectory().getFileName();
}

void PresetManager::clearCurrentPreset()
{
    currentPath = {};
    currentName = {};
    currentCategory = {};
}

// Does nothing if the rename did not affect the current preset. Otherwise the path is updated
// before the callbacks, as in loadPresetFile.
void PresetManager::handleFileRenamed(const juce::File& oldFile, const juce::File& newFile)
{
    const auto moved = LibraryFiles::followRename(currentPath, oldFile, newFile);
    if (moved == juce::File())
        return;

    setCurrentPresetFile(moved);
    host.currentPresetChanged();
    if (onPresetChanged)
        onPresetChanged();
}

// Stores nothing itself; it only tells the host again about the current preset.
void PresetManager::saveLastPresetToSettings() { host.currentPresetChanged(); }

std::unique_ptr<juce::XmlElement> PresetManager::createPresetXml() const
{
    auto root = std::make_unique<juce::XmlElement>("CorvaneZeltVesk");
    root->setAttribute("version", "1.0");
    root->setAttribute("presetVersion", "2.0");
    // The fraction is dropped, not rounded: 127.9 is written as 127.
    root->setAttribute("bpm", juce::String((int) host.getTempo()));
    if (author.isNotEmpty())
        root->setAttribute("author", author);

    if (description.isNotEmpty())
        root->createNewChildElement("Description")->addTextElement(description.substring(0, maxDescriptionLength));

    for (auto* p : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (parameter == nullptr)
            continue;
        // Filtering and valueText need the parameter's own id; only the attribute gets the preset
        // form, which loadPresetFile translates back.
        const auto id = parameter->getParameterID();
        if (id.isEmpty() || isSkippedOnWrite(id))
            continue;

        auto* param = root->createNewChildElement("PARAM");
        param->setAttribute("id", getPresetParameterId(id));
        param->setAttribute("value", valueText(*parameter, id));
    }

    // The chaos type is held by the host, so the loop above does not write it. It is added as an
    // ordinary PARAM, which the loader picks out by its id.
    auto* chaos = root->createNewChildElement("PARAM");
    chaos->setAttribute("id", ParameterIds::chaosTypeId);
    const bool hardware = host.getChaosType() == (int32_t) ChaosType::Hardware;
    chaos->setAttribute("value", ParameterIds::chaosTypeNames[hardware ? 1 : 0]);
    return root;
}

// Returns an empty File if the name is not a plain one. Category "Bass" and name "Deep" give
// "Bass/Deep.xml" below root.
juce::File PresetManager::getPresetFile(const juce::String& category, const juce::String& name, const juce::File& root)
{
    if (! fs::isPlainName(name))
        return {};
    const auto fileName = name + ".xml";
    return fs::resolveLibraryPath(root, category.isEmpty() ? fileName : category + "/" + fileName);
}

// Returns -1 for empty or unknown text. Names are tried before digits, so a text that could be
// both is taken as a name.
int PresetManager::parseClockRatioValue(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return -1;
    const int named = ClockRatio::fromName(trimmed.toRawUTF8());
    if (named >= 0)
        return named;
    int index = -1;
    return readIndexDigits(trimmed, ClockRatio::count - 1, index) ? index : -1;
}

// An id other than the note duration or linear grid is read against the priority names, so callers
// pass only these kinds. Names match without case; -1 means unreadable.
int PresetManager::parseChoiceValue(const juce::String& id, const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return -1;

    const auto& names = id == ParameterIds::noteDuration ? noteDurationNames
        : id == ParameterIds::linearGrid                 ? linearGridNames
                                                         : priorityNames;
    const int named = names.indexOf(trimmed, true);
    if (named >= 0)
        return named;

    // "MIN" is reached by name only: as a digit the grid stops at 4 like the note lengths.
    const int maxIndex = &names == &priorityNames ? 5 : 4;
    int index = -1;
    return readIndexDigits(trimmed, maxIndex, index) ? index : -1;
}

juce::File PresetManager::getLegacyPresetRoot() { return DataFolders::getLegacyPresetRoot(); }
