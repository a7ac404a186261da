// The platform's part of large_block.cpp: whether a block of a given size is
// mapped on its own in huge pages, and the mapping itself. One file per
// platform (mapped_block_posix.cpp, mapped_block_windows.cpp).
#pragma once

#include <cstddef>

namespace vk {

// Whether a block of `bytes` is mapped rather than taken from operator new.
bool IsMappedBlock(std::size_t bytes);

// A mapped block of `bytes`, aligned to a huge page. Throws std::bad_alloc
// when the system gives no memory. Called only when IsMappedBlock(bytes).
void* MapBlock(std::size_t bytes);

// Returns a mapped block; `bytes` is the size it was mapped with.
void UnmapBlock(void* block, std::size_t bytes) noexcept;

}  // namespace vk
