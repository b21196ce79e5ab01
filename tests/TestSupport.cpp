#include "tests/TestSupport.h"

#include "library/DataFolders.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace zeltvesk::test
{
namespace
{
juce::File& processRoot()
{
    static juce::File root;
    return root;
}
}

void setProcessTempRoot(const juce::File& root) { processRoot() = root; }

juce::File getProcessTempRoot() { return processRoot(); }

ScopedTempFolder::ScopedTempFolder()
{
    folder = getProcessTempRoot().getChildFile("tmp").getNonexistentChildFile("t", "");
    folder.createDirectory();
}

ScopedTempFolder::~ScopedTempFolder() { folder.deleteRecursively(); }

juce::File useFreshDataRoot()
{
    auto root = getProcessTempRoot().getChildFile("roots").getNonexistentChildFile("data", "");
    root.createDirectory();
    ::setenv("ZELTVESK_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    DataFolders::resetForTesting();
    return root;
}

void pumpMessages(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}
}
