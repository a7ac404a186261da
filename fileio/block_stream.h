// The bytes of a file on their way to the Reader of a load: read in blocks of
// a few MiB into a small ring of buffers that are reused, so that a load
// holds the document and a few blocks, never the whole file. With read-ahead
// a thread of its own fills the ring while the caller decodes; either way the
// Reader is given the same bytes in the same order, so what a load gives
// cannot depend on the timing of the two.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "fileio/large_block.h"
#include "fileio/platform_error.h"

namespace vk {

// Where a stream's bytes come from: the file of a load, or bytes in memory.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    // Reads at most n bytes into `to` and gives their count in `got`, 0 at
    // the end; or fails with the platform's error.
    virtual FileFailure read(std::uint8_t* to, std::size_t n, std::size_t& got) = 0;
    // Asked once the last bytes are in: fails (with the kind Changed) when
    // the input is no longer what it was when the reading began, so that a
    // load never takes a mix of old and new bytes for a track.
    virtual FileFailure confirmUnchanged() { return {}; }
};

// Reads until n bytes are in or the input ends, and gives their count in
// `got`; or fails with the platform's error.
FileFailure ReadUpTo(ByteInput& input, std::uint8_t* to, std::size_t n, std::size_t& got);

// Bytes in memory as an input, handed out in reads of at most `piece` bytes.
class MemoryInput final : public ByteInput {
public:
    explicit MemoryInput(std::span<const std::uint8_t> bytes, std::size_t piece = static_cast<std::size_t>(-1))
        : bytes_(bytes), piece_(piece) {}
    FileFailure read(std::uint8_t* to, std::size_t n, std::size_t& got) override;

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t piece_;
};

// The longest stretch that a Reader needs in one piece: a field, a tag, a
// fixed-size record, the eight bytes that the skip over an unknown chunk
// looks at. Up to this many unread bytes of one block are carried over to
// the front of the next. Texts, reserved stretches and lists are read piece
// by piece and may be of any length.
inline constexpr std::size_t kLongestPiece = 128;

struct StreamSettings {
    // Bytes per read. Each block also has room in front for what the block
    // before carries over; with the default, a block takes exactly 4 MiB.
    std::size_t blockSize = (std::size_t{4} << 20) - kLongestPiece;
    // A thread reads the next blocks while the caller decodes this one.
    bool readAhead = true;
};

class BlockStream {
public:
    // A stream of the `size` bytes of `input` (no more are read), of which
    // the first ones, `start` (at most 16), have already been read. The
    // blocks are never larger than the rest of the input.
    BlockStream(ByteInput& input, std::uint64_t size, std::span<const std::uint8_t> start,
                const StreamSettings& settings = {});
    ~BlockStream();
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;

    [[nodiscard]] std::uint64_t size() const { return size_; }
    // The bytes read before the stream was made: the first stretch.
    [[nodiscard]] std::span<const std::uint8_t> start() const { return {start_.data(), startLength_}; }

    // The stretch after the one before: `carry` (the last bytes of the one
    // before, at most kLongestPiece, which the caller has not used yet), then
    // the next block. Returns `carry` itself when no block follows: the input
    // has ended, or reading failed and error() says why. The stretch stays
    // valid until the next call.
    std::span<const std::uint8_t> next(std::span<const std::uint8_t> carry);

    // The failure of the read that ended the stream, if one did.
    [[nodiscard]] const FileFailure& error() const { return error_; }
    // Whether the stream had no memory for its blocks: then no block follows.
    [[nodiscard]] bool outOfMemory() const { return outOfMemory_; }

private:
    static constexpr std::size_t kMaxSlots = 4;
    static constexpr std::size_t kNone = kMaxSlots;

    struct Slot {
        std::size_t filled = 0;  // bytes read into it
        FileFailure readError;   // of a read that failed
        bool ready = false;      // filled and not yet handed out
    };

    [[nodiscard]] std::uint8_t* slotData(std::size_t i) { return blocks_.data() + i * slotSize_ + kLongestPiece; }
    bool fill(std::size_t i);
    void readAhead();
    void stopReading();

    ByteInput& input_;
    std::uint64_t size_;
    std::array<std::uint8_t, 16> start_{};
    std::size_t startLength_ = 0;

    LargeBuffer blocks_;  // the slots, each its carry room and then a block
    std::size_t blockSize_ = 0;
    std::size_t slotSize_ = 0;
    std::size_t slotCount_ = 0;
    std::array<Slot, kMaxSlots> slots_{};
    std::uint64_t readSoFar_ = 0;   // by fill(), on one thread at a time
    bool inputEnded_ = false;       // fill() met the end, or a failure
    std::size_t nextSlot_ = 0;      // the slot that next() hands out next
    std::size_t heldSlot_ = kNone;  // the slot of the stretch handed out last
    FileFailure error_;
    bool outOfMemory_ = false;

    // With read-ahead: the thread and what it shares with the caller.
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable slotFilled_;
    std::condition_variable slotFreed_;
    bool stop_ = false;        // the stream goes: the thread ends
    bool readerDone_ = false;  // the thread has filled its last slot
};

}  // namespace vk
