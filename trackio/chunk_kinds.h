// The fourteen chunk kinds in one table: the tag, the place in the saved tree,
// where the chunk lives in the TrackDocument and its named operations. The
// load's dispatch, the saved child counts, the size fields, the write order
// and the reports of `strutwise info` are all derived from this table, so a
// new chunk kind is one more row, not five edits that only a round trip checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

// A figure that reports show for a chunk kind: the length of one of its lists
// or texts.
struct ChunkFigure {
    std::string_view label;  // for a table: "track records"
    std::string_view key;    // for JSON: "trackRecords"
    std::int64_t (*value)(const TrackDocument& doc);
};

struct ChunkKind {
    std::string_view tag;
    std::string_view parent;  // the parent's tag in the saved tree; empty: under the header
    ChunkFrame& (*frame)(TrackDocument& doc);
    // Whether the save writes the chunk; a chunk that is not written keeps its
    // size field as loaded and is not counted by its parent.
    bool (*written)(const TrackDocument& doc);
    void (*read)(Reader& r, TrackDocument& doc);
    void (*write)(Writer& w, const TrackDocument& doc);
    std::uint64_t (*count)(SizeCounter& io, const TrackDocument& doc);
    std::span<const ChunkFigure> lists;  // record counts, in report order
    std::span<const ChunkFigure> texts;  // text lengths, in report order
};

inline constexpr std::size_t kChunkKindCount = 14;

// Every kind in the order of the saved tree (pre-order: each parent directly
// before its children), which is also the order in which a load tries the tags.
std::span<const ChunkKind, kChunkKindCount> ChunkKinds();

// The kind with this tag (as read, upper-cased), or nullptr for a tag that no
// reader knows.
const ChunkKind* FindChunkKind(std::string_view tag);

}  // namespace vk
