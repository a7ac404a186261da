// The generator's own random source. A fixed algorithm (splitmix64) with our
// own range reduction, so a seed gives the same track with every standard
// library, unlike the std:: distributions.
#pragma once

#include <cstdint>

namespace vk {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }

    // A value in [0, n) for n > 0; the modulo bias is far below anything a
    // synthetic track could show.
    std::int32_t below(std::int32_t n) { return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(n)); }

    // A value in [lo, hi].
    std::int32_t between(std::int32_t lo, std::int32_t hi) { return lo + below(hi - lo + 1); }

    // True with a chance of `percent` in 100.
    bool chance(std::int32_t percent) { return below(100) < percent; }

    // A new generator for one part of the track, so that changing how one part
    // draws its numbers leaves the others as they were.
    SplitMix64 fork(std::uint64_t salt) { return SplitMix64(next() ^ salt); }

private:
    std::uint64_t state_;
};

}  // namespace vk
