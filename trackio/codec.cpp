// The cold paths of the codec: building the reasons of failed reads and of
// lists that cannot be written.
#include <string>

#include "trackio/codec.h"
#include "trackio/field_io.h"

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
                        : ", only " + GroupThousands(static_cast<std::int64_t>(left)) + (left == 1 ? " is left" : " are left")));
}

void FieldReader::failCountTooLarge(const std::string& what, std::uint64_t needed) {
    r_.fail(TrackErrorCode::CountTooLarge, r_.position(),
            what + " needs at least " + GroupThousands(static_cast<std::int64_t>(needed)) + " bytes, only " +
                GroupThousands(static_cast<std::int64_t>(r_.remaining())) + " remain");
}

void FieldReader::grid(std::int32_t columns, std::int32_t rows, List<float>& cells) {
    cells.clear();
    if (r_.failed()) return;
    if (columns < 0 || rows < 0) {
        r_.fail(TrackErrorCode::NegativeCount, r_.position(),
                "grid size " + std::to_string(columns) + " x " + std::to_string(rows) + " is negative");
        return;
    }
    // Both factors are below 2^31, so the product and its four bytes per cell
    // fit in 64 bits.
    const std::uint64_t count = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
    if (count * 4 > r_.remaining()) {
        failCountTooLarge("grid of " + GroupThousands(columns) + " x " + GroupThousands(rows) + " cells", count * 4);
        return;
    }
    if (count == 0) return;
    // Reserved and appended rather than resized: the cells are written once.
    cells.reserve(static_cast<std::size_t>(count));
    const std::uint8_t* p = r_.take(count * 4);
    for (std::uint64_t i = 0; i < count; ++i) {
        cells.push_back(std::bit_cast<float>(LoadBigEndian32(p)));
        p += 4;
    }
}

void SizeCounter::grid(std::int32_t columns, std::int32_t rows, const List<float>& cells) {
    const bool consistent = columns >= 0 && rows >= 0 &&
                            static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows) == cells.size();
    if (!consistent) {
        failInconsistent("grid of " + std::to_string(columns) + " x " + std::to_string(rows) + " holds " +
                         GroupThousands(static_cast<std::int64_t>(cells.size())) + " cells");
        return;
    }
    total_ += 4 * cells.size();
}

void SizeCounter::failInconsistent(std::string detail) {
    if (error_) return;
    error_ = TrackError{TrackErrorCode::InconsistentDocument, std::string(chunk_), record_, -1, std::move(detail)};
}

}  // namespace vk
