#include "core/bindings/audio/AudioDeviceStatus.h"
#include "core/bindings/filesystem/DocumentReader.h"
#include "platform/standalone/StandaloneWindow.h"

#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace
{
// The handler may only write to a pipe; the message loop watches its other end.
std::atomic<int> terminationPipeWrite { -1 };

void requestTermination(int)
{
    const int fd = terminationPipeWrite.load();
    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
}
}

// The standalone program: JUCE's standalone application with our window, and a quit on SIGTERM
// that saves the state like the window's close button does.
class StandaloneApp : public juce::JUCEApplication, private juce::ChangeListener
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
        appProperties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free descriptor");
        watchTermination();

        mainWindow = std::make_unique<StandaloneWindow>(getApplicationName(), appProperties.getUserSettings());
        mainWindow->setVisible(true);
        logAudioDevice();
        mainWindow->getDeviceManager().addChangeListener(this);
        changeListenerCallback(nullptr);
    }

    void shutdown() override
    {
        mainWindow->getDeviceManager().removeChangeListener(this);
        unwatchTermination();
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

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
    // SIGTERM wakes the message loop through the pipe, so nothing polls for it.
    void watchTermination()
    {
        if (::pipe2(terminationPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        juce::LinuxEventLoop::registerFdCallback(terminationPipe[0], [this](int fd) {
            char bytes[16];
            while (::read(fd, bytes, sizeof(bytes)) > 0)
            {
            }
            systemRequestedQuit();
        });
        terminationPipeWrite.store(terminationPipe[1]);
        std::signal(SIGTERM, requestTermination);
    }

    void unwatchTermination()
    {
        if (terminationPipe[0] < 0)
            return;
        std::signal(SIGTERM, SIG_DFL);
        terminationPipeWrite.store(-1);
        juce::LinuxEventLoop::unregisterFdCallback(terminationPipe[0]);
        for (auto& fd : terminationPipe)
            ::close(std::exchange(fd, -1));
    }

    // The window says when no device runs the blocks.
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        auto* device = mainWindow->getDeviceManager().getCurrentAudioDevice();
        core::bindings::audio::AudioDeviceStatus::shared().setOpen(device != nullptr && device->isOpen());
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

    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneWindow> mainWindow;
    std::array<int, 2> terminationPipe { -1, -1 };
};

JUCE_CREATE_APPLICATION_DEFINE(StandaloneApp)
