// The cold paths of the Reader: reads that cross from one block of a streamed
// file to the next, and the reasons of failed reads.
#include "trackio/codec.h"

#include <cstring>
#include <string>

#include "text/group_thousands.h"
#include "trackio/file_failure.h"

namespace vk {

Reader::Reader(BlockStream& stream)
    : begin_(stream.start().data()),
      cur_(begin_),
      end_(begin_ + stream.start().size()),
      size_(stream.size()),
      stream_(&stream) {}

void Reader::fail(TrackErrorCode code, std::uint64_t offset, std::string detail) {
    if (error_) return;
    error_ = TrackError{code, std::string(chunk_), record_, static_cast<std::int64_t>(offset), std::move(detail)};
    end_ = cur_;
}

const std::uint8_t* Reader::takeAcrossBlocks(std::uint64_t n) {
    if (n > remaining()) {
        failTruncated(n);
        return nullptr;
    }
    if (!gather(n)) return nullptr;
    const std::uint8_t* p = cur_;
    cur_ += n;
    return p;
}

Text Reader::textAcrossBlocks(std::uint64_t n) {
    if (n > remaining()) {
        failTruncated(n);
        return {};
    }
    // The file holds every byte of it, so the text may be allocated whole.
    Text t(static_cast<std::size_t>(n), '\0');
    if (!advance(n, reinterpret_cast<std::uint8_t*>(t.data()))) return {};
    return t;
}

void Reader::skipAcrossBlocks(std::uint64_t n) {
    if (n > remaining()) {
        failTruncated(n);
        return;
    }
    static_cast<void>(advance(n, nullptr));
}

void Reader::jumpAcrossBlocks(std::uint64_t n) {
    const std::uint64_t left = remaining();
    if (n <= left) {
        static_cast<void>(advance(n, nullptr));
        return;
    }
    // Past the end: what is left of the file is not even read.
    beyond_ += n - left;
    if (!failed()) {
        windowAt_ = size_;
        begin_ = cur_ = end_;
    }
}

// Makes the next n bytes (no more than remain, and at most kLongestPiece) one
// piece in the window.
bool Reader::gather(std::uint64_t n) {
    while (window() < n) {
        if (!nextWindow()) {
            failTruncated(n);
            return false;
        }
    }
    return true;
}

// Moves on by n bytes (no more than remain), block by block, copying them to
// `copyTo` unless it is null.
bool Reader::advance(std::uint64_t n, std::uint8_t* copyTo) {
    while (n > window()) {
        const std::uint64_t part = window();
        if (copyTo != nullptr && part != 0) {
            std::memcpy(copyTo, cur_, static_cast<std::size_t>(part));
            copyTo += part;
        }
        n -= part;
        cur_ = end_;
        if (!nextWindow()) {
            failTruncated(n);
            return false;
        }
    }
    if (copyTo != nullptr && n != 0) std::memcpy(copyTo, cur_, static_cast<std::size_t>(n));
    cur_ += n;
    return true;
}

// Moves the window on to the next stretch of the stream, the bytes of this one
// not yet read carried over in front. False when no more bytes come: reading
// failed (the reader then fails with the system's reason), or the file has
// turned out shorter than its size said when it was opened, having shrunk
// meanwhile (it then ends here).
bool Reader::nextWindow() {
    if (stream_ == nullptr) return false;  // an image in memory is all in the window
    const std::uint64_t at = windowAt_ + used();
    const auto carried = static_cast<std::size_t>(window());
    const std::span<const std::uint8_t> next = stream_->next({cur_, carried});
    if (next.size() > carried) {
        begin_ = cur_ = next.data();
        end_ = begin_ + next.size();
        windowAt_ = at;
        return true;
    }
    if (stream_->outOfMemory() && !error_) {
        error_ = TrackError{TrackErrorCode::OutOfMemory, "", -1, -1, "there is not enough memory to read it"};
        end_ = cur_;
        return false;
    }
    if (const FileFailure& failed = stream_->error(); failed && !error_) {
        error_ = FileStepError(FileStep::Read, *failed);
        end_ = cur_;
        return false;
    }
    size_ = at + carried;
    return false;
}

void Reader::failTruncated(std::uint64_t n) {
    if (error_) return;
    // After a skip past the end there is no offset in the file to name: the
    // end is where the missing bytes should have been.
    if (beyond_ > 0) {
        fail(TrackErrorCode::Truncated, size_,
             "a chunk's size reaches " + GroupThousands(static_cast<std::int64_t>(beyond_)) +
                 (beyond_ == 1 ? " byte" : " bytes") + " past the end of the file");
        return;
    }
    const std::uint64_t left = remaining();
    fail(TrackErrorCode::Truncated, position(),
         "needs " + GroupThousands(static_cast<std::int64_t>(n)) + (n == 1 ? " byte" : " bytes") +
             (left == 0 ? ", none are left"
                        : ", only " + GroupThousands(static_cast<std::int64_t>(left)) +
                              (left == 1 ? " is left" : " are left")));
}

}  // namespace vk
