#include "core/bindings/filesystem/DocumentReader.h"
#include "core/bindings/filesystem/StrictNumbers.h"
#include "tests/fuzz/FuzzSupport.h"

#include <juce_data_structures/juce_data_structures.h>

// The host's state blob: the binary wrapper, the XML and the value tree built from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An odd first byte takes the rest as the whole blob, header included; otherwise the rest is
    // the text and gets a well-formed header.
    juce::MemoryBlock blob;
    if (size > 0 && (data[0] & 1) != 0)
        blob.append(data + 1, size - 1);
    else
    {
        juce::MemoryOutputStream out(blob, false);
        out.writeInt(0x21324356);
        out.writeInt((int) size);
        if (size > 1)
            out.write(data + 1, size - 1);
        out.writeByte(0);
    }

    if (const auto xml = core::bindings::filesystem::parseXmlFromBinary(blob.getData(), (int) blob.getSize()))
    {
        const auto tree = juce::ValueTree::fromXml(*xml);
        double value = 0.0;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            core::bindings::filesystem::parseStrictDouble(tree[tree.getPropertyName(i)].toString(), value);
        for (const auto& child : tree)
            core::bindings::filesystem::parseStrictDouble(child["value"].toString(), value);
    }
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {
        std::string("\x00", 1)
            + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CorvaneZeltVesk version=\"1.0\" "
              "internal_clock_bpm=\"120\" theme_name=\"Dark\"><PARAM id=\"bd_density\" value=\"12.5\"/>"
              "<PARAM id=\"swing\" value=\"nan\"/></CorvaneZeltVesk>",
        std::string("\x01VC2!\x10\x00\x00\x00<CorvaneZeltVesk/>", 27),
    };
}
