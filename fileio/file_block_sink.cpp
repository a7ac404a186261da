// The writer thread of a streamed save and the hand-over of blocks to it.
#include "fileio/file_block_sink.h"

#include <algorithm>
#include <system_error>

namespace vk {

namespace {

// A block never smaller than this: a wrong size hint then costs a few more
// writes, not one per field.
constexpr std::size_t kSmallestBlock = std::size_t{64} << 10;

}  // namespace

FileFailure WriteAll(FileOps& ops, int fd, std::span<const std::uint8_t> bytes, std::uint64_t& written,
                     std::optional<std::uint64_t> at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        const std::uint8_t* const rest = bytes.data() + done;
        const std::size_t left = bytes.size() - done;
        if (FileFailure failed = at ? ops.writeAt(fd, *at + done, rest, left, got) : ops.write(fd, rest, left, got))
            return failed;
        if (got == 0) return NothingWritten();
        done += got;
        written += got;
    }
    return {};
}

PlatformError NothingWritten() { return {0, "", FileErrorKind::DiskFull}; }

FileBlockSink::FileBlockSink(FileOps& ops, int fd, std::uint64_t startOffset, std::uint64_t expectedSize,
                             std::size_t blockSize)
    : ops_(ops), fd_(fd), startOffset_(startOffset), blockSize_(blockSize) {
    const bool oneBlock = expectedSize <= blockSize_;
    if (oneBlock) blockSize_ = std::max(static_cast<std::size_t>(expectedSize), kSmallestBlock);
    blocks_.resize(oneBlock ? 1 : 3);
    for (LargeBuffer& block : blocks_) {
        block.resize(blockSize_);
        free_.push_back(block.data());
    }
    if (!oneBlock) startThread();
}

void FileBlockSink::startThread() {
    try {
        thread_ = std::thread([this] { writeInOrder(); });
    } catch (const std::system_error&) {
        // No second thread: the caller writes each block itself.
    }
}

FileBlockSink::~FileBlockSink() { stopThread(); }

std::span<std::uint8_t> FileBlockSink::next(std::span<const std::uint8_t> filled) {
    if (!thread_.joinable()) {
        writeBlock(filled);
        return {blocks_.front().data(), blockSize_};
    }
    std::unique_lock lock(mutex_);
    if (!filled.empty()) {
        toWrite_.push_back(filled);
        changed_.notify_all();
    } else if (filled.data() != nullptr) {
        free_.push_back(const_cast<std::uint8_t*>(filled.data()));
    }
    changed_.wait(lock, [this] { return !free_.empty(); });
    std::uint8_t* block = free_.back();
    free_.pop_back();
    return {block, blockSize_};
}

void FileBlockSink::last(std::span<const std::uint8_t> filled) {
    if (!thread_.joinable()) {
        writeBlock(filled);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        if (!filled.empty()) toWrite_.push_back(filled);
    }
    stopThread();
}

void FileBlockSink::stopThread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FileBlockSink::writeInOrder() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !toWrite_.empty() || ended_; });
        if (toWrite_.empty()) return;  // ended, and every block written
        const std::span<const std::uint8_t> bytes = toWrite_.front();
        toWrite_.pop_front();
        lock.unlock();
        writeBlock(bytes);
        lock.lock();
        free_.push_back(const_cast<std::uint8_t*>(bytes.data()));
        changed_.notify_all();
    }
}

// After the first failure nothing more is written: the save is lost anyway,
// and the caller hears why once it has handed over its last block.
void FileBlockSink::writeBlock(std::span<const std::uint8_t> bytes) {
    if (error_ || bytes.empty()) return;
    const std::uint64_t start = written_;
    error_ = WriteAll(ops_, fd_, bytes, written_);
    if (!error_) ops_.startWriteback(fd_, startOffset_ + start, bytes.size());
}

}  // namespace vk
