// The ring of blocks behind a streamed load, and the thread that reads ahead.
#include "fileio/block_stream.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <system_error>

namespace vk {

namespace {

// With read-ahead: the block being decoded, the one read meanwhile, and one
// more, so that a block that decodes slower than its neighbours does not stall
// the reading.
constexpr std::size_t kReadAheadSlots = 3;

}  // namespace

FileFailure ReadUpTo(ByteInput& input, std::uint8_t* to, std::size_t n, std::size_t& got) {
    got = 0;
    while (got < n) {
        std::size_t piece = 0;
        if (FileFailure failed = input.read(to + got, n - got, piece)) return failed;
        if (piece == 0) break;
        got += piece;
    }
    return {};
}

FileFailure MemoryInput::read(std::uint8_t* to, std::size_t n, std::size_t& got) {
    got = std::min({n, piece_, bytes_.size()});
    if (got != 0) std::memcpy(to, bytes_.data(), got);
    bytes_ = bytes_.subspan(got);
    return {};
}

BlockStream::BlockStream(ByteInput& input, std::uint64_t size, std::span<const std::uint8_t> start,
                         const StreamSettings& settings)
    : input_(input), size_(size) {
    startLength_ = std::min(start.size(), start_.size());
    if (startLength_ != 0) std::memcpy(start_.data(), start.data(), startLength_);
    readSoFar_ = startLength_;
    const std::uint64_t rest = size_ > readSoFar_ ? size_ - readSoFar_ : 0;
    if (rest == 0) {
        inputEnded_ = true;
        return;
    }
    // A small file gets a block of its own size, no more.
    blockSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::size_t>(settings.blockSize, 1), rest));
    const bool severalBlocks = rest > blockSize_;
    const bool ahead = settings.readAhead && severalBlocks;
    slotCount_ = ahead ? kReadAheadSlots : severalBlocks ? 2 : 1;
    slotSize_ = kLongestPiece + blockSize_;
    try {
        blocks_.resize(slotCount_ * slotSize_);
    } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
        slotCount_ = 0;
        return;
    }
    if (ahead) {
        try {
            reader_ = std::thread([this] { readAhead(); });
        } catch (const std::system_error&) {
            // No thread to be had: next() reads on the caller's thread instead.
        }
    }
}

BlockStream::~BlockStream() { stopReading(); }

void BlockStream::stopReading() {
    if (!reader_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    slotFreed_.notify_all();
    reader_.join();
}

// Reads the next block into slot i. Returns whether more of the input follows.
bool BlockStream::fill(std::size_t i) {
    Slot& slot = slots_[i];
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize_, size_ - readSoFar_));
    slot.readError = ReadUpTo(input_, slotData(i), want, slot.filled);
    if (slot.readError) slot.filled = 0;
    readSoFar_ += slot.filled;
    // A file that shrank while it was read ends early.
    inputEnded_ = slot.readError || slot.filled < want || readSoFar_ == size_;
    if (inputEnded_ && !slot.readError) {
        slot.readError = input_.confirmUnchanged();
        if (slot.readError) slot.filled = 0;
    }
    return !inputEnded_;
}

// The thread's loop: fills the slots in ring order, each once the caller has
// moved past it, until the input ends or the stream goes.
void BlockStream::readAhead() {
    for (std::size_t i = 0;; i = (i + 1) % slotCount_) {
        {
            std::unique_lock lock(mutex_);
            slotFreed_.wait(lock, [&] { return stop_ || (!slots_[i].ready && heldSlot_ != i); });
            if (stop_) return;
        }
        const bool more = fill(i);
        {
            const std::lock_guard lock(mutex_);
            slots_[i].ready = true;
            readerDone_ = !more;
        }
        slotFilled_.notify_one();
        if (!more) return;
    }
}

std::span<const std::uint8_t> BlockStream::next(std::span<const std::uint8_t> carry) {
    assert(carry.size() <= kLongestPiece && "a piece longer than the carry room");
    if (error_ || slotCount_ == 0) return carry;
    const std::size_t i = nextSlot_;
    if (reader_.joinable()) {
        std::unique_lock lock(mutex_);
        slotFilled_.wait(lock, [&] { return slots_[i].ready || readerDone_; });
        if (!slots_[i].ready) return carry;
    } else {
        if (inputEnded_) return carry;
        fill(i);
    }
    const Slot& slot = slots_[i];
    if (slot.readError) {
        error_ = slot.readError;
        return carry;
    }
    if (slot.filled == 0) return carry;
    // The carry goes in front of the block, so that a piece that straddles
    // the edge between two blocks is one piece. It is copied before its own
    // slot is given back to the reading.
    std::uint8_t* const front = slotData(i) - carry.size();
    if (!carry.empty()) std::memcpy(front, carry.data(), carry.size());
    {
        const std::lock_guard lock(mutex_);
        slots_[i].ready = false;
        heldSlot_ = i;
    }
    slotFreed_.notify_one();
    nextSlot_ = (i + 1) % slotCount_;
    return {front, carry.size() + slot.filled};
}

}  // namespace vk
