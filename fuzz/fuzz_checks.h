// What the fuzz targets hold every input to, callable from a fuzzer's entry
// point and from the tests that replay saved inputs. A check that does not
// hold aborts with what went wrong, so that the fuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace vk::fuzz {

// Any bytes either fail to load with a reason or load; what loads saves, and
// the saved image loads again and saves to the same bytes. The same bytes
// streamed in blocks, as a file is loaded, give the same result.
void CheckTrackLoad(std::span<const std::uint8_t> bytes);

// What loads and saves is optimized, one run and then until a run removes
// nothing; after each run the shape is kept per tubeType, every tube end is
// one that the track had, nothing but the tubes changed, and the result
// saves, loads again and saves to the same bytes.
void CheckTrackOptimize(std::span<const std::uint8_t> bytes);

[[noreturn]] inline void Fail(const char* check, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", check, what.c_str());
    std::abort();
}

}  // namespace vk::fuzz
