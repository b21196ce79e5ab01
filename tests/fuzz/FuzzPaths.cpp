#include "core/bindings/filesystem/FileNameInputFilter.h"
#include "core/bindings/filesystem/FolderListing.h"
#include "core/bindings/filesystem/LibraryPath.h"
#include "core/bindings/filesystem/OutsideText.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "library/ColorScheme.h"
#include "library/DataFolders.h"
#include "library/LibraryFiles.h"
#include "tests/fuzz/FuzzSupport.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = core::bindings::filesystem;

// File and folder names as a user, a copied library or another system may leave them, and the
// paths a preset list, a state blob or a rename may name. The first line is a relative path and
// a typed name; every further line makes one entry, its first byte choosing the kind (file,
// folder, symbolic link to what follows a tab) and the library folder, the rest its raw name
// ('/' makes the parents). Then every folder scan runs, and the name rules must hold.
namespace
{
void check(bool condition)
{
    if (! condition)
        std::abort();
}

std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) == nullptr ? std::string() : std::string(buffer);
}

void makeParents(const std::string& path)
{
    for (auto slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
}

void makeEntry(const std::string& folder, const std::string& line)
{
    const auto kind = (unsigned char) line[0];
    auto name = line.substr(1);
    std::string target = "..";
    if (const auto tab = name.find('\t'); tab != std::string::npos)
    {
        target = name.substr(tab + 1);
        name.resize(tab);
    }
    if (name.empty() || name.size() > 600)
        return;

    const auto path = folder + "/" + name;
    makeParents(path);
    switch (kind % 3)
    {
        case 0:
            if (const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644); fd >= 0)
                ::close(fd);
            break;
        case 1:
            ::mkdir(path.c_str(), 0755);
            break;
        default:
            (void) ::symlink(target.c_str(), path.c_str());
            break;
    }
}

bool holdsForbidden(const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return true;
    return name.containsAnyOf("<>:\"|?*/\\") || name.startsWithChar('~');
}

void checkNameRules(const juce::String& typed)
{
    const auto clean = fs::FileNameInputFilter::sanitise(typed);
    check(! holdsForbidden(clean));
    check(fs::FileNameInputFilter::sanitise(clean) == clean);
    check(clean.isEmpty() || clean == "." || clean == ".." || fs::isPlainName(clean));
    fs::FileNameInputFilter::isReservedName(typed);

    // Kept to the end of the process, as the processor is.
    static auto* editor = [] {
        auto* made = new juce::TextEditor();
        made->setInputFilter(new fs::FileNameInputFilter(), true);
        return made;
    }();
    editor->setText("Name", false);
    editor->setHighlightedRegion({ 0, typed.length() % 5 });
    editor->insertTextAtCaret(typed);
    check(! holdsForbidden(editor->getText()));
}

void checkResolved(const juce::File& root, const juce::String& relativePath)
{
    const auto resolved = fs::resolveLibraryPath(root, relativePath);
    if (resolved == juce::File())
        return;
    check(resolved.isAChildOf(root));
    // A link to the folder itself stays inside it.
    const auto real = realPath(resolved.getFullPathName().toStdString());
    const auto rootReal = realPath(root.getFullPathName().toStdString());
    if (! real.empty())
        check(real == rootReal || real.rfind(rootReal + "/", 0) == 0);
}

void checkListed(const juce::Array<juce::File>& files, const juce::File& folder, bool xml)
{
    for (const auto& file : files)
    {
        check(file.getParentDirectory() == folder);
        check(! xml || file.getFileName().endsWithIgnoreCase(".xml"));
        checkResolved(folder, file.getFileName());
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& processor = static_cast<CorvaneZeltVeskProcessor&>(zeltvesk::fuzz::processor());
    const auto& folders = DataFolders::getInstance();
    // The scans then spend their time on the input's entries, not on the installed content.
    static const bool factoryRemoved = [&] {
        for (const auto& folder : { folders.getFactoryPresetsFolder(), folders.getFactoryMappingsFolder(),
                                    folders.getRoot().getChildFile("Themes/Factory") })
            zeltvesk::fuzz::removeTree(folder);
        return true;
    }();
    juce::ignoreUnused(factoryRemoved);
    const juce::File roots[] = { folders.getUserPresetsFolder(), folders.getUserMappingsFolder(),
                                 folders.getRoot().getChildFile("Themes/User") };
    for (const auto& root : roots)
    {
        zeltvesk::fuzz::removeTree(root);
        root.createDirectory();
    }

    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto firstLine = input.substr(0, input.find('\n'));
    int made = 0;
    for (auto start = firstLine.size() + 1; start < input.size() && made < 32; ++made)
    {
        auto end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        if (end > start)
            makeEntry(roots[(unsigned char) input[start] / 3 % 3].getFullPathName().toStdString(),
                      input.substr(start, end - start));
        start = end + 1;
    }

    // Typed names and stored paths reach these rules only as valid text.
    const bool validPath = fs::isValidUtf8(firstLine.data(), firstLine.size());
    const auto path = validPath ? juce::String::fromUTF8(firstLine.data(), (int) firstLine.size()) : juce::String();
    if (validPath)
        checkNameRules(path);
    for (const auto& root : roots)
    {
        if (validPath)
            checkResolved(root, path);
        checkListed(LibraryFiles::listXmlFiles(root, {}), root, true);
        for (const auto& folder : LibraryFiles::listSubFolders(root, {}))
        {
            checkListed(LibraryFiles::listXmlFiles(root, folder.getFileName()), folder, true);
            checkListed(LibraryFiles::listSubFolders(root, folder.getFileName()), folder, false);
        }
        for (const auto& name : fs::listEntryNames(root))
            check(fs::childOf(root, name).getParentDirectory() == root);
    }

    processor.presetManager->rescanPresets();
    processor.midiMappingManager->rescanMappings();
    std::vector<ThemeEntry> themes;
    ColorScheme::scanThemes(themes);
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    using namespace std::string_literals;
    return {
        "Rock/Basic.xml\n\x00"
        "Basic.xml\n\x01Rock\n\x00Rock/Beat.XML\n\x02Out\t../../..\n\x03~home.xml\n"
        "\x03Kit.xml\n\x06"
        "Dark.xml\n\x05Loop\t.\n\x08Up\t../../Presets/User\n"s,
        "../x.xml\n\x00"
        "caf\xc3\xa9.xml\n\x00\xff\xfe.xml\n\x01\xe2\x80\xae/a.xml\n\x02root\t/\n"s,
        "~/a\\b:c*?.xml\n\x01 CON .xml\n\x01..\n\x01.\n\x00"
        "a/../b.xml\n"s,
    };
}
