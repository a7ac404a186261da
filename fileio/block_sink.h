// Where a stream of bytes goes block by block: the writer hands over each
// block it has filled, in order, and is given the next one to fill. A save
// streams its file this way, so that the whole file never sits in memory.
#pragma once

#include <cstdint>
#include <span>

namespace vk {

class BlockSink {
public:
    virtual ~BlockSink() = default;
    // Takes the bytes written into the block handed out last (none on the
    // first call) and returns the next block: never smaller than the first.
    virtual std::span<std::uint8_t> next(std::span<const std::uint8_t> filled) = 0;
    // Takes the bytes written into the last block; no block follows.
    virtual void last(std::span<const std::uint8_t> filled) = 0;
};

}  // namespace vk
