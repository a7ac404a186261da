// Watches the sizes that operator new is asked for while a probe is alive, so
// a test can show that a hostile count was refused before anything was
// allocated for it.
#pragma once

#include <cstddef>

namespace vk::test {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // The largest single request seen since the probe was made.
    [[nodiscard]] std::size_t largest() const;
};

}  // namespace vk::test
