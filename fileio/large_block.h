// Memory for the few big blocks of a load, an optimizer run and a save: the
// ring of blocks that a load reads into, the long lists of the document and
// the blocks that a save writes from.
//
// For such blocks the work done in them is cheap; what costs is the first
// touch of every fresh page, one page fault per 4 KiB (on a virtual machine a
// fault takes several microseconds: ~3 ms per MB). A block of at least
// kLargeBlockSize bytes is therefore mapped on its own, in whole huge pages
// aligned to their size and advised for them, so that it faults once per
// 2 MiB. Smaller blocks come from operator new as usual, and so does every
// block on a system without those calls (and under AddressSanitizer, whose
// checks then cover the lists too). The platform calls live in
// mapped_block_posix.cpp and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

namespace vk {

// The size of a huge page, in which mapped blocks are counted.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Blocks from half a huge page on are mapped: a mapped block never takes more
// than twice its size, and a list of a megabyte already saves 250 faults.
inline constexpr std::size_t kLargeBlockSize = kHugePageSize / 2;

// `bytes` of uninitialised memory, aligned for any type that operator new
// aligns for. Throws std::bad_alloc when there is not that much memory.
void* AllocateLargeBlock(std::size_t bytes);

// Returns a block; `bytes` must be the size it was allocated with.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// A standard allocator over AllocateLargeBlock, for lists that may grow long.
// Stateless: every instance can free what any other allocated.
template <class T>
class LargeBlockAllocator {
public:
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks are aligned as operator new aligns");
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>& /*other*/) noexcept {
    }  // NOLINT: converts implicitly, as allocators must

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const LargeBlockAllocator& /*a*/, const LargeBlockAllocator<U>& /*b*/) noexcept {
        return true;
    }
};

// A byte buffer for the blocks of a streamed load or save (and for a whole
// file image built in memory). Unlike a std::vector<std::uint8_t> it never
// clears the bytes it adds, since a read or a build overwrites every one of
// them, and it can be sized again and again without giving back its memory.
class LargeBuffer {
public:
    LargeBuffer() = default;
    ~LargeBuffer() { FreeLargeBlock(data_, capacity_); }
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    [[nodiscard]] std::uint8_t* data() { return data_; }
    [[nodiscard]] const std::uint8_t* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::span<const std::uint8_t> span() const { return {data_, size_}; }

    // Makes the buffer `n` bytes long. The first min(n, size()) bytes are
    // kept; the bytes after them have no particular values. Shrinking keeps
    // the memory for a later growth. Throws std::bad_alloc, leaving the
    // buffer as it was, when the memory cannot be had.
    void resize(std::size_t n);

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vk
