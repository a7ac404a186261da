// The cold paths of the Reader: building the reasons of failed reads.
#include "trackio/codec.h"

#include <string>

#include "trackio/group_thousands.h"

namespace vk {

void Reader::fail(TrackErrorCode code, std::uint64_t offset, std::string detail) {
    if (error_) return;
    error_ = TrackError{code, std::string(chunk_), record_, static_cast<std::int64_t>(offset), std::move(detail)};
    end_ = cur_;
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
