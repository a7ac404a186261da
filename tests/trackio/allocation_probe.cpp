// Replaces the global operator new of the test program: every request passes
// through to malloc, and its size is noted while a probe is alive.
#include "tests/trackio/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> refusedAbove{static_cast<std::size_t>(-1)};

void* Allocate(std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        std::size_t seen = largestRequest.load(std::memory_order_relaxed);
        while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
        }
        if (size > refusedAbove.load(std::memory_order_relaxed)) throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace vk::test {

AllocationProbe::AllocationProbe(std::size_t refuseAbove) {
    largestRequest = 0;
    refusedAbove = refuseAbove;
    watching = true;
}

AllocationProbe::~AllocationProbe() {
    watching = false;
    refusedAbove = static_cast<std::size_t>(-1);
}

std::size_t AllocationProbe::largest() const { return largestRequest.load(); }

}  // namespace vk::test
