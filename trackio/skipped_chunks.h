// What a load passed over: runs of chunks of unknown kind, each run one entry,
// so that a file of millions of tiny unknown chunks costs a few entries, not
// millions. The totals stay exact whatever is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// Runs past this many are counted, not kept: a report lists at most these.
inline constexpr std::size_t kMostSkippedRunsKept = 1000;

// Chunks of one tag that follow each other directly, with no other chunk
// between them; a single chunk is a run of one.
struct SkippedChunk {
    std::string tag;          // the four bytes as the file holds them
    std::int64_t offset = 0;  // of the first chunk's tag
    std::int64_t length = 0;  // bytes passed over, from the first tag to the end of the last chunk
    std::int64_t count = 1;   // chunks in the run

    [[nodiscard]] std::int64_t end() const { return offset + length; }
    bool operator==(const SkippedChunk&) const = default;
};

// The runs in file order, the first kMostSkippedRunsKept of them kept.
class SkippedChunks {
public:
    // A chunk passed over: `length` bytes from its tag at `offset`. It joins
    // the last run when it has the same tag and starts where that run ends.
    void add(std::string_view tag, std::int64_t offset, std::int64_t length);

    [[nodiscard]] bool empty() const { return kept_.empty(); }
    [[nodiscard]] std::size_t size() const { return kept_.size(); }
    const SkippedChunk& operator[](std::size_t i) const { return kept_[i]; }
    [[nodiscard]] auto begin() const { return kept_.begin(); }
    [[nodiscard]] auto end() const { return kept_.end(); }

    [[nodiscard]] std::int64_t runCount() const { return static_cast<std::int64_t>(kept_.size()) + runsNotKept_; }
    [[nodiscard]] std::int64_t runsNotKept() const { return runsNotKept_; }
    [[nodiscard]] std::int64_t chunkCount() const { return chunks_; }
    [[nodiscard]] std::int64_t byteCount() const { return bytes_; }

    bool operator==(const SkippedChunks&) const = default;

private:
    std::vector<SkippedChunk> kept_;
    std::int64_t runsNotKept_ = 0;
    std::int64_t chunks_ = 0;
    std::int64_t bytes_ = 0;
    // The last run, kept or not, for the next chunk to join it.
    std::string lastTag_;
    std::int64_t lastEnd_ = -1;
};

}  // namespace vk
