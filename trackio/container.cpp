// The container: header, chunk walk, unknown-chunk skip, size fields, and the
// load and the build of whole images in memory.
#include "trackio/container.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <new>
#include <string>

#include "text/group_thousands.h"
#include "text/printable_bytes.h"
#include "trackio/chunk_kinds.h"

namespace vk {

namespace {

// The first bytes of a file that is not a track file, shown so that a user
// can recognise what it is: as the file holds them, never upper-cased.
std::string Quoted(std::string_view bytes) { return '"' + PrintableBytes(bytes, "\"\\") + '"'; }

// The number of chunks that the save writes under `parent` (empty: the header).
std::int32_t WrittenChildren(const TrackDocument& doc, std::string_view parent) {
    std::int32_t children = 0;
    for (const ChunkKind& kind : ChunkKinds()) {
        if (kind.parent == parent && kind.written(doc)) ++children;
    }
    return children;
}

std::string WrongMagicDetail(const std::string& magic) {
    return "it is not a track file (it starts with " + Quoted(magic) + ", not " + Quoted(kMagic) + ")";
}

// The tag as the file holds it, lower case included, for reports.
std::string TagAsRead(const std::uint8_t* bytes) { return {reinterpret_cast<const char*>(bytes), 4}; }

// Child counts of the saved tree, whatever tree the loaded file had.
void SetSavedChildCounts(TrackDocument& doc) {
    doc.topLevelCount = WrittenChildren(doc, "");
    for (const ChunkKind& kind : ChunkKinds()) kind.frame(doc).ChildCount = WrittenChildren(doc, kind.tag);
}

// A large honest track may still not fit in memory; that fails the load or
// the save with a reason instead of throwing. `describe` says, once the work
// has failed, what did not fit.
template <class Work, class Describe>
TrackResult FailWhenOutOfMemory(Work&& work, Describe&& describe) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return {TrackError{TrackErrorCode::OutOfMemory, "", -1, -1, "not enough memory " + describe()}};
    }
}

// A nested chunk in full: its tag, its size field and what the size counts.
constexpr std::uint64_t Whole(std::uint64_t size) { return 8 + size; }

// The position in the table of the kind's parent, which stands before it.
std::size_t ParentIndex(const ChunkKind& kind) {
    const ChunkKind* parent = FindChunkKind(kind.parent);
    assert(parent != nullptr && "a chunk kind names a parent that is not in the table");
    return static_cast<std::size_t>(parent - ChunkKinds().data());
}

TrackResult FitsSizeField(std::string_view tag, std::uint64_t size) {
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (size <= kLargest) return {};
    return {TrackError{TrackErrorCode::SizeOverflow, std::string(tag), -1, -1,
                       "its size " + GroupThousands(static_cast<std::int64_t>(size)) +
                           " passes the largest size field, " + GroupThousands(static_cast<std::int64_t>(kLargest))}};
}

}  // namespace

void ResetTrackDocument(TrackDocument& doc) { doc = TrackDocument{}; }

void ReadFileHeader(Reader& r, TrackDocument& doc) {
    r.setChunk(kMagic);
    doc.headerSize = ReadInt32(r);
    r.skip(4);   // bytes 8 … 11, a version by their look: any values load
    r.skip(16);  // reserved
    doc.topLevelCount = ReadInt32(r);
}

void WriteFileHeader(Writer& w, const TrackDocument& doc) {
    WriteTag(w, kMagic);
    WriteInt32(w, doc.headerSize);
    // Every saved file carries 1, 3, 0, 0 here: by its look a format version,
    // 1.3, though no reader checks it.
    WriteByte(w, 1);
    WriteByte(w, 3);
    WriteByte(w, 0);
    WriteByte(w, 0);
    WriteZeros(w, 16);
    WriteInt32(w, doc.topLevelCount);
}

bool IsChunkTag(const std::uint8_t* bytes) {
    if (bytes == nullptr) return false;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t c = bytes[i];
        const bool tagByte = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        if (!tagByte) return false;
    }
    return true;
}

TrackResult CheckTrackFileStart(std::span<const std::uint8_t> first) {
    if (first.size() < 4) return {};
    Reader r(first);
    if (ReadTag(r) == kMagic) return {};
    return {
        TrackError{TrackErrorCode::WrongMagic, std::string(kMagic), -1, 0, WrongMagicDetail(TagAsRead(first.data()))}};
}

std::int32_t SkipChunk(Reader& r) {
    const std::uint64_t sizeAt = r.position();
    const std::int32_t n = ReadInt32(r);
    if (r.failed()) return n;
    if (n < 0) {
        r.fail(TrackErrorCode::NegativeSkipSize, sizeAt,
               "unknown chunk with the negative size " + GroupThousands(n) + " cannot be skipped");
        return n;
    }
    // n + 4 past the end of the size field fits sizes that leave out the
    // chunk's own child count. A size that counts it, as our saves write
    // them, ends the chunk at n, and a skip of n + 4 would land inside the
    // next chunk; so n is taken when a tag stands there and none at n + 4.
    // Where neither holds a tag, the walk goes on at n + 4 and fails there.
    // The move to n comes first, as both places lie beyond it: a streamed
    // file then only needs the eight bytes there in hand, never the chunk.
    r.jump(static_cast<std::uint64_t>(n));
    const bool tagAtWrittenEnd = IsChunkTag(r.peek(0, 4));
    const bool tagAfterIt = IsChunkTag(r.peek(4, 4));
    if (!tagAtWrittenEnd || tagAfterIt) r.jump(4);
    return n;
}

namespace {

// Where a chunk should start, four bytes that are no tag end the load: the
// walk has lost its way, and whatever it took from there would be garbage.
bool ExpectChunkTag(Reader& r) {
    const std::uint8_t* bytes = r.peek(0, 4);
    if (bytes == nullptr || IsChunkTag(bytes)) return true;  // too short: the tag's read fails
    r.fail(TrackErrorCode::NotAChunkTag, r.position(),
           "the bytes " + HexBytes({reinterpret_cast<const char*>(bytes), 4}) + " are not a chunk tag");
    return false;
}

TrackResult Load(TrackDocument& doc, Reader& r, ChunkWalk* walk) {
    ResetTrackDocument(doc);
    TrackResult result;
    if (walk != nullptr) walk->clear();
    r.setChunk(kMagic);

    const std::uint8_t* start = r.peek(0, 4);
    const std::string magicAsRead = start != nullptr ? TagAsRead(start) : "";
    const std::string magic = ReadTag(r);
    if (!r.failed() && magic != kMagic) {
        r.fail(TrackErrorCode::WrongMagic, 0, WrongMagicDetail(magicAsRead));
    }
    if (!r.failed()) ReadFileHeader(r, doc);

    // The walk is flat: a counter of the chunks still to come carries the
    // tree. Every chunk read adds its child count (negative ones included, so
    // they can end the walk early); 64 bits, so no count of a file overflows.
    std::int64_t stillToCome = doc.topLevelCount;
    while (stillToCome > 0 && !r.failed()) {
        const std::uint64_t at = r.position();
        r.setChunk("");
        if (!ExpectChunkTag(r)) break;
        const std::uint8_t* asRead = r.peek(0, 4);
        const std::string tagAsRead = asRead != nullptr ? TagAsRead(asRead) : "";
        const std::string tag = ReadTag(r);
        if (r.failed()) break;
        const auto offset = static_cast<std::int64_t>(at);
        if (const ChunkKind* kind = FindChunkKind(tag)) {
            kind->read(r, doc);
            if (r.failed()) break;
            const ChunkFrame& frame = kind->frame(doc);
            stillToCome += frame.ChildCount;
            if (walk != nullptr) {
                walk->addKnown(tag, offset, frame.ChunkSize, frame.ChildCount, static_cast<std::int64_t>(r.position()));
            }
        } else {
            r.setChunk(tagAsRead);
            const std::int32_t size = SkipChunk(r);
            if (r.failed()) break;
            const auto landed = static_cast<std::int64_t>(std::min(r.position(), r.size()));
            if (walk != nullptr) walk->addSkipped(tagAsRead, offset, size, landed);
            result.skippedChunks.add(tagAsRead, offset, landed - offset);
        }
        --stillToCome;
    }
    // Bytes after the last counted chunk are not read; the caller hears of them.
    if (r.position() < r.size()) result.bytesAfterLastChunk = static_cast<std::int64_t>(r.size() - r.position());

    if (r.failed()) {
        ResetTrackDocument(doc);
        TrackError error = *r.error();
        if (error.code == TrackErrorCode::Truncated && error.chunk.empty()) {
            error.detail = "the file ends at " + GroupThousands(static_cast<std::int64_t>(r.size())) + ", where " +
                           GroupThousands(stillToCome) + (stillToCome == 1 ? " more chunk" : " more chunks") +
                           " should follow";
        }
        return {error};
    }
    return result;
}

// Every list's size is checked against the file before it is allocated, but a
// large honest file may still not fit in memory; that is a failed load too.
TrackResult LoadOrFail(TrackDocument& doc, Reader& r, ChunkWalk* walk) {
    const std::uint64_t size = r.size();
    TrackResult loaded = FailWhenOutOfMemory([&] { return Load(doc, r, walk); },
                                             [&] {
                                                 const auto length = static_cast<std::int64_t>(size);
                                                 return "to load a file of " + GroupThousands(length) + " bytes";
                                             });
    if (!loaded) ResetTrackDocument(doc);
    loaded.fileSize = static_cast<std::int64_t>(size);
    return loaded;
}

template <class Bytes>
TrackResult BuildImage(TrackDocument& doc, Bytes& image) {
    if (TrackResult ready = PrepareTrackForSave(doc); !ready) return ready;
    // The header's size field is the file length minus 8: the image is sized
    // once (bytes that already have that size are only overwritten).
    const auto length = static_cast<std::size_t>(doc.headerSize) + 8;
    image.resize(length);
    Writer w(image, 0);
    WriteTrackFile(w, doc);
    w.finish();
    return {};
}

template <class Bytes>
TrackResult BuildImageOrFail(TrackDocument& doc, Bytes& image) {
    return FailWhenOutOfMemory([&] { return BuildImage(doc, image); },
                               [&] {
                                   const std::int64_t length = static_cast<std::int64_t>(doc.headerSize) + 8;
                                   return "for an image of " + GroupThousands(length) + " bytes";
                               });
}

}  // namespace

TrackResult PrepareTrackForSave(TrackDocument& doc) {
    if (TrackResult sized = ComputeChunkSizes(doc); !sized) return sized;
    SetSavedChildCounts(doc);
    return {};
}

void WriteTrackFilePart(Writer& out, TrackDocument& doc, std::size_t first, std::size_t last,
                        std::span<std::uint64_t> tagOffsets) {
    const std::span<const ChunkKind> kinds = ChunkKinds();
    for (std::size_t i = first; i < last && i < kinds.size(); ++i) {
        if (!kinds[i].written(doc)) continue;
        if (i < tagOffsets.size()) tagOffsets[i] = out.position();
        kinds[i].write(out, doc);
    }
}

void WriteTrackFile(Writer& out, TrackDocument& doc) {
    [[maybe_unused]] const std::size_t start = out.position();
    WriteFileHeader(out, doc);
    WriteTrackFilePart(out, doc, 0, ChunkKinds().size());
    assert(out.position() - start == static_cast<std::size_t>(doc.headerSize) + 8 &&
           "the writer and the size count disagree");
}

TrackResult LoadTrackImage(TrackDocument& doc, std::span<const std::uint8_t> image, ChunkWalk* walk) {
    Reader r(image);
    return LoadOrFail(doc, r, walk);
}

TrackResult LoadTrackStream(TrackDocument& doc, BlockStream& stream, ChunkWalk* walk) {
    Reader r(stream);
    return LoadOrFail(doc, r, walk);
}

TrackResult BuildTrackImage(TrackDocument& doc, std::vector<std::uint8_t>& image) {
    return BuildImageOrFail(doc, image);
}

TrackResult ComputeChunkSizes(TrackDocument& doc) {
    const std::span<const ChunkKind> kinds = ChunkKinds();
    SizeCounter io;

    // In the reverse of the saved order every chunk comes after all the chunks
    // nested under it, so each size is complete before its parent's needs it;
    // and a size too large is reported for the innermost chunk.
    std::vector<std::uint64_t> sizes(kinds.size());  // own bytes, then the nested chunks added
    std::uint64_t header = kFileHeaderSize - 8;
    for (std::size_t i = kinds.size(); i-- > 0;) {
        const ChunkKind& kind = kinds[i];
        if (!kind.written(doc)) continue;  // its size field is kept and not written
        sizes[i] += kind.count(io, doc);
        std::uint64_t& parent = kind.parent.empty() ? header : sizes[ParentIndex(kind)];
        parent += Whole(sizes[i]);
    }
    if (io.error()) return {*io.error()};

    for (std::size_t i = kinds.size(); i-- > 0;) {
        if (TrackResult fits = FitsSizeField(kinds[i].tag, sizes[i]); !fits) return fits;
    }
    if (TrackResult fits = FitsSizeField(kMagic, header); !fits) return fits;

    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].written(doc)) kinds[i].frame(doc).ChunkSize = static_cast<std::int32_t>(sizes[i]);
    }
    doc.headerSize = static_cast<std::int32_t>(header);
    return {};
}

}  // namespace vk
