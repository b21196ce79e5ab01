#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zeltvesk::test
{
// A fresh folder under the test process's temporary root, removed again on destruction.
class ScopedTempFolder
{
public:
    ScopedTempFolder();
    ~ScopedTempFolder();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
};

// The folder that HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and ZELTVESK_DATA_ROOT point into for
// this test process; created by the test main before any test runs.
juce::File getProcessTempRoot();

// Points ZELTVESK_DATA_ROOT at a fresh, empty folder for the current test and lets DataFolders
// settle its root there.
juce::File useFreshDataRoot();

// Runs work in a forked child and tells whether it ended normally within the time limit; a
// child that hangs is killed. For readers that could loop for ever or crash on their input.
bool finishesWithin(int milliseconds, const std::function<void()>& work);

// Runs the JUCE message loop for the given time, so posted messages and timers are served.
void pumpMessages(int milliseconds);
}
