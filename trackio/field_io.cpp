// The out-of-line parts of the layout runners: the terrain grid, and the
// reasons of counts that do not fit the file and of lists that cannot be
// written.
#include "trackio/field_io.h"

#include <string>

#include "text/group_thousands.h"

namespace vk {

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
    for (std::uint64_t left = count; left > 0;) {
        const Reader::Run run = r_.takeRun(left, 4);
        if (run.bytes == nullptr) return;  // the file could not be read to its end
        const std::uint8_t* p = run.bytes;
        for (std::uint64_t i = 0; i < run.count; ++i) {
            cells.push_back(std::bit_cast<float>(LoadBigEndian32(p)));
            p += 4;
        }
        left -= run.count;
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
