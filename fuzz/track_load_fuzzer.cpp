// libFuzzer entry point of the loader's checks (fuzz/track_load_check.cpp).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vk::fuzz::CheckTrackLoad({data, size});
    return 0;
}
