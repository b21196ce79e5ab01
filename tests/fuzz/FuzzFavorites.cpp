/*
 * Each input becomes the favourites file before the store is built on it, and toggling a key then
 * changes the loaded set.
 */
#include "library/FavoritesStore.h"
#include "tests/fuzz/FuzzSupport.h"

// The favourites JSON, read and written back with one change.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FavoritesStore store(zeltvesk::fuzz::writeInput("Config/favorites_presets.json", data, size));
    store.toggle("Fuzz/Key");
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    // One seed has escapes and UTF-8; the other has wrong element types, single quotes and a
    // trailing comma.
    return {
        "{\r\n  \"version\": 1,\r\n  \"favorites\": [\r\n    \"Rock/Basic\",\r\n    \"caf\xc3\xa9\",\r\n    "
        "\"a\\\"b\\u0001\"\r\n  ]\r\n}",
        "{\"favorites\": [1, 2.5e3, -7, true, null, {\"x\": [[]]}], 'version': '1'}",
    };
}
