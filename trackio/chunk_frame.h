// The frame that every chunk shares: tag, size field, payload, child count.
// A chunk file describes only its payload (`transfer(Io&, XxxChunk&)`); these
// templates put the frame around it for reading, writing and counting.
#pragma once

#include <cstdint>
#include <string_view>

#include "trackio/codec.h"
#include "trackio/field_io.h"

namespace vk {

// With the Reader just past the tag: the size field (kept, never used to find
// the end), the payload and the child count. Replaces all the chunk held.
template <class Chunk>
void ReadFramedChunk(Reader& r, std::string_view tag, Chunk& chunk) {
    r.setChunk(tag);
    chunk = Chunk{};
    chunk.frame.ChunkSize = ReadInt32(r);
    FieldReader io(r);
    transfer(io, chunk);
    chunk.frame.ChildCount = ReadInt32(r);
}

// The whole chunk from its tag to its child count, size and count as stored.
// The writer only reads the chunk; transfer() takes it non-const because the
// same layout also fills it when reading.
template <class Chunk>
void WriteFramedChunk(Writer& w, std::string_view tag, const Chunk& chunk) {
    WriteTag(w, tag);
    WriteInt32(w, chunk.frame.ChunkSize);
    FieldWriter io(w);
    transfer(io, const_cast<Chunk&>(chunk));
    WriteInt32(w, chunk.frame.ChildCount);
}

// The bytes after the size field up to and including the child count: the
// chunk's size field, not counting nested chunks.
template <class Chunk>
std::uint64_t CountFramedChunk(SizeCounter& io, std::string_view tag, const Chunk& chunk) {
    io.beginChunk(tag);
    transfer(io, const_cast<Chunk&>(chunk));
    return io.total() + 4;
}

}  // namespace vk
