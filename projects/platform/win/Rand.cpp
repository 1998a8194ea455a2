#include "platform/win/Rand.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint32_t> g_state{1};

constexpr uint32_t step(uint32_t x) { return x * 214013u + 2531011u; }
} // namespace

int bn_rand()
{
    // A compare-and-swap loop so two threads never draw the same value from one state.
    uint32_t old = g_state.load(std::memory_order_relaxed);
    uint32_t next = step(old);
    while (!g_state.compare_exchange_weak(old, next, std::memory_order_relaxed))
        next = step(old);
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

void bn_srand(unsigned seed)
{
    g_state.store(static_cast<uint32_t>(seed), std::memory_order_relaxed);
}
