// libFuzzer entry point of the optimizer's checks (fuzz/track_optimize_check.cpp).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vk::fuzz::CheckTrackOptimize({data, size});
    return 0;
}
