#include "core/bindings/update/WebPageLauncher.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace core::bindings::update
{
namespace
{
WebPageLauncher::Opener& replacementOpener()
{
    static WebPageLauncher::Opener opener;
    return opener;
}

bool launchXdgOpen(const juce::String& address)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::string program("xdg-open"), argument(address.toStdString());
    char* argv[] = { program.data(), argument.data(), nullptr };
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return false;

    // The launcher may live as long as the browser it starts; one thread per launch waits for
    // it, so none lingers as a zombie.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
}

bool WebPageLauncher::isAcceptableAddress(const juce::String& address)
{
    juce::String rest;
    if (address.startsWithIgnoreCase("https://"))
        rest = address.substring(8);
    else if (address.startsWithIgnoreCase("http://"))
        rest = address.substring(7);
    else
        return false;

    if (rest.isEmpty() || rest[0] == '/')
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c <= 0x20 || c >= 0x7f)
            return false;
        if (juce::String("\"'`<>\\^{}|").containsChar(c))
            return false;
    }
    return true;
}

bool WebPageLauncher::open(const juce::String& address)
{
    if (! isAcceptableAddress(address))
        return false;

    if (auto& opener = replacementOpener())
        return opener(address);

    return launchXdgOpen(address);
}

void WebPageLauncher::setOpener(Opener replacement) { replacementOpener() = std::move(replacement); }
}
