#pragma once

#include "library/LibraryIndex.h"

#include <memory>
#include <mutex>
#include <vector>

// A store's entries as one list shared by every store of the process that scanned the same
// folders; clear() lets go of it (the store then has none).
template <typename Entry>
class SharedEntries
{
public:
    using List = std::vector<Entry>;

    SharedEntries() = default;
    explicit SharedEntries(std::shared_ptr<const List> shared)
        : list(std::move(shared))
    {
    }

    size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const Entry& operator[](size_t index) const { return items()[index]; }
    const Entry& front() const { return items().front(); }
    const Entry& back() const { return items().back(); }
    typename List::const_iterator begin() const { return items().begin(); }
    typename List::const_iterator end() const { return items().end(); }
    void clear() { list.reset(); }

private:
    const List& items() const
    {
        static const List none;
        return list != nullptr ? *list : none;
    }

    std::shared_ptr<const List> list;
};

// The entries built from a set of folder listings, built again only when a scan brings other
// listings than the last one.
template <typename Entry>
class SharedEntryCache
{
public:
    template <typename Build>
    SharedEntries<Entry> get(std::vector<LibraryIndex::ListingPtr> sources, Build&& build)
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (built == nullptr || sources != lastSources)
        {
            built = std::make_shared<const std::vector<Entry>>(build());
            lastSources = std::move(sources);
        }
        return SharedEntries<Entry>(built);
    }

private:
    std::mutex lock;
    std::vector<LibraryIndex::ListingPtr> lastSources;
    std::shared_ptr<const std::vector<Entry>> built;
};
