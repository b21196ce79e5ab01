#include "bench/BenchHome.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/DataFolders.h"
#include "library/PresetManager.h"
#include "overlays/PresetMenuAdapter.h"
#include "overlays/UnifiedBrowserOverlay.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <sys/time.h>
#include <thread>
#include <vector>

// The library at a user's scale, for callgrind and the heap count:
//   zeltvesk_library_driver processors PRESETS COUNT   creates COUNT processors after the first
//   zeltvesk_library_driver browser PRESETS COUNT      opens the preset browser COUNT times
//   zeltvesk_library_driver heap PRESETS               the heap one more processor holds
//   zeltvesk_library_driver populate FOLDER PRESETS    writes a data root for a timed start-up
// PRESETS user presets lie in folders of 500, written a few seconds before they are read, as in
// a library nobody is editing. Only createMeasured and openMeasured do the measured work,
// for callgrind's --toggle-collect.
namespace
{
constexpr int presetsPerFolder = 500;

const char* const presetText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<CorvaneZeltVesk version=\"1.0\" presetVersion=\"2.0\" bpm=\"120\">\r\n"
                               "  <PARAM id=\"bd_density\" value=\"100.00\"/>\r\n"
                               "</CorvaneZeltVesk>\r\n";

juce::File folderOf(int folder)
{
    return DataFolders::getInstance().getUserPresetsFolder().getChildFile("Collection "
                                                                          + juce::String(folder).paddedLeft('0', 3));
}

void populate(int presets)
{
    DataFolders::getInstance().ensureFolders();
    for (int i = 0; i < presets; ++i)
    {
        const auto folder = folderOf(i / presetsPerFolder);
        folder.createDirectory();
        folder.getChildFile("Groove " + juce::String(i).paddedLeft('0', 5) + ".xml").replaceWithText(presetText);
    }
    // Folders changed within the last two seconds are read again at every ask.
    if (presets > 0)
        std::this_thread::sleep_for(std::chrono::seconds(3));
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

__attribute__((noinline)) std::unique_ptr<CorvaneZeltVeskProcessor> createMeasured()
{
    return std::make_unique<CorvaneZeltVeskProcessor>();
}

__attribute__((noinline)) void openMeasured(UnifiedBrowserOverlay& browser, FileMenuDataSource& source)
{
    browser.open(&source);
}

int createProcessors(int count)
{
    const auto first = std::make_unique<CorvaneZeltVeskProcessor>();
    std::vector<std::unique_ptr<CorvaneZeltVeskProcessor>> session;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        session.push_back(createMeasured());
    std::printf("%d processors, %zu presets each, %.3f ms each\n", count, session.back()->presetManager->entries.size(),
                millisecondsSince(start) / count);
    return 0;
}

int openBrowser(int presets, int count)
{
    const auto processor = std::make_unique<CorvaneZeltVeskProcessor>();
    auto& store = *processor->presetManager;
    if (presets > 0)
        store.loadPresetFile(folderOf(0).getChildFile("Groove 00007.xml"));
    PresetMenuAdapter adapter(store,
                              DataFolders::getInstance().getConfigFolder().getChildFile("favorites_presets.json"));
    UnifiedBrowserOverlay browser;
    browser.setBounds(0, 0, 1050, 467);
    double elapsed = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        openMeasured(browser, adapter);
        elapsed += millisecondsSince(start);
        browser.setVisible(false);
    }
    std::printf("%d browser opens over %zu presets, current \"%s\", %.3f ms each\n", count, store.entries.size(),
                store.currentName.toRawUTF8(), elapsed / count);
    return 0;
}

int printHeap()
{
    const auto first = std::make_unique<CorvaneZeltVeskProcessor>();
    const size_t before = heapInUse();
    const auto second = std::make_unique<CorvaneZeltVeskProcessor>();
    std::printf("heap of one more processor: %zu bytes\n", heapInUse() - before);
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "populate") == 0)
    {
        ::setenv("ZELTVESK_DATA_ROOT", argv[2], 1);
        populate(std::atoi(argv[3]));
        return 0;
    }

    const zeltvesk::bench::ScopedBenchHome home;
    if (! home.isValid() || argc < 3)
    {
        std::fprintf(stderr, "usage: %s processors|browser PRESETS COUNT | heap PRESETS | populate FOLDER PRESETS\n",
                     argv[0]);
        return 1;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    populate(std::atoi(argv[2]));
    const int count = argc > 3 ? std::atoi(argv[3]) : 1;
    if (std::strcmp(argv[1], "processors") == 0)
        return createProcessors(count);
    if (std::strcmp(argv[1], "browser") == 0)
        return openBrowser(std::atoi(argv[2]), count);
    if (std::strcmp(argv[1], "heap") == 0)
        return printHeap();
    return 1;
}
