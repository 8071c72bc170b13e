#include "bench/support/HeapPeak.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void Track(void* p)
{
    if (!p)
        return;
    const size_t now = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    Track(p);
    return p;
}

void operator delete(void* p) noexcept
{
    if (p)
        g_live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

namespace bench {

HeapPeak::HeapPeak()
    : m_before(g_live.load())
{
    g_peak = m_before;
}

size_t HeapPeak::Rise() const
{
    return g_peak.load() - m_before;
}

}  // namespace bench
