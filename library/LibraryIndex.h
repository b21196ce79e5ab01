#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

// What the library folders hold, read once per process and shared by every store and browser.
// A folder is read again only when its times say it changed, or changed too recently to tell.
//
// The rules: names starting with "." are left out; a User root (Presets/User, KIT Mappings/User,
// Themes/User) may be a link to a folder anywhere; a link inside a library is listed only when it
// stays inside the root it sits in; a Factory root and everything in it are listed only without
// links. In a User root, temporary files an interrupted save left are removed once they are old
// enough that no save can still be writing them.
class LibraryIndex
{
public:
    // The names in one folder that pass the rules, each list sorted by name.
    struct Listing
    {
        std::vector<juce::String> files; // "*.xml", extension in any case
        std::vector<juce::String> folders;
    };
    using ListingPtr = std::shared_ptr<const Listing>;

    static LibraryIndex& shared();

    // root / relativeFolder ("" for root itself); empty when it is refused or no folder. The same
    // pointer comes back while the folder holds the same names.
    ListingPtr list(const juce::File& root, const juce::String& relativeFolder);

    struct ScannedFolder
    {
        juce::File folder;
        juce::String relative; // "" for root itself, else "A" or "A/B"
        ListingPtr listing;
    };

    // root and the folders below it down to depth levels (1: root's sub-folders), parents before
    // their children, each sub-folder in name order: the listings a store's scan takes.
    std::vector<ScannedFolder> listTree(const juce::File& root, int depth);

    // The folder list reads for root / relativeFolder; juce::File() when it is refused.
    static juce::File admittedFolder(const juce::File& root, const juce::String& relativeFolder);

    // String::compare's order (by code point) from the UTF-8 bytes, without decoding them.
    static int compareNames(const juce::String& a, const juce::String& b)
    {
        return std::strcmp(a.toRawUTF8(), b.toRawUTF8());
    }

    // A name writeFileAtomically gives its temporary file next to a "*.xml" target.
    static bool isSaveTemporaryName(const juce::String& name);

    enum class RootKind
    {
        user,
        factory,
        other
    };

private:
    static ListingPtr nothing();
    ListingPtr read(const juce::File& root, RootKind kind, const juce::File& folder);

    struct Stamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified {}, changed {};
        bool operator==(const Stamp& other) const;
    };

    struct Record
    {
        Stamp stamp;
        juce::int64 trustedUntil = 0; // seconds; 0 when the listing must be read at the next ask
        ListingPtr listing;
    };

    std::mutex lock;
    std::unordered_map<std::string, Record> records;
};
