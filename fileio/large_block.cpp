// Huge-page-friendly blocks: the mapping is the platform's (mapped_block.h),
// every other block comes from operator new.
#include "fileio/large_block.h"

#include <cstring>
#include <utility>

#include "fileio/mapped_block.h"

namespace vk {

// Chooses a block's source by its size alone, and chooses again when the block is freed, so both
// calls need the same byte count. LargeBuffer keeps that count in capacity_, while size_ may be
// smaller. Moving a buffer hands over both with the pointer and leaves the source empty.
void* AllocateLargeBlock(std::size_t bytes) {
    if (IsMappedBlock(bytes)) return MapBlock(bytes);
    return ::operator new(bytes);
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (IsMappedBlock(bytes)) {
        UnmapBlock(block, bytes);
        return;
    }
    ::operator delete(block);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    // Without this test a self-move would free the block and keep pointing at it.
    if (this != &other) {
        FreeLargeBlock(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void LargeBuffer::resize(std::size_t n) {
    if (n > capacity_) {
        // Allocated before any member changes, so a throw here loses nothing.
        auto* grown = static_cast<std::uint8_t*>(AllocateLargeBlock(n));
        // An empty buffer may have a null data_, which memcpy must not get even for zero bytes.
        if (size_ != 0) std::memcpy(grown, data_, size_);
        // Freed by capacity_, not size_: a 3 MiB block shrunk to 100 bytes must still be returned
        // as 3 MiB.
        FreeLargeBlock(data_, capacity_);
        data_ = grown;
        capacity_ = n;
    }
    size_ = n;
}

}  // namespace vk
