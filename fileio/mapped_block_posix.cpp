// Blocks mapped with mmap and advised for huge pages with madvise, on Linux.
// Elsewhere, and under AddressSanitizer (whose checks then cover the lists
// too), every block comes from operator new.
#include "fileio/mapped_block.h"

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VK_LARGE_BLOCKS_MAPPED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VK_LARGE_BLOCKS_MAPPED 0
#endif
#endif
#if !defined(VK_LARGE_BLOCKS_MAPPED) && defined(__linux__)
#define VK_LARGE_BLOCKS_MAPPED 1
#endif
#if !defined(VK_LARGE_BLOCKS_MAPPED)
#define VK_LARGE_BLOCKS_MAPPED 0
#endif

#if VK_LARGE_BLOCKS_MAPPED
#include <sys/mman.h>

#include <cstdint>

#include "fileio/large_block.h"
#endif

namespace vk {

#if VK_LARGE_BLOCKS_MAPPED

namespace {

// A mapped block takes whole huge pages.
std::size_t MappedLength(std::size_t bytes) { return (bytes + kHugePageSize - 1) & ~(kHugePageSize - 1); }

}  // namespace

bool IsMappedBlock(std::size_t bytes) { return bytes >= kLargeBlockSize; }

// Maps one huge page more than needed and gives back the unaligned ends, so
// that the block starts on a huge-page boundary; the advice then lets the
// first touch of each 2 MiB fault in a huge page. Without huge pages the
// advice fails and the block works with ordinary ones.
void* MapBlock(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageSize) throw std::bad_alloc();
    const std::size_t length = MappedLength(bytes);
    void* raw = ::mmap(nullptr, length + kHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePageSize - 1) & ~(std::uintptr_t{kHugePageSize} - 1);
    const std::size_t head = aligned - start;
    const std::size_t tail = kHugePageSize - head;
    char* const block = static_cast<char*>(raw) + head;  // the mapping's own pointer, moved to the boundary
    if (head != 0) ::munmap(raw, head);
    if (tail != 0) ::munmap(block + length, tail);
    ::madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void UnmapBlock(void* block, std::size_t bytes) noexcept { ::munmap(block, MappedLength(bytes)); }

#else

bool IsMappedBlock(std::size_t /*bytes*/) { return false; }
void* MapBlock(std::size_t /*bytes*/) { return nullptr; }
void UnmapBlock(void* /*block*/, std::size_t /*bytes*/) noexcept {}

#endif

}  // namespace vk
