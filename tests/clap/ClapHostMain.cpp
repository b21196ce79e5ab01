/*
 * Runs the tests with home and data folders redirected into a fresh temporary directory, and
 * removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The plug-in writes its data folders on creation: every run gets its own temporary home.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/zeltvesk-clap-XXXXXX";
    // mkdtemp replaces the six X in place, so from here on the string holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr)
        return 2;

    const std::filesystem::path root(pattern);
    const auto home = root / "home";
    std::filesystem::create_directories(home / ".local/share");
    std::filesystem::create_directories(home / ".config");
    // These folders and the variables must be in place before the tests run, because the plug-in
    // may look them up as soon as it is loaded.
    std::filesystem::create_directories(root / "data-root");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("ZELTVESK_DATA_ROOT", (root / "data-root").c_str(), 1);

    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot hide the test
    // result.
    std::filesystem::remove_all(root, ignored);
    return result;
}
