/*
 * Passes raw bytes through decoding, parsing and version comparison, where each stage runs only if
 * the one before it succeeded.
 */
#include "core/bindings/filesystem/OutsideText.h"
#include "core/bindings/update/UpdateCheck.h"
#include "tests/fuzz/FuzzSupport.h"

// The update server's answer, from its raw bytes as the check receives them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::String text;
    if (core::bindings::filesystem::decodeOutsideText(reinterpret_cast<const char*>(data), size, "fuzz", text))
        if (const auto info = core::bindings::update::UpdateCheck::parseUpdateInfo(text))
            core::bindings::update::UpdateCheck::compareVersions(info->version, info->minVersion);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    // The seeds cover a version padded with spaces, a numeric version, single quotes and nested
    // arrays under an unknown key.
    return {
        R"({"version": " 1.1 ", "url": "https://example.com/get", "enabled": true, "critical": false, "min_version": "0.9"})",
        R"({"version": 2, "url": 'x', "last_check_ms": 1700000000000, "nested": {"a": [1, [2, [3]]]}})",
    };
}
