/*
 * Feeds each input through a file to the mapping manager of the one shared processor, so whatever
 * a load leaves behind is still there for the next input.
 */
#include "engine/CorvaneZeltVeskProcessor.h"
#include "tests/fuzz/FuzzSupport.h"

// A kit-mapping file loaded into the processor's mapping manager.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& processor = static_cast<CorvaneZeltVeskProcessor&>(zeltvesk::fuzz::processor());
    processor.midiMappingManager->loadMappingFile(zeltvesk::fuzz::writeInput("KIT Mappings/User/Fuzz.xml", data, size));
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    auto seeds = zeltvesk::fuzz::factorySeeds("KIT Mappings/Factory", 3);
    // This small mapping mixes a note name with a fractional number.
    seeds.push_back("<KitMapping><MIDI_Channel value=\"10\"/><kit1_bd value=\"C1\"/><sn value=\"0.3\"/></KitMapping>");
    return seeds;
}
