// Watches the sizes that operator new is asked for while a probe is alive, so
// a test can show that a hostile count was refused before anything was
// allocated for it; it can also refuse large requests.
#pragma once

#include <cstddef>

namespace vk::test {

class AllocationProbe {
public:
    // While the probe lives, requests above `refuseAbove` bytes throw
    // std::bad_alloc, as they would on a machine without that memory.
    explicit AllocationProbe(std::size_t refuseAbove = static_cast<std::size_t>(-1));
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // The largest single request seen since the probe was made.
    [[nodiscard]] std::size_t largest() const;
};

}  // namespace vk::test
