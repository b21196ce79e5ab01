/*
 * Turns each input into a theme file and loads it by name through a list with one hand-made entry.
 * No scan is run, so a file that is not a valid theme still reaches the loader.
 */
#include "library/ColorScheme.h"
#include "tests/fuzz/FuzzSupport.h"

// A theme file, read as the theme list would load it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = zeltvesk::fuzz::writeInput("Themes/User/Fuzz.xml", data, size);
    // Both flags are false, which marks a user theme read from its path.
    const std::vector<ThemeEntry> list { { "Fuzz", file.getFullPathName(), false, false } };
    ColorScheme scheme;
    ColorScheme::loadTheme(list, "Fuzz", scheme);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    return {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CorvaneZeltTheme version=\"1\">\r\n  <Background "
        "color=\"101010\"/>\r\n"
        "  <Fill color=\"313135\"/>\r\n  <Accent color=\"9b74f6\"/>\r\n  <BD_Acc "
        "color=\"ff6b9d\"/>\r\n</CorvaneZeltTheme>\r\n",
        "<corvanezelttheme><HH color='zzzzzz'/><!-- c --></corvanezelttheme>",
    };
}
