/*
 * Gives tests disposable folders, a time limit for risky work and a way to run the message loop.
 * The folders hang below one root, which the test main must set before a test asks for one.
 */
#include "tests/TestSupport.h"

#include "library/DataFolders.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltvesk::test
{
namespace
{
juce::File& processRoot()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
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

bool finishesWithin(int milliseconds, const std::function<void()>& work)
{
    const auto child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // Runs on a copy of the process: what work changes in memory, failed expectations
        // included, stays in the child. _exit() skips the exit handlers and static destructors
        // inherited from the parent.
        work();
        ::_exit(0);
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        juce::Thread::sleep(5);
    }
    // A crash ends the child by a signal, so WIFEXITED is false and the result too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void pumpMessages(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }
}
