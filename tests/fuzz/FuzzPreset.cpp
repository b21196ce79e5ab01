/*
 * Writes each input as a user preset and has the shared processor's preset manager load it. The
 * processor lives on between inputs, so a result can depend on the presets loaded before.
 */
#include "engine/CorvaneZeltVeskProcessor.h"
#include "tests/fuzz/FuzzSupport.h"

// A preset file loaded into the processor's parameters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& processor = static_cast<CorvaneZeltVeskProcessor&>(zeltvesk::fuzz::processor());
    processor.presetManager->loadPresetFile(zeltvesk::fuzz::writeInput("Presets/User/Fuzz.xml", data, size));
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    auto seeds = zeltvesk::fuzz::factorySeeds("Presets/Factory", 3);
    // Adjacent literals join, so this list adds two seeds: a full document with a declaration and
    // CRLF line ends, and a bare one with a different root tag.
    for (const auto* text :
         { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CorvaneZeltVesk version=\"1.0\">\r\n"
           "  <PARAM id=\"bd_density\" value=\"200\"/>\r\n  <PARAM id=\"chaos_type\" value=\"HARDWARE\"/>\r\n"
           "  <PARAM id=\"bd_clock_ratio\" value=\"x2\"/>\r\n  <PARAM id=\"linear_grid\" value=\"MIN\"/>\r\n"
           "  <PARAM id=\"linear_priority_bd\" value=\"1\"/>\r\n</CorvaneZeltVesk>\r\n",
           "<CorvaneZelt><PARAM id=\"linear_priority_sn\" value=\"3\"/><PARAM id=\"note_duration\" "
           "value=\"1/16\"/></CorvaneZelt>" })
        seeds.push_back(text);
    return seeds;
}
