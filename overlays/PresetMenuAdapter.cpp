/*
 * Lists presets as menu rows, loads, saves, renames and trashes them, and can mix random settings
 * from stored presets. Rows and loading use the PresetManager's list first and the folders on disk
 * after it. Changes go through userLibrary(), whose hooks let the manager drop, follow or take
 * over its current preset; item changes are first checked against the factory flag in the
 * manager's list. randomizeWith() reads preset files itself and sets the parameters directly,
 * leaving no preset current.
 */
#include "overlays/PresetMenuAdapter.h"

#include "core/bindings/filesystem/LibraryPath.h"
#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/StrictNumbers.h"
#include "engine/ParameterLayout.h"
#include "library/DataFolders.h"
#include "library/LibraryFiles.h"
#include "library/PresetManager.h"
#include "overlays/LibraryMenuFiles.h"

#include <memory>
#include <set>

using namespace LibraryMenuFiles;

namespace
{
juce::File userRoot() { return DataFolders::getInstance().getUserPresetsFolder(); }

juce::File factoryRoot() { return DataFolders::getInstance().getFactoryPresetsFolder(); }

constexpr int maxRandomizerDraws = 30;

// The value a preset stores for the parameter as a real number; false when the text is not one
// the parameter accepts.
bool readPresetValue(const juce::String& id, const juce::String& text, double& value)
{
    // For the ids tested below, the stored text is parsed to an index that becomes the value, so
    // index 3 gives 3.0. A negative index means the text was not accepted, and value is then left
    // alone.
    int index = -1;
    if (id.endsWith("clock_ratio"))
        index = PresetManager::parseClockRatioValue(text);
    else if (id == "note_duration" || id == "linear_grid" || id.startsWith("linear_priority"))
        index = PresetManager::parseChoiceValue(id, text);
    else
        return core::bindings::filesystem::parseStrictDouble(text, value);

    if (index < 0)
        return false;
    value = index;
    return true;
}

const juce::XmlElement* findParam(const juce::XmlElement& document, const juce::String& id)
{
    // The stored id goes through getCurrentParameterId before the comparison, so it may be written
    // differently from id. The first match wins.
    for (auto* child : document.getChildIterator())
        if (child->getTagName() == "PARAM" && getCurrentParameterId(child->getStringAttribute("id")) == id)
            return child;
    return nullptr;
}

bool hasItemRow(const std::vector<FileMenuEntry>& rows, const juce::String& name)
{
    for (const auto& row : rows)
        if (! row.isFolder && row.name == name)
            return true;
    return false;
}
}

PresetMenuAdapter::PresetMenuAdapter(PresetManager& presets, const juce::File& favoritesFile)
    : store(&presets),
      favorites(favoritesFile)
{
}

juce::String PresetMenuAdapter::getTitle() { return "PRESETS"; }

std::vector<FileMenuEntry> PresetMenuAdapter::getEntries(const juce::String& folder)
{
    std::vector<FileMenuEntry> rows;
    if (! isValidFolder(folder))
        return rows;

    const auto list = store->getPresetList();
    if (folder.isEmpty())
    {
        // Gives each category one row however many presets carry it, and later shows which folders
        // on disk still lack a row, such as empty ones.
        std::set<juce::String> categories;
        for (const auto& item : list)
        {
            if (item.category.isEmpty())
                rows.push_back({ item.name, item.name, false, item.isFactory });
            else if (categories.insert(item.category).second)
                rows.push_back({ item.category, item.category, true, isFactoryFolder(item.category) });
        }
        for (const auto& directory : LibraryFiles::listSubFolders(userRoot(), {}))
            if (categories.count(directory.getFileName()) == 0)
                rows.push_back({ directory.getFileName(), directory.getFileName(), true, false });
    }
    else
    {
        for (const auto& item : list)
            if (item.category == folder)
                rows.push_back({ item.name, makeKey(folder, item.name), false, item.isFactory });
        // The order decides the factory flag of an item: rows from the manager's list come first,
        // then user files, then factory files, and an item name that already has a row is not
        // added again.
        addFolderContents(rows, userRoot(), folder, false);
        addFolderContents(rows, factoryRoot(), folder, true);
    }
    sortFileMenuEntries(rows);
    return rows;
}

void PresetMenuAdapter::addFolderContents(std::vector<FileMenuEntry>& rows, const juce::File& root,
                                          const juce::String& folder, bool isFactory) const
{
    for (const auto& directory : LibraryFiles::listSubFolders(root, folder))
        rows.push_back({ directory.getFileName(), makeKey(folder, directory.getFileName()), true, isFactory });
    for (const auto& file : LibraryFiles::listXmlFiles(root, folder))
    {
        const auto name = file.getFileNameWithoutExtension();
        if (! hasItemRow(rows, name))
            rows.push_back({ name, makeKey(folder, name), false, isFactory });
    }
}

juce::String PresetMenuAdapter::getCurrentName() { return store->currentName; }

juce::String PresetMenuAdapter::getCurrentFolder() { return store->currentCategory; }

bool PresetMenuAdapter::isCurrentModified() { return store->modified.load(); }

bool PresetMenuAdapter::loadItem(const juce::String& name, const juce::String& folder)
{
    if (! isValidFolder(folder) || ! core::bindings::filesystem::isPlainName(name))
        return false;

    // The folder is matched exactly: an empty one is the root, not any category.
    for (const auto& entry : store->entries)
        if (entry.name == name && entry.category == folder)
        {
            if (store->loadPresetFile(juce::File(entry.path)))
                return true;
            break;
        }

    for (const auto& root : { userRoot(), factoryRoot(), PresetManager::getLegacyPresetRoot() })
    {
        // Here a file that fails to load does not end the search; the same name is tried in the
        // next root.
        const auto file = findExactItem(root, folder, name);
        if (file != juce::File() && store->loadPresetFile(file))
            return true;
    }
    return false;
}

bool PresetMenuAdapter::saveCurrent()
{
    // Never over a factory or legacy item: those go to save-as.
    const auto name = store->currentName;
    const auto folder = store->currentCategory;
    return ! isFactoryItem(name, folder) && saveUserCurrent(userLibrary(), folder, name, store->currentPath);
}

bool PresetMenuAdapter::saveAs(const juce::String& name, const juce::String& folder)
{
    return saveUserAs(userLibrary(), folder, name);
}

bool PresetMenuAdapter::deleteItem(const juce::String& name, const juce::String& folder)
{
    // The shared functions refuse factory content by folder name only. A preset the manager flags
    // as factory may sit in a folder without that mark, so the flag is checked first.
    return ! isFactoryItem(name, folder) && deleteUserItem(userLibrary(), folder, name);
}

bool PresetMenuAdapter::renameItem(const juce::String& name, const juce::String& newName, const juce::String& folder)
{
    return ! isFactoryItem(name, folder) && renameUserItem(userLibrary(), folder, name, newName);
}

bool PresetMenuAdapter::createFolder(const juce::String& name, const juce::String& parentFolder)
{
    return createUserFolder(userLibrary(), name, parentFolder);
}

bool PresetMenuAdapter::deleteFolder(const juce::String& folder) { return deleteUserFolder(userLibrary(), folder); }

bool PresetMenuAdapter::renameFolder(const juce::String& folder, const juce::String& newFolder)
{
    return renameUserFolder(userLibrary(), folder, newFolder);
}

LibraryMenuFiles::UserLibrary PresetMenuAdapter::userLibrary()
{
    const auto forget = [this](const juce::File& trashed) {
        if (isWithin(store->currentPath, trashed))
            store->clearCurrentPreset();
    };
    // The rescan and the stored last preset follow the change of current file, and the callback
    // comes last so that its listener finds all of this done.
    const auto takeAsCurrent = [this](const juce::File& written) {
        store->setCurrentPresetFile(written);
        store->modified.store(false);
        store->rescanPresets();
        store->saveLastPresetToSettings();
        if (store->onPresetChanged)
            store->onPresetChanged();
    };
    return { userRoot(),
             *this,
             forget,
             [this](const juce::File& from, const juce::File& to) { store->handleFileRenamed(from, to); },
             [this] { return store->createPresetXml(); },
             takeAsCurrent };
}

bool PresetMenuAdapter::isFactoryItem(const juce::String& name, const juce::String& folder)
{
    for (const auto& item : store->getPresetList())
        if (item.name == name && item.category == folder)
            return item.isFactory;
    return false;
}

bool PresetMenuAdapter::canRandomize() { return true; }

void PresetMenuAdapter::randomize()
{
    juce::Random random(juce::Time::currentTimeMillis());
    randomizeWith(random);
}

// The generator comes from outside, so a fixed seed gives the same draws for the same presets.
void PresetMenuAdapter::randomizeWith(juce::Random& random)
{
    const int count = (int) store->entries.size();
    if (count == 0)
        return;

    std::vector<std::unique_ptr<juce::XmlElement>> kept;
    // With 5 presets there are 5 draws, with 100 there are 30, which bounds the files read. A
    // preset can be drawn twice and then weighs double below, and a draw without a readable file
    // is skipped, not repeated.
    for (int draw = 0; draw < juce::jmin(count, maxRandomizerDraws); ++draw)
    {
        const auto& path = store->entries[(size_t) random.nextInt(count)].path;
        if (path.isEmpty() || ! juce::File(path).existsAsFile())
            continue;
        if (auto document = core::bindings::filesystem::readXmlFile(juce::File(path)))
            kept.push_back(std::move(document));
    }
    // Leaves before anything is changed, so the current preset stays when no file could be read.
    if (kept.empty())
        return;

    for (auto* p : store->parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p);
        // Parameters whose id ends in "_note" keep their present values, as do those without a
        // range to convert with.
        if (parameter == nullptr || parameter->getParameterID().endsWith("_note"))
            continue;

        // One draw per parameter, whether or not the drawn preset has a usable value for it.
        const auto& document = *kept[(size_t) random.nextInt((int) kept.size())];
        const auto id = parameter->getParameterID();
        const auto* param = findParam(document, id);
        double value = 0.0;
        // A parameter the drawn preset lacks or stores unusably keeps its present value; no other
        // preset is tried for it.
        if (param == nullptr || ! readPresetValue(id, param->getStringAttribute("value"), value))
            continue;

        // The host takes 0 to 1, while presets hold real values. In a linear range from 0 to 10
        // with steps of 1, a stored 7.3 snaps to 7 and is sent as 0.7.
        const auto& range = parameter->getNormalisableRange();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(range.snapToLegalValue((float) value)));
    }

    // The mix belongs to no file, so the current preset is dropped. modified is set afterwards and
    // so ends up true whatever the clearing did to it.
    store->clearCurrentPreset();
    store->modified.store(true);
}

void PresetMenuAdapter::rescan() { store->rescanPresets(); }

FavoritesStore& PresetMenuAdapter::getFavorites() { return favorites; }

juce::File PresetMenuAdapter::findItemFile(const juce::String& name, const juce::String& folder) const
{
    for (const auto& root : { userRoot(), factoryRoot(), PresetManager::getLegacyPresetRoot() })
        if (auto file = findExactItem(root, folder, name); file != juce::File())
            return file;
    // Last resort for reading: a user preset of that name in another folder. The result may
    // therefore lie outside the folder asked for.
    if (folder.isNotEmpty() && isValidFolder(folder))
        return findExactItemRecursively(userRoot(), name);
    return {};
}

FileMenuItemInfo PresetMenuAdapter::readItemInfo(const juce::String& name, const juce::String& folder)
{
    return readInfo(findItemFile(name, folder));
}

bool PresetMenuAdapter::writeItemInfo(const juce::String& name, const juce::String& folder, const juce::String& author,
                                      const juce::String& description)
{
    if (isFactoryItem(name, folder) || isFactoryFolder(folder))
        return false;
    // Looks in the exact folder only, without the wider search of findItemFile, so the text is not
    // written into a preset of the same name elsewhere.
    return writeInfo(findExactItem(userRoot(), folder, name), author, description);
}

void PresetMenuAdapter::setCurrentInfo(const juce::String& author, const juce::String& description)
{
    // Changes the manager's fields only, no file; the description gets the same limit as in
    // writeInfo.
    store->author = author;
    store->description = description.substring(0, maxDescriptionLength);
}
