#pragma once

namespace zeltvesk::test
{
struct ProbeCounts
{
    long allocations = 0;   // operator new, all forms
    long deallocations = 0; // operator delete, all forms
    long mallocs = 0;       // malloc, calloc, realloc (JUCE's heap blocks use them directly)
    long frees = 0;
    long mutexLocks = 0; // pthread_mutex_lock and pthread_mutex_trylock
};

// Counts the heap calls and mutex locks of the calling thread while it lives.
class ScopedAudioThreadProbe
{
public:
    ScopedAudioThreadProbe();
    ~ScopedAudioThreadProbe();
};

ProbeCounts getProbeCounts();
void resetProbeCounts();

// False where a sanitizer owns the heap and the locks, so this binary does not replace them.
bool isProbeInstalled();
}
