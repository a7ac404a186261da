// Streaming a file's bytes to the disk while they are still being made: a
// BlockSink whose blocks a second thread writes to a file, in order, while the
// caller fills the next one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "fileio/block_sink.h"
#include "fileio/file_system.h"
#include "fileio/large_block.h"

namespace vk {

// Writes all of `bytes` to `fd` through `ops`, piece by piece as the system
// takes them, and adds what was written to `written`: where the file stands,
// or from `at` on over bytes already written (FileOps::writeAt). Returns the
// failure of the write that failed, NothingWritten() for one that wrote
// nothing.
FileFailure WriteAll(FileOps& ops, int fd, std::span<const std::uint8_t> bytes, std::uint64_t& written,
                     std::optional<std::uint64_t> at = std::nullopt);

// A write that took none of its bytes without an error: the disk is full,
// though the system gave no words for it.
PlatformError NothingWritten();

class FileBlockSink final : public BlockSink {
public:
    // Block size of a save: large enough that the system calls and the
    // hand-overs cost nothing next to the bytes, small enough that the disk
    // starts writing early and the blocks take little memory; one huge page
    // each (see large_block.h), so that filling them first costs one fault.
    static constexpr std::size_t kDefaultBlockSize = std::size_t{2} << 20;

    // Writes to `fd` through `ops`, from where the file stands, which is
    // `startOffset` bytes into it. Three blocks
    // let the writer thread take one while the caller fills another and a
    // third waits. Content of `expectedSize` bytes or less (a hint) gets one
    // block of its size and no thread: there is nothing to overlap, and a
    // small save should not pay for either. With no thread to be had, every
    // block is written at once too.
    FileBlockSink(FileOps& ops, int fd, std::uint64_t startOffset, std::uint64_t expectedSize,
                  std::size_t blockSize = kDefaultBlockSize);
    ~FileBlockSink() override;
    FileBlockSink(const FileBlockSink&) = delete;
    FileBlockSink& operator=(const FileBlockSink&) = delete;

    std::span<std::uint8_t> next(std::span<const std::uint8_t> filled) override;
    void last(std::span<const std::uint8_t> filled) override;

    // After last(): the failure of the first write that failed, nothing when
    // all the bytes reached the file; and how many bytes did.
    [[nodiscard]] const FileFailure& error() const { return error_; }
    [[nodiscard]] std::uint64_t written() const { return written_; }

private:
    void startThread();
    void writeBlock(std::span<const std::uint8_t> bytes);
    void writeInOrder();
    void stopThread();

    FileOps& ops_;
    int fd_;
    std::uint64_t startOffset_;
    std::size_t blockSize_;
    std::vector<LargeBuffer> blocks_;
    // Shared with the writer thread, under mutex_: filled blocks waiting to
    // be written, blocks free to fill, and whether the last block has come.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::span<const std::uint8_t>> toWrite_;
    std::vector<std::uint8_t*> free_;
    bool ended_ = false;
    std::thread thread_;
    // Only the writer thread (or, without one, the caller) touches these
    // until the thread has been joined.
    FileFailure error_;
    std::uint64_t written_ = 0;
};

}  // namespace vk
