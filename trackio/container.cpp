// The container: header, chunk walk, unknown-chunk skip, size fields, and the
// load and the build of whole images in memory.
#include "trackio/container.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "trackio/scenery_chunks.h"
#include "trackio/segment_chunk.h"
#include "trackio/support_chunks.h"
#include "trackio/track_chunks.h"
#include "trackio/track_file.h"

namespace vk {

namespace {

// The fourteen chunk kinds that a load recognises, with their readers.
struct ChunkKind {
    std::string_view tag;
    void (*read)(Reader&, TrackDocument&);
    ChunkFrame& (*frame)(TrackDocument&);
};

constexpr std::array<ChunkKind, 14> kChunkKinds{{
    {kTrckTag, ReadTrackChunk, [](TrackDocument& d) -> ChunkFrame& { return d.trck.frame; }},
    {kInfoTag, ReadInfoChunk, [](TrackDocument& d) -> ChunkFrame& { return d.info.frame; }},
    {kBezrTag, ReadBezierChunk, [](TrackDocument& d) -> ChunkFrame& { return d.bezr.frame; }},
    {kSegmTag, ReadSegmentChunk, [](TrackDocument& d) -> ChunkFrame& { return d.segm.frame; }},
    {kSuppTag, ReadSuppChunk, [](TrackDocument& d) -> ChunkFrame& { return d.supp.frame; }},
    {kFundTag, ReadFundChunk, [](TrackDocument& d) -> ChunkFrame& { return d.fund.frame; }},
    {kRascTag, ReadRascChunk, [](TrackDocument& d) -> ChunkFrame& { return d.rasc.frame; }},
    {kFrenTag, ReadFrenChunk, [](TrackDocument& d) -> ChunkFrame& { return d.fren.frame; }},
    {kTubeTag, ReadTubeChunk, [](TrackDocument& d) -> ChunkFrame& { return d.tube.frame; }},
    {kCatwTag, ReadCatwChunk, [](TrackDocument& d) -> ChunkFrame& { return d.catw.frame; }},
    {kScenTag, ReadScenChunk, [](TrackDocument& d) -> ChunkFrame& { return d.scen.frame; }},
    {kScobTag, ReadScobChunk, [](TrackDocument& d) -> ChunkFrame& { return d.scob.frame; }},
    {kTeraTag, ReadTeraChunk, [](TrackDocument& d) -> ChunkFrame& { return d.tera.frame; }},
    {kEnvcTag, ReadEnvcChunk, [](TrackDocument& d) -> ChunkFrame& { return d.envc.frame; }},
}};

const ChunkKind* FindChunkKind(std::string_view tag) {
    for (const ChunkKind& kind : kChunkKinds) {
        if (kind.tag == tag) return &kind;
    }
    return nullptr;
}

// The first bytes of a file that is not a track file, shown so that a user
// can recognise what it is.
std::string Quoted(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out + "\"";
}

std::string WrongMagicDetail(const std::string& magic) {
    return "not a track file: it starts with " + Quoted(magic) + ", not " + Quoted(kMagic);
}

// "54 C4 43 4B": bytes that are no tag may not be printable at all.
std::string HexBytes(const std::uint8_t* bytes, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
        out += hex;
    }
    return out;
}

// The tag as the file holds it, lower case included, for reports.
std::string TagAsRead(const std::uint8_t* bytes) { return {reinterpret_cast<const char*>(bytes), 4}; }

// Fixed child counts of the saved tree.
void SetSavedChildCounts(TrackDocument& doc) {
    doc.topLevelCount = doc.tera.terrain.present ? 4 : 3;
    doc.trck.frame.ChildCount = 4;
    doc.info.frame.ChildCount = 0;
    doc.bezr.frame.ChildCount = 0;
    doc.segm.frame.ChildCount = 0;
    doc.supp.frame.ChildCount = 5;
    doc.fund.frame.ChildCount = 0;
    doc.rasc.frame.ChildCount = 0;
    doc.fren.frame.ChildCount = 0;
    doc.tube.frame.ChildCount = 0;
    doc.catw.frame.ChildCount = 0;
    doc.scen.frame.ChildCount = 1;
    doc.scob.frame.ChildCount = 0;
    doc.tera.frame.ChildCount = 0;
    doc.envc.frame.ChildCount = 0;
}

// A nested chunk in full: its tag, its size field and what the size counts.
constexpr std::uint64_t Whole(std::uint64_t size) { return 8 + size; }

}  // namespace

void ResetTrackDocument(TrackDocument& doc) { doc = TrackDocument{}; }

void ReadFileHeader(Reader& r, TrackDocument& doc) {
    r.setChunk(kMagic);
    doc.headerSize = ReadInt32(r);
    r.skip(4);   // bytes 8 … 11: any values load
    r.skip(16);  // reserved
    doc.topLevelCount = ReadInt32(r);
}

void WriteFileHeader(Writer& w, const TrackDocument& doc) {
    WriteTag(w, kMagic);
    WriteInt32(w, doc.headerSize);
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
    const std::string magic = ReadTag(r);
    if (magic == kMagic) return {};
    return {TrackError{TrackErrorCode::WrongMagic, std::string(kMagic), -1, 0, WrongMagicDetail(magic)}};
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
    const auto distance = static_cast<std::uint64_t>(n);
    const bool tagAtWrittenEnd = IsChunkTag(r.peek(distance, 4));
    const bool tagAfterIt = IsChunkTag(r.peek(distance + 4, 4));
    r.jump(tagAtWrittenEnd && !tagAfterIt ? distance : distance + 4);
    return n;
}

namespace {

// Where a chunk should start, four bytes that are no tag end the load: the
// walk has lost its way, and whatever it took from there would be garbage.
bool ExpectChunkTag(Reader& r) {
    const std::uint8_t* bytes = r.peek(0, 4);
    if (bytes == nullptr || IsChunkTag(bytes)) return true;  // too short: the tag's read fails
    r.fail(TrackErrorCode::NotAChunkTag, r.position(), "the bytes " + HexBytes(bytes, 4) + " are not a chunk tag");
    return false;
}

TrackResult LoadImage(TrackDocument& doc, std::span<const std::uint8_t> image, std::vector<ChunkVisit>* walk) {
    ResetTrackDocument(doc);
    TrackResult result;
    if (walk != nullptr) walk->clear();
    Reader r(image);
    r.setChunk(kMagic);

    const std::string magic = ReadTag(r);
    if (!r.failed() && magic != kMagic) {
        r.fail(TrackErrorCode::WrongMagic, 0, WrongMagicDetail(magic));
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
            if (walk != nullptr) walk->push_back({tag, offset, frame.ChunkSize, frame.ChildCount, true});
        } else {
            r.setChunk(tag);
            const std::int32_t size = SkipChunk(r);
            if (r.failed()) break;
            if (walk != nullptr) walk->push_back({tag, offset, size, 0, false});
            const std::uint64_t landed = std::min(r.position(), r.size());
            result.skippedChunks.push_back({tagAsRead, offset, static_cast<std::int64_t>(landed - at)});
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

template <class Bytes>
TrackResult BuildImage(TrackDocument& doc, Bytes& image);

template <class Bytes>
TrackResult BuildImageOrFail(TrackDocument& doc, Bytes& image) {
    try {
        return BuildImage(doc, image);
    } catch (const std::bad_alloc&) {
        const std::int64_t length = static_cast<std::int64_t>(doc.headerSize) + 8;
        return {TrackError{TrackErrorCode::OutOfMemory, "", -1, -1,
                           "not enough memory for an image of " + GroupThousands(length) + " bytes"}};
    }
}

}  // namespace

// Every list's size is checked against the file before it is allocated, but a
// large honest file may still not fit in memory; that is a failed load too.
TrackResult LoadTrackImage(TrackDocument& doc, std::span<const std::uint8_t> image, std::vector<ChunkVisit>* walk) {
    try {
        return LoadImage(doc, image, walk);
    } catch (const std::bad_alloc&) {
        ResetTrackDocument(doc);
        return {TrackError{TrackErrorCode::OutOfMemory, "", -1, -1,
                           "not enough memory to load a file of " +
                               GroupThousands(static_cast<std::int64_t>(image.size())) + " bytes"}};
    }
}

TrackResult BuildTrackImage(TrackDocument& doc, std::vector<std::uint8_t>& image) {
    return BuildImageOrFail(doc, image);
}

TrackResult BuildTrackImage(TrackDocument& doc, LargeBuffer& image) { return BuildImageOrFail(doc, image); }

TrackResult ComputeChunkSizes(TrackDocument& doc) {
    SizeCounter io;
    const bool terrain = doc.tera.terrain.present;

    const std::uint64_t envc = CountEnvcChunk(io, doc);
    const std::uint64_t tera = terrain ? CountTeraChunk(io, doc) : 0;
    const std::uint64_t scob = CountScobChunk(io, doc);
    const std::uint64_t scen = CountScenChunk(io, doc) + Whole(scob);
    const std::uint64_t catw = CountCatwChunk(io, doc);
    const std::uint64_t tube = CountTubeChunk(io, doc);
    const std::uint64_t fren = CountFrenChunk(io, doc);
    const std::uint64_t rasc = CountRascChunk(io, doc);
    const std::uint64_t fund = CountFundChunk(io, doc);
    const std::uint64_t supp =
        CountSuppChunk(io, doc) + Whole(fund) + Whole(rasc) + Whole(fren) + Whole(tube) + Whole(catw);
    const std::uint64_t segm = CountSegmentChunk(io, doc);
    const std::uint64_t bezr = CountBezierChunk(io, doc);
    const std::uint64_t info = CountInfoChunk(io, doc);
    const std::uint64_t trck = CountTrackChunk(io, doc) + Whole(info) + Whole(bezr) + Whole(segm) + Whole(supp);
    const std::uint64_t header =
        (kFileHeaderSize - 8) + Whole(trck) + Whole(scen) + (terrain ? Whole(tera) : 0) + Whole(envc);
    if (io.error()) return {*io.error()};

    // Children before parents, so the error names the innermost chunk that
    // is too large.
    const std::array<std::pair<std::string_view, std::uint64_t>, 15> sizes{{
        {kEnvcTag, envc}, {kTeraTag, tera}, {kScobTag, scob}, {kScenTag, scen}, {kCatwTag, catw},
        {kTubeTag, tube}, {kFrenTag, fren}, {kRascTag, rasc}, {kFundTag, fund}, {kSuppTag, supp},
        {kSegmTag, segm}, {kBezrTag, bezr}, {kInfoTag, info}, {kTrckTag, trck}, {kMagic, header},
    }};
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    for (const auto& [tag, size] : sizes) {
        if (size > kLargest) {
            return {TrackError{TrackErrorCode::SizeOverflow, std::string(tag), -1, -1,
                               "its size " + GroupThousands(static_cast<std::int64_t>(size)) +
                                   " passes the largest size field, " +
                                   GroupThousands(static_cast<std::int64_t>(kLargest))}};
        }
    }

    doc.envc.frame.ChunkSize = static_cast<std::int32_t>(envc);
    if (terrain) doc.tera.frame.ChunkSize = static_cast<std::int32_t>(tera);  // otherwise kept and not written
    doc.scob.frame.ChunkSize = static_cast<std::int32_t>(scob);
    doc.scen.frame.ChunkSize = static_cast<std::int32_t>(scen);
    doc.catw.frame.ChunkSize = static_cast<std::int32_t>(catw);
    doc.tube.frame.ChunkSize = static_cast<std::int32_t>(tube);
    doc.fren.frame.ChunkSize = static_cast<std::int32_t>(fren);
    doc.rasc.frame.ChunkSize = static_cast<std::int32_t>(rasc);
    doc.fund.frame.ChunkSize = static_cast<std::int32_t>(fund);
    doc.supp.frame.ChunkSize = static_cast<std::int32_t>(supp);
    doc.segm.frame.ChunkSize = static_cast<std::int32_t>(segm);
    doc.bezr.frame.ChunkSize = static_cast<std::int32_t>(bezr);
    doc.info.frame.ChunkSize = static_cast<std::int32_t>(info);
    doc.trck.frame.ChunkSize = static_cast<std::int32_t>(trck);
    doc.headerSize = static_cast<std::int32_t>(header);
    return {};
}

namespace {

template <class Bytes>
TrackResult BuildImage(TrackDocument& doc, Bytes& image) {
    if (TrackResult sized = ComputeChunkSizes(doc); !sized) return sized;
    SetSavedChildCounts(doc);

    // The header's size field is the file length minus 8: the image is sized
    // once (bytes that already have that size are only overwritten).
    const auto length = static_cast<std::size_t>(doc.headerSize) + 8;
    image.resize(length);
    Writer w(image, 0);
    WriteFileHeader(w, doc);
    WriteTrackChunk(w, doc);
    WriteInfoChunk(w, doc);
    WriteBezierChunk(w, doc);
    WriteSegmentChunk(w, doc);
    WriteSuppChunk(w, doc);
    WriteFundChunk(w, doc);
    WriteRascChunk(w, doc);
    WriteFrenChunk(w, doc);
    WriteTubeChunk(w, doc);
    WriteCatwChunk(w, doc);
    WriteScenChunk(w, doc);
    WriteScobChunk(w, doc);
    if (doc.tera.terrain.present) WriteTeraChunk(w, doc);
    WriteEnvcChunk(w, doc);
    assert(w.position() == length && "the writer and the size count disagree");
    w.finish();
    return {};
}

}  // namespace

}  // namespace vk
