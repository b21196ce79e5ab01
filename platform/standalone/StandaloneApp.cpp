/*
 * Runs the standalone program around one window. The constructor prepares the settings storage,
 * initialise() opens the window with those settings, and shutdown() destroys the window before it
 * writes them. SIGTERM only sets an atomic flag; a timer on the message thread picks it up and
 * calls systemRequestedQuit(), which saves the plug-in's state and asks again later while modal
 * components are still open.
 */
#include "core/bindings/filesystem/DocumentReader.h"
#include "platform/standalone/StandaloneWindow.h"

#include <atomic>
#include <csignal>

namespace
{
// At namespace scope because a C signal handler receives no object to work on.
std::atomic<bool> terminationRequested { false };

// Only stores a flag: a signal can interrupt code that holds a lock or is allocating, so saving
// the state from here could deadlock.
void requestTermination(int) { terminationRequested.store(true); }
}

// The standalone program: JUCE's standalone application with our window, and a quit on SIGTERM
// that saves the state like the window's close button does.
class StandaloneApp : public juce::JUCEApplication, private juce::Timer
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        // JUCE parses the file with its own parser, which must only see what passed ours.
        core::bindings::filesystem::checkSettingsFile(options.getDefaultFile());
        // Only stores the options. The file is opened at getUserSettings() in initialise(), after
        // the check above.
        appProperties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
        std::signal(SIGTERM, requestTermination);
        // A SIGTERM is noticed at the next tick, about 100 ms later at most when the message
        // thread is free.
        startTimer(100);

        mainWindow = std::make_unique<StandaloneWindow>(getApplicationName(), appProperties.getUserSettings());
        mainWindow->setVisible(true);
        logAudioDevice();
    }

    void shutdown() override
    {
        stopTimer();
        // Goes before the save, so settings the window changes while closing still reach the file.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // Null before initialise() and after shutdown(), when there is no state to save.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // True when something modal was open. Cancelling finishes asynchronously, so the quit is
        // tried again after 100 ms, and the state is saved again on that pass.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    void timerCallback() override
    {
        // Reads and clears in one step, so several signals between two ticks make one quit
        // request.
        if (terminationRequested.exchange(false))
            systemRequestedQuit();
    }

    // The audio device is the clock of the blocks: without one nothing is generated or sent.
    void logAudioDevice()
    {
        auto& devices = mainWindow->getDeviceManager();
        if (auto* device = devices.getCurrentAudioDevice())
            juce::Logger::writeToLog("Audio device: " + device->getName() + " (" + device->getTypeName() + ", "
                                     + juce::String(device->getCurrentSampleRate()) + " Hz)");
        else
            juce::Logger::writeToLog("No audio device is open: no MIDI is generated until one is chosen in the "
                                     "audio settings (or a JACK server runs, e.g. jackd -d dummy)");
    }

    // Declared before the window, hence destroyed after it: the window holds a pointer to the
    // settings owned here.
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneWindow> mainWindow;
};

JUCE_CREATE_APPLICATION_DEFINE(StandaloneApp)
