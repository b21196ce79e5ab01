/*
 * Shows the kit mappings of a MidiMappingManager as menu rows and carries out the menu's actions
 * on them. Rows combine the manager's list with what the User folder holds on disk, and loading
 * tries the two in the same order. Saving, renaming and deleting go through userLibrary(), which
 * hands the shared LibraryMenuFiles functions this adapter and hooks into the manager, so the
 * current mapping follows the disk. The manager is not owned and has to outlive the adapter.
 */
#include "overlays/MidiMappingMenuAdapter.h"

#include "core/bindings/filesystem/LibraryPath.h"
#include "library/DataFolders.h"
#include "library/LibraryFiles.h"
#include "library/MidiMappingManager.h"
#include "overlays/LibraryMenuFiles.h"

#include <set>

using namespace LibraryMenuFiles;

namespace
{
juce::File userRoot() { return DataFolders::getInstance().getUserMappingsFolder(); }

juce::File factoryRoot() { return DataFolders::getInstance().getFactoryMappingsFolder(); }
}

MidiMappingMenuAdapter::MidiMappingMenuAdapter(MidiMappingManager& mappings, const juce::File& favoritesFile)
    : store(&mappings),
      favorites(favoritesFile)
{
}

juce::String MidiMappingMenuAdapter::getTitle() { return "KIT MAPPING"; }

std::vector<FileMenuEntry> MidiMappingMenuAdapter::getEntries(const juce::String& folder)
{
    std::vector<FileMenuEntry> rows;
    if (! isValidFolder(folder))
        return rows;

    // Two sets, because a folder and an item may share a name and both need a row.
    std::set<juce::String> folderRows, itemRows;
    const auto addFolder = [&](const juce::String& name, bool isFactory) {
        if (name.isNotEmpty() && folderRows.insert(name).second)
            rows.push_back({ name, makeKey(folder, name), true, isFactory });
    };
    const auto addItem = [&](const juce::String& name, bool isFactory) {
        if (itemRows.insert(name).second)
            rows.push_back({ name, makeKey(folder, name), false, isFactory });
    };

    // The slash keeps "Kits2" out of "Kits". In folder "Kits", a category "Kits/Jazz/Brushes"
    // leaves "Jazz/Brushes" after the prefix, so the row is "Jazz" with key "Kits/Jazz"; at the
    // root the prefix is empty and the row is "Kits".
    const auto prefix = folder.isEmpty() ? juce::String() : folder + "/";
    for (const auto& item : store->getMappingList())
    {
        if (item.category == folder)
            addItem(item.name, folder.isNotEmpty() && isFactoryFolder(folder));
        else if (item.category.startsWith(prefix))
        {
            const auto segment = item.category.substring(prefix.length()).upToFirstOccurrenceOf("/", false, false);
            addFolder(segment, isFactoryFolder(folder.isEmpty() ? segment : folder));
        }
    }

    // Adds what the manager's list lacks, such as empty folders. A name already shown keeps its
    // first row and with it its factory flag.
    for (const auto& directory : LibraryFiles::listSubFolders(userRoot(), folder))
        addFolder(directory.getFileName(), false);
    if (folder.isNotEmpty())
        for (const auto& file : LibraryFiles::listXmlFiles(userRoot(), folder))
            addItem(file.getFileNameWithoutExtension(), false);

    sortFileMenuEntries(rows);
    return rows;
}

juce::String MidiMappingMenuAdapter::getCurrentName() { return store->currentName; }

juce::String MidiMappingMenuAdapter::getCurrentFolder() { return store->getCurrentCategory(); }

bool MidiMappingMenuAdapter::isCurrentModified() { return store->modified.load(); }

bool MidiMappingMenuAdapter::loadItem(const juce::String& name, const juce::String& folder)
{
    if (! isValidFolder(folder) || ! core::bindings::filesystem::isPlainName(name))
        return false;

    for (const auto& entry : store->entries)
        if (entry.name == name && entry.category == folder)
        {
            if (store->loadMappingFile(juce::File(entry.path)))
                return true;
            // Only the first match is tried; when it fails to load, the search goes on in the User
            // folder on disk.
            break;
        }

    const auto file = findExactItem(userRoot(), folder, name);
    return file != juce::File() && store->loadMappingFile(file);
}

bool MidiMappingMenuAdapter::saveCurrent()
{
    // Without a file the mapping is saved to the root, whatever category the manager reports.
    const auto folder = store->currentPath.isNotEmpty() ? store->getCurrentCategory() : juce::String();
    return saveUserCurrent(userLibrary(), folder, store->currentName, store->currentPath);
}

bool MidiMappingMenuAdapter::saveAs(const juce::String& name, const juce::String& folder)
{
    return saveUserAs(userLibrary(), folder, name);
}

// The menu passes name before folder, the shared functions folder before name. Both are
// juce::String, so a swap would compile.
bool MidiMappingMenuAdapter::deleteItem(const juce::String& name, const juce::String& folder)
{
    return deleteUserItem(userLibrary(), folder, name);
}

bool MidiMappingMenuAdapter::renameItem(const juce::String& name, const juce::String& newName,
                                        const juce::String& folder)
{
    return renameUserItem(userLibrary(), folder, name, newName);
}

bool MidiMappingMenuAdapter::createFolder(const juce::String& name, const juce::String& parentFolder)
{
    return createUserFolder(userLibrary(), name, parentFolder);
}

bool MidiMappingMenuAdapter::deleteFolder(const juce::String& folder)
{
    return deleteUserFolder(userLibrary(), folder);
}

bool MidiMappingMenuAdapter::renameFolder(const juce::String& folder, const juce::String& newFolder)
{
    return renameUserFolder(userLibrary(), folder, newFolder);
}

// Built anew for each action. The hooks capture this and the library refers to the adapter, so the
// result must not be kept longer than the adapter lives.
LibraryMenuFiles::UserLibrary MidiMappingMenuAdapter::userLibrary()
{
    const auto forget = [this](const juce::File& trashed) {
        if (! isWithin(store->currentPath, trashed))
            return;
        store->clearCurrentMapping();
        if (store->onMappingChanged)
            store->onMappingChanged();
    };
    // The callback comes last, once the current file, the cleared modified flag and the rescanned
    // list are in place.
    const auto takeAsCurrent = [this](const juce::File& written) {
        store->setCurrentMappingFile(written);
        store->modified.store(false);
        store->rescanMappings();
        if (store->onMappingChanged)
            store->onMappingChanged();
    };
    // The values follow the member order of UserLibrary. forget and takeAsCurrent have the same
    // signature, so exchanging them would still compile.
    return { userRoot(),
             *this,
             forget,
             [this](const juce::File& from, const juce::File& to) { store->handleFileRenamed(from, to); },
             [this] { return store->createMappingXml(); },
             takeAsCurrent };
}

bool MidiMappingMenuAdapter::isFactoryItem(const juce::String&, const juce::String& folder)
{
    return isFactoryFolder(folder);
}

bool MidiMappingMenuAdapter::canRandomize() { return false; }

void MidiMappingMenuAdapter::randomize() {}

void MidiMappingMenuAdapter::rescan() { store->rescanMappings(); }

FavoritesStore& MidiMappingMenuAdapter::getFavorites() { return favorites; }

juce::File MidiMappingMenuAdapter::findItemFile(const juce::String& name, const juce::String& folder) const
{
    // The User root comes first, so a user item wins over a factory item with the same folder and
    // name.
    for (const auto& root : { userRoot(), factoryRoot() })
        if (auto file = findExactItem(root, folder, name); file != juce::File())
            return file;
    return {};
}

FileMenuItemInfo MidiMappingMenuAdapter::readItemInfo(const juce::String& name, const juce::String& folder)
{
    auto info = readInfo(findItemFile(name, folder));
    info.rootTag = {};
    return info;
}

bool MidiMappingMenuAdapter::writeItemInfo(const juce::String& name, const juce::String& folder,
                                           const juce::String& author, const juce::String& description)
{
    if (isFactoryFolder(folder))
        return false;
    // userWriteTarget may name a file that does not exist yet; writeInfo then returns false, so
    // this never creates an item.
    return writeInfo(userWriteTarget(userRoot(), folder, name), author, description);
}

void MidiMappingMenuAdapter::setCurrentInfo(const juce::String& author, const juce::String& description)
{
    store->author = author;
    store->description = description.substring(0, maxDescriptionLength);
}
