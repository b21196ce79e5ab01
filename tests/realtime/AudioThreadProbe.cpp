/*
 * Replaces the malloc family, the global new and delete operators and the pthread mutex locks with
 * versions that count a call and forward it. A call counts only while its own thread has a
 * ScopedAudioThreadProbe alive; the totals are shared by all threads. A test therefore resets the
 * counts, opens a probe around the code in question and reads the totals afterwards. The operators
 * forward straight to glibc, so one new is counted as an allocation and not as a malloc too.
 */
#include "tests/realtime/AudioThreadProbe.h"

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

namespace
{
// One flag per thread keeps the work of other threads out of the totals. It needs no constructor
// call, so malloc can read it even during early start-up.
thread_local bool probing = false;
std::atomic<long> allocations { 0 }, deallocations { 0 }, mallocs { 0 }, frees { 0 }, mutexLocks { 0 };

void count(std::atomic<long>& counter)
{
    // Relaxed order is enough, as the counters are plain totals and guard no other data.
    if (probing)
        counter.fetch_add(1, std::memory_order_relaxed);
}
}

namespace zeltvesk::test
{
ScopedAudioThreadProbe::ScopedAudioThreadProbe() { probing = true; }
// The flag is a switch and not a depth, so probes must not be nested: the inner one's end would
// stop the outer one's counting.
ScopedAudioThreadProbe::~ScopedAudioThreadProbe() { probing = false; }

ProbeCounts getProbeCounts()
{
    // The five loads are separate, so the set is consistent only when no probed thread is running.
    return { allocations.load(), deallocations.load(), mallocs.load(), frees.load(), mutexLocks.load() };
}

void resetProbeCounts()
{
    for (auto* counter : { &allocations, &deallocations, &mallocs, &frees, &mutexLocks })
        counter->store(0);
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
bool isProbeInstalled() { return false; }
#else
bool isProbeInstalled() { return true; }
#endif
}

#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)

// glibc's own entry points, so the replacements below can forward without recursion.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

extern "C" void* malloc(std::size_t size)
{
    count(mallocs);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t n, std::size_t size)
{
    count(mallocs);
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, std::size_t size)
{
    // A realloc counts as one malloc, even when it moves the block and releases the old one.
    count(mallocs);
    return __libc_realloc(p, size);
}

extern "C" void free(void* p)
{
    // Freeing null does nothing, so it is not counted.
    if (p != nullptr)
        count(frees);
    __libc_free(p);
}

namespace
{
void* allocate(std::size_t size)
{
    count(allocations);
    // A new of zero bytes must still give a valid pointer, but malloc(0) may return null, which
    // the callers would take for failure.
    return __libc_malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    count(allocations);
    void* p = nullptr;
    // posix_memalign reports failure by its return code, so that is turned into the null the
    // callers test for. Its memory may be released by the ordinary free, which lets release serve
    // aligned blocks too.
    return ::posix_memalign(&p, (std::size_t) alignment, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void release(void* p)
{
    if (p != nullptr)
        count(deallocations);
    __libc_free(p);
}
}

void* operator new(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    if (void* p = allocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}

// The nothrow forms hand a null on to the caller, where the forms above throw bad_alloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, a);
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size and alignment arguments can be ignored, because glibc finds the block's extent from the
// pointer.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace
{
template <typename Function>
Function realFunction(std::atomic<Function>& slot, const char* name)
{
    auto f = slot.load(std::memory_order_acquire);
    if (f == nullptr)
    {
        // RTLD_NEXT skips this binary's own replacement and finds the library's function. Two
        // threads may both get here at first use, but they store the same address.
        f = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
        slot.store(f, std::memory_order_release);
    }
    return f;
}

using MutexFunction = int (*)(pthread_mutex_t*);
std::atomic<MutexFunction> realLock { nullptr }, realTryLock { nullptr };
}

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    count(mutexLocks);
    return realFunction(realLock, "pthread_mutex_lock")(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    // Counted before the attempt, so a trylock that fails counts as well.
    count(mutexLocks);
    return realFunction(realTryLock, "pthread_mutex_trylock")(mutex);
}

#endif
