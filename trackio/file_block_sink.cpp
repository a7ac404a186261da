// The writer thread of a streamed save and the hand-over of blocks to it.
#include "trackio/file_block_sink.h"

#include <cerrno>
#include <system_error>

namespace vk {

FileBlockSink::FileBlockSink(FileOps& ops, int fd, std::size_t blockSize)
    : ops_(ops), fd_(fd), blockSize_(blockSize), blocks_(3) {
    for (LargeBuffer& block : blocks_) {
        block.resize(blockSize_);
        free_.push_back(block.data());
    }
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
    if (error_ != 0 || bytes.empty()) return;
    const std::uint64_t start = written_;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long got = ops_.write(fd_, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error_ = got < 0 ? errno : ENOSPC;
            return;
        }
        done += static_cast<std::size_t>(got);
        written_ += static_cast<std::uint64_t>(got);
    }
    ops_.startWriteback(fd_, start, bytes.size());
}

}  // namespace vk
