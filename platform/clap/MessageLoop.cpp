#include "platform/clap/MessageLoop.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace juce
{
// Defined in juce_events' Linux messaging; serves one round of the run loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace zeltvesk::clap
{
namespace
{
// A dedicated JUCE message thread for hosts that do not drive the loop themselves.
class DedicatedMessageThread
{
public:
    DedicatedMessageThread()
    {
        thread = std::thread([this] { run(); });
        std::unique_lock<std::mutex> lock(readyMutex);
        readyCondition.wait(lock, [this] { return ready; });
    }

    ~DedicatedMessageThread()
    {
        stopRequested = true;
        juce::MessageManager::callAsync([] {});
        thread.join();
    }

private:
    void run()
    {
        juce::initialiseJuce_GUI();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        {
            std::lock_guard<std::mutex> lock(readyMutex);
            ready = true;
        }
        readyCondition.notify_one();

        // Blocks until something was dispatched; the stop request posts a message to wake it.
        while (! stopRequested)
            juce::dispatchNextMessageOnSystemQueue(false);

        juce::shutdownJuce_GUI();
    }

    std::thread thread;
    std::mutex readyMutex;
    std::condition_variable readyCondition;
    bool ready = false;
    std::atomic<bool> stopRequested { false };
};

// JUCE looks these atoms up only if they exist, then sends requests carrying atom 0 when they do
// not (an X server without a window manager): BadAtom errors, which end a host that keeps Xlib's
// default error handler. Interning them first, on a connection of our own, makes them exist. The
// connection stays open while JUCE runs, so a server reset cannot drop them.
Display* internWindowManagerAtoms()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return nullptr;

    char* names[] { const_cast<char*>("WM_PROTOCOLS"),        const_cast<char*>("WM_TAKE_FOCUS"),
                    const_cast<char*>("WM_DELETE_WINDOW"),    const_cast<char*>("_NET_WM_PING"),
                    const_cast<char*>("WM_CHANGE_STATE"),     const_cast<char*>("WM_STATE"),
                    const_cast<char*>("_NET_WM_WINDOW_TYPE"), const_cast<char*>("_NET_WM_STATE"),
                    const_cast<char*>("_NET_WM_STATE_HIDDEN") };
    constexpr auto count = static_cast<int>(sizeof(names) / sizeof(names[0]));
    Atom atoms[count] {};
    XInternAtoms(display, names, count, False, atoms);
    XSync(display, False);
    return display;
}

struct LoopState
{
    Display* atomDisplay = nullptr;
    std::mutex mutex;
    int instances = 0;
    int entryCount = 0;
    bool running = false;
    bool hostDriven = false;
    std::unique_ptr<DedicatedMessageThread> dedicatedThread;
    std::set<std::string> threadsBeforeStart;
};

LoopState& state()
{
    static LoopState s;
    return s;
}

// The ids of the threads whose name begins with "JUCE".
std::set<std::string> juceThreads()
{
    std::set<std::string> ids;
    if (auto* dir = ::opendir("/proc/self/task"))
    {
        while (const auto* entry = ::readdir(dir))
        {
            if (entry->d_name[0] == '.')
                continue;
            const auto path = std::string("/proc/self/task/") + entry->d_name + "/comm";
            if (auto* file = std::fopen(path.c_str(), "r"))
            {
                char name[32] {};
                if (std::fgets(name, sizeof(name), file) != nullptr && std::strncmp(name, "JUCE", 4) == 0)
                    ids.insert(entry->d_name);
                std::fclose(file);
            }
        }
        ::closedir(dir);
    }
    return ids;
}

// JUCE's own threads (its timer thread) are detached: stopping them returns while they still run
// their last instructions in this library. The host may unload it right after deinit, so wait,
// bounded, until those that started with us are gone (a JUCE-based host has its own).
void waitForJuceThreadsToEnd(const std::set<std::string>& hostThreads)
{
    const auto startedByUs = [&hostThreads] {
        for (const auto& id : juceThreads())
            if (hostThreads.count(id) == 0)
                return true;
        return false;
    };
    for (int i = 0; i < 200 && startedByUs(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void shutDownIfUnused(LoopState& s)
{
    if (! s.running || s.instances > 0 || s.entryCount > 0)
        return;

    if (s.hostDriven)
        juce::shutdownJuce_GUI();
    else
        s.dedicatedThread.reset();

    waitForJuceThreadsToEnd(s.threadsBeforeStart);
    if (s.atomDisplay != nullptr)
        XCloseDisplay(std::exchange(s.atomDisplay, nullptr));
    s.running = false;
}

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
}

void MessageLoop::acquire(bool hostDriven)
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.instances;
    if (s.running)
        return;

    s.hostDriven = hostDriven;
    s.threadsBeforeStart = juceThreads();
    s.atomDisplay = internWindowManagerAtoms();
    if (hostDriven)
    {
        juce::initialiseJuce_GUI();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }
    else
    {
        s.dedicatedThread = std::make_unique<DedicatedMessageThread>();
    }
    s.running = true;
}

void MessageLoop::release()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.instances > 0)
        --s.instances;
    shutDownIfUnused(s);
}

void MessageLoop::entryInitialised()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.entryCount;
}

void MessageLoop::entryDeinitialised()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.entryCount > 0)
        --s.entryCount;
    shutDownIfUnused(s);
}

bool MessageLoop::isEntryInitialised()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.entryCount > 0;
}

void MessageLoop::dispatchPending()
{
    if (! isMessageThread())
        return;

    // Bounded, so a flood of messages cannot hold the host's main thread for good.
    for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

void MessageLoop::dispatchFd(int fd)
{
    if (isMessageThread())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}
}
