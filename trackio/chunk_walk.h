// The chunks that a load met, for reports such as `strutwise info`: one visit
// per known chunk and one per run of skipped chunks of the same tag, the
// first kMostChunkVisitsKept of them kept and the rest counted, so that the
// report of any file stays small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

inline constexpr std::size_t kMostChunkVisitsKept = 1000;

struct ChunkVisit {
    std::string tag;              // a known kind's tag; an unknown one as the file holds it
    std::int64_t offset = 0;      // offset of the tag in the file (of the first chunk of a run)
    std::int32_t storedSize = 0;  // the size field as stored (of the first chunk of a run)
    std::int32_t childCount = 0;  // the child count read (0 for a skipped chunk)
    bool known = false;           // false: passed over by its size field
    std::int64_t count = 1;       // skipped chunks in the run; 1 for a known chunk
    std::int64_t end = 0;         // where the walk went on: past the run, or past a known chunk's own fields
};

class ChunkWalk {
public:
    void clear() { *this = ChunkWalk{}; }
    void addKnown(std::string tag, std::int64_t offset, std::int32_t storedSize, std::int32_t childCount,
                  std::int64_t end);
    // A skipped chunk, its tag as the file holds it, joins the visit before
    // it when that is a run of the same tag ending at `offset`.
    void addSkipped(std::string_view tagAsRead, std::int64_t offset, std::int32_t storedSize, std::int64_t end);

    [[nodiscard]] bool empty() const { return kept_.empty(); }
    [[nodiscard]] std::size_t size() const { return kept_.size(); }
    const ChunkVisit& operator[](std::size_t i) const { return kept_[i]; }
    [[nodiscard]] auto begin() const { return kept_.begin(); }
    [[nodiscard]] auto end() const { return kept_.end(); }

    [[nodiscard]] std::int64_t visitsNotKept() const { return visitsNotKept_; }
    [[nodiscard]] std::int64_t chunkCount() const { return chunks_; }

private:
    void add(ChunkVisit visit);

    std::vector<ChunkVisit> kept_;
    std::int64_t visitsNotKept_ = 0;
    std::int64_t chunks_ = 0;
    // The last visit when it is a run of skipped chunks, kept or not.
    std::string runTag_;
    std::int64_t runEnd_ = -1;
};

}  // namespace vk
