// The frame that every chunk shares: tag, size field, payload, child count.
// A chunk file describes only its payload (`transfer(Io&, XxxxChunk&)`); these
// templates put the frame around it for reading, writing and counting, for the
// chunk that a member of TrackDocument holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/field_io.h"

namespace vk {

// `Member` is the chunk's member of TrackDocument: `&TrackDocument::tube`.
template <auto Member>
using ChunkOf = std::remove_reference_t<decltype(std::declval<TrackDocument&>().*Member)>;

template <auto Member>
ChunkFrame& FrameOfChunk(TrackDocument& doc) {
    return (doc.*Member).frame;
}

// With the Reader just past the tag: the size field (kept, never used to find
// the end), the payload and the child count. Replaces all the chunk held.
template <auto Member>
void ReadChunk(Reader& r, std::string_view tag, TrackDocument& doc) {
    ChunkOf<Member>& chunk = doc.*Member;
    r.setChunk(tag);
    chunk = ChunkOf<Member>{};
    chunk.frame.ChunkSize = ReadInt32(r);
    FieldReader io(r);
    transfer(io, chunk);
    chunk.frame.ChildCount = ReadInt32(r);
}

// The whole chunk from its tag to its child count, size and count as stored.
// The writer only reads the chunk; transfer() takes it non-const because the
// same layout also fills it when reading.
template <auto Member>
void WriteChunk(Writer& w, std::string_view tag, const TrackDocument& doc) {
    const ChunkOf<Member>& chunk = doc.*Member;
    WriteTag(w, tag);
    WriteInt32(w, chunk.frame.ChunkSize);
    FieldWriter io(w);
    transfer(io, const_cast<ChunkOf<Member>&>(chunk));
    WriteInt32(w, chunk.frame.ChildCount);
}

// The bytes after the size field up to and including the child count: the
// chunk's size field, not counting nested chunks.
template <auto Member>
std::uint64_t CountChunk(SizeCounter& io, std::string_view tag, const TrackDocument& doc) {
    io.beginChunk(tag);
    transfer(io, const_cast<ChunkOf<Member>&>(doc.*Member));
    return io.total() + 4;
}

}  // namespace vk
