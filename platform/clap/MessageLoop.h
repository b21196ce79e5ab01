#pragma once

namespace zeltvesk::clap
{
// JUCE's message loop inside a host, shared by every instance the library creates.
//
// When the host drives the loop (timer or fd support), JUCE's message thread is the host's main
// thread; otherwise a dedicated thread runs the loop and the host's main-thread calls reach JUCE
// under a MessageManagerLock. JUCE starts with the first instance and is shut down once no
// instance is left and the entry has been deinitialised, so nothing of it outlives deinit.
class MessageLoop
{
public:
    // Main thread, from an instance's init. The first caller decides how the loop runs.
    static void acquire(bool hostDriven);
    // Main thread, from an instance's destroy (only after acquire).
    static void release();

    // From the entry's init and deinit, which may each be called more than once.
    static void entryInitialised();
    static void entryDeinitialised();
    static bool isEntryInitialised();

    // Host-driven only: serve everything JUCE has pending (timer tick) or one ready descriptor.
    static void dispatchPending();
    static void dispatchFd(int fd);
};
}
