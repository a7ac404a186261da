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
    fail(TrackErrorCode::Truncated, position(),
         "needs " + GroupThousands(static_cast<std::int64_t>(n)) + (n == 1 ? " byte" : " bytes") +
             ", the file ends at " + GroupThousands(static_cast<std::int64_t>(size_)));
}

}  // namespace vk
