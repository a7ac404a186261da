// The table of chunk kinds. Adding a kind: its record and transfer(), its
// named Read/Write/Count operations, and one row below in its place in the
// saved tree.
#include "trackio/chunk_kinds.h"

#include <array>

#include "trackio/scenery_chunks.h"
#include "trackio/segment_chunk.h"
#include "trackio/support_chunks.h"
#include "trackio/track_chunks.h"

namespace vk {

namespace {

template <auto Chunk>
ChunkFrame& FrameOf(TrackDocument& doc) {
    return (doc.*Chunk).frame;
}

bool Always(const TrackDocument& /*doc*/) { return true; }
// "TERA" is written only when the loaded file had one.
bool WhenTerrainPresent(const TrackDocument& doc) { return doc.tera.terrain.present; }

template <auto Chunk, auto List>
std::int64_t RecordCount(const TrackDocument& doc) {
    return static_cast<std::int64_t>(((doc.*Chunk).*List).size());
}

std::int64_t Length(const Text& text) { return static_cast<std::int64_t>(text.size()); }

constexpr std::array<ChunkFigure, 1> kTrckLists{{
    {"track records", "trackRecords", RecordCount<&TrackDocument::trck, &TrckChunk::trackRecords>},
}};
constexpr std::array<ChunkFigure, 1> kInfoTexts{{
    {"info text", "info", [](const TrackDocument& d) { return Length(d.info.infoText); }},
}};
constexpr std::array<ChunkFigure, 1> kBezrLists{{
    {"bezier records", "bezierRecords", RecordCount<&TrackDocument::bezr, &BezrChunk::bezierRecords>},
}};
constexpr std::array<ChunkFigure, 1> kSegmLists{{
    {"segment records", "segmentRecords", RecordCount<&TrackDocument::segm, &SegmChunk::segmentRecords>},
}};
constexpr std::array<ChunkFigure, 1> kFundLists{{
    {"foundations", "foundations", RecordCount<&TrackDocument::fund, &FundChunk::foundations>},
}};
constexpr std::array<ChunkFigure, 1> kRascLists{{
    {"rasc records", "rascRecords", RecordCount<&TrackDocument::rasc, &RascChunk::rascRecords>},
}};
constexpr std::array<ChunkFigure, 1> kFrenLists{{
    {"free nodes", "freeNodes", RecordCount<&TrackDocument::fren, &FrenChunk::freeNodes>},
}};
constexpr std::array<ChunkFigure, 1> kTubeLists{{
    {"tubes", "tubes", RecordCount<&TrackDocument::tube, &TubeChunk::tubes>},
}};
constexpr std::array<ChunkFigure, 1> kCatwLists{{
    {"catw records", "catwRecords", RecordCount<&TrackDocument::catw, &CatwChunk::catwRecords>},
}};
constexpr std::array<ChunkFigure, 1> kScenLists{{
    {"scenery records", "sceneryRecords", RecordCount<&TrackDocument::scen, &ScenChunk::scenRecords>},
}};
constexpr std::array<ChunkFigure, 1> kScobLists{{
    {"scenery objects", "sceneryObjects", RecordCount<&TrackDocument::scob, &ScobChunk::scobRecords>},
}};
constexpr std::array<ChunkFigure, 2> kEnvcTexts{{
    {"environment text 1", "environment1", [](const TrackDocument& d) { return Length(d.envc.environment.text1); }},
    {"environment text 2", "environment2", [](const TrackDocument& d) { return Length(d.envc.environment.text2); }},
}};

// One row per kind, so the table reads as a table.
// clang-format off
constexpr std::array<ChunkKind, kChunkKindCount> kChunkKinds{{
//   tag       parent    frame                          written             read              write              count              lists       texts
    {kTrckTag, "",       FrameOf<&TrackDocument::trck>, Always,             ReadTrackChunk,   WriteTrackChunk,   CountTrackChunk,   kTrckLists, {}},
    {kInfoTag, kTrckTag, FrameOf<&TrackDocument::info>, Always,             ReadInfoChunk,    WriteInfoChunk,    CountInfoChunk,    {},         kInfoTexts},
    {kBezrTag, kTrckTag, FrameOf<&TrackDocument::bezr>, Always,             ReadBezierChunk,  WriteBezierChunk,  CountBezierChunk,  kBezrLists, {}},
    {kSegmTag, kTrckTag, FrameOf<&TrackDocument::segm>, Always,             ReadSegmentChunk, WriteSegmentChunk, CountSegmentChunk, kSegmLists, {}},
    {kSuppTag, kTrckTag, FrameOf<&TrackDocument::supp>, Always,             ReadSuppChunk,    WriteSuppChunk,    CountSuppChunk,    {},         {}},
    {kFundTag, kSuppTag, FrameOf<&TrackDocument::fund>, Always,             ReadFundChunk,    WriteFundChunk,    CountFundChunk,    kFundLists, {}},
    {kRascTag, kSuppTag, FrameOf<&TrackDocument::rasc>, Always,             ReadRascChunk,    WriteRascChunk,    CountRascChunk,    kRascLists, {}},
    {kFrenTag, kSuppTag, FrameOf<&TrackDocument::fren>, Always,             ReadFrenChunk,    WriteFrenChunk,    CountFrenChunk,    kFrenLists, {}},
    {kTubeTag, kSuppTag, FrameOf<&TrackDocument::tube>, Always,             ReadTubeChunk,    WriteTubeChunk,    CountTubeChunk,    kTubeLists, {}},
    {kCatwTag, kSuppTag, FrameOf<&TrackDocument::catw>, Always,             ReadCatwChunk,    WriteCatwChunk,    CountCatwChunk,    kCatwLists, {}},
    {kScenTag, "",       FrameOf<&TrackDocument::scen>, Always,             ReadScenChunk,    WriteScenChunk,    CountScenChunk,    kScenLists, {}},
    {kScobTag, kScenTag, FrameOf<&TrackDocument::scob>, Always,             ReadScobChunk,    WriteScobChunk,    CountScobChunk,    kScobLists, {}},
    {kTeraTag, "",       FrameOf<&TrackDocument::tera>, WhenTerrainPresent, ReadTeraChunk,    WriteTeraChunk,    CountTeraChunk,    {},         {}},
    {kEnvcTag, "",       FrameOf<&TrackDocument::envc>, Always,             ReadEnvcChunk,    WriteEnvcChunk,    CountEnvcChunk,    {},         kEnvcTexts},
}};
// clang-format on

}  // namespace

std::span<const ChunkKind, kChunkKindCount> ChunkKinds() { return kChunkKinds; }

const ChunkKind* FindChunkKind(std::string_view tag) {
    for (const ChunkKind& kind : kChunkKinds) {
        if (kind.tag == tag) return &kind;
    }
    return nullptr;
}

}  // namespace vk
