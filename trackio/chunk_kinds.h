// The chunk kinds in one table: the tag, the place in the saved tree, where
// the chunk lives in the TrackDocument and the figures that reports show. The
// load's dispatch, the saved child counts, the size fields, the write order
// and the reports of `strutwise info` are all derived from this table, so a
// new chunk kind is its record, its field list and one more row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

enum class ChunkFigureSort {
    RecordCount,  // the records of a list
    TextLength,   // the bytes of a text
};

// A figure that reports show for a chunk kind: the length of one of its lists
// or texts. A figure without `value` is an unused place in its row.
struct ChunkFigure {
    ChunkFigureSort sort = ChunkFigureSort::RecordCount;
    std::string_view label;  // for a table: "track records"
    std::string_view key;    // for JSON: "trackRecords"
    std::int64_t (*value)(const TrackDocument& doc) = nullptr;
};

// The most figures that one kind shows; raise it for a kind with more.
inline constexpr std::size_t kMostChunkFigures = 2;

struct ChunkKind {
    std::string_view tag;
    std::string_view parent;                             // the parent's tag in the saved tree; empty: under the header
    std::array<ChunkFigure, kMostChunkFigures> figures;  // in report order
    // The operations, made for the kind's member of TrackDocument by the
    // templates of trackio/chunk_frame.h; called through the members below.
    ChunkFrame& (*frameOf)(TrackDocument& doc);
    bool (*writtenWhen)(const TrackDocument& doc);
    void (*readInto)(Reader& r, std::string_view tag, TrackDocument& doc);
    void (*writeFrom)(Writer& w, std::string_view tag, const TrackDocument& doc);
    std::uint64_t (*countOf)(SizeCounter& io, std::string_view tag, const TrackDocument& doc);

    [[nodiscard]] ChunkFrame& frame(TrackDocument& doc) const { return frameOf(doc); }
    // Whether the save writes the chunk; a chunk that is not written keeps its
    // size field as loaded and is not counted by its parent.
    [[nodiscard]] bool written(const TrackDocument& doc) const { return writtenWhen(doc); }
    // Starts just past the tag and stops just past the child count.
    void read(Reader& r, TrackDocument& doc) const { readInto(r, tag, doc); }
    // Appends the chunk from its tag to its child count, nested chunks not
    // included, with the size field and child count as they stand in `doc`.
    void write(Writer& w, const TrackDocument& doc) const { writeFrom(w, tag, doc); }
    // The chunk's own bytes after its size field through its child count,
    // nested chunks not included.
    [[nodiscard]] std::uint64_t count(SizeCounter& io, const TrackDocument& doc) const { return countOf(io, tag, doc); }
};

// Every kind in the order of the saved tree (pre-order: each parent directly
// before its children), which is also the order in which a load tries the tags.
std::span<const ChunkKind> ChunkKinds();

// The kind with this tag (as read, upper-cased), or nullptr for a tag that no
// reader knows.
const ChunkKind* FindChunkKind(std::string_view tag);

// The position of the kind with this tag in ChunkKinds(), or ChunkKinds().size()
// for a tag that no reader knows.
std::size_t ChunkKindIndex(std::string_view tag);

}  // namespace vk
