// Standalone driver for builds without libFuzzer: runs a target on its seeds and on a fixed
// number of mutations of them, each under a time limit, so a crash, a sanitizer finding or a
// hang ends the process with an error.
// Usage: <target> [runs [seed]]   or   <target> file...   (runs those inputs only)
#include "tests/fuzz/FuzzSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace
{
// Pieces that have tripped parsers before: markup, nesting, odd UTF-8, long numbers.
const char* const tokens[] = {
    "<?p?>",   "<!--",
    "-->",     "<![CDATA[",
    "]]>",     "<!DOCTYPE r>",
    "<a>",     "</a>",
    "<a/>",    "&#xD800;",
    "&#0;",    "&amp;",
    "\"",      "'",
    "[",       "]",
    "{",       "}",
    "{\"a\":", ",",
    ":",       "\\u",
    "\\ud800", "\xf4",
    "\xe0",    "\xc3\xa9",
    "\xff",    "12345678901234567890123456789",
    "1e99999", "-",
    ".",       "0x",
    "\0",
};

std::string mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& random)
{
    const auto below = [&](size_t n) { return n == 0 ? (size_t) 0 : (size_t) (random() % n); };
    const int steps = 1 + (int) below(4);
    for (int s = 0; s < steps; ++s)
    {
        const auto at = below(input.size() + 1);
        switch (below(7))
        {
            case 0:
                if (! input.empty())
                    input[below(input.size())] ^= (char) (1u << below(8));
                break;
            case 1:
                input.insert(at, 1, (char) below(256));
                break;
            case 2:
                input.erase(at, below(16));
                break;
            case 3:
                input.insert(at, tokens[below(std::size(tokens))]);
                break;
            case 4:
            {
                // Repeats a piece many times: deep nesting and long runs.
                const auto piece = input.substr(at, 1 + below(8));
                std::string repeated;
                for (size_t n = 1 + below(3000); n > 0; --n)
                    repeated += piece;
                input.insert(at, repeated);
                break;
            }
            case 5:
            {
                const auto& other = seeds[below(seeds.size())];
                const auto from = below(other.size());
                input.insert(at, other.substr(from, below(other.size() - from + 1)));
                break;
            }
            default:
                input.resize(at);
                break;
        }
    }
    return input;
}

const std::string* current = nullptr;

void run(const std::string& input)
{
    current = &input;
    ::alarm(20);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ::alarm(0);
}
}

int main(int argc, char** argv)
{
    if (argc > 1 && (argv[1][0] < '0' || argv[1][0] > '9'))
    {
        for (int i = 1; i < argc; ++i)
        {
            juce::MemoryBlock bytes;
            juce::File::getCurrentWorkingDirectory().getChildFile(argv[i]).loadFileAsData(bytes);
            run(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
        }
        return 0;
    }

    const long runs = argc > 1 ? std::atol(argv[1]) : 2000;
    const unsigned seed = argc > 2 ? (unsigned) std::atol(argv[2]) : 1u;
    std::signal(SIGALRM, [](int) {
        static const char message[] = "fuzz: an input took longer than 20 s; it is in fuzz-hang.bin\n";
        (void) ! ::write(2, message, sizeof(message) - 1);
        const int fd = ::open("fuzz-hang.bin", O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd >= 0 && current != nullptr)
            (void) ! ::write(fd, current->data(), current->size());
        ::_exit(3);
    });

    const auto seeds = fuzzSeeds();
    for (const auto& input : seeds)
        run(input);

    std::mt19937 random(seed);
    for (long i = 0; i < runs; ++i)
        run(mutate(seeds[random() % seeds.size()], seeds, random));

    std::printf("fuzz: %ld inputs, no finding\n", runs + (long) seeds.size());
    return 0;
}
