// The table of chunk kinds. Adding a kind: its record in document.h, its
// transfer() in the chunk file of its group, and one row below in its place in
// the saved tree.
#include "trackio/chunk_kinds.h"

#include "trackio/chunk_frame.h"
#include "trackio/scenery_chunks.h"
#include "trackio/segment_chunk.h"
#include "trackio/support_chunks.h"
#include "trackio/track_chunks.h"

namespace vk {

namespace {

bool Always(const TrackDocument& /*doc*/) { return true; }
// "TERA" is written only when the loaded file had one.
bool WhenTerrainPresent(const TrackDocument& doc) { return doc.tera.terrain.present; }

// The size of the list or text that a path of members leads to from the
// document: `&TrackDocument::trck, &TrckChunk::trackRecords`.
template <auto... Path>
std::int64_t SizeAt(const TrackDocument& doc) {
    return static_cast<std::int64_t>((doc.*....*Path).size());
}

template <auto... Path>
constexpr ChunkFigure Records(std::string_view label, std::string_view key) {
    return {ChunkFigureSort::RecordCount, label, key, SizeAt<Path...>};
}

template <auto... Path>
constexpr ChunkFigure TextLength(std::string_view label, std::string_view key) {
    return {ChunkFigureSort::TextLength, label, key, SizeAt<Path...>};
}

// The row of the chunk that `Member` of TrackDocument holds.
template <auto Member>
constexpr ChunkKind Kind(std::string_view tag, std::string_view parent,
                         std::array<ChunkFigure, kMostChunkFigures> figures = {},
                         bool (*written)(const TrackDocument&) = Always) {
    return {
        tag, parent, figures, FrameOfChunk<Member>, written, ReadChunk<Member>, WriteChunk<Member>, CountChunk<Member>};
}

using Doc = TrackDocument;

// One row per kind, in the order of the saved tree: each parent directly before
// its children.
constexpr auto kChunkKinds = std::to_array<ChunkKind>({
    Kind<&Doc::trck>("TRCK", "", {Records<&Doc::trck, &TrckChunk::trackRecords>("track records", "trackRecords")}),
    Kind<&Doc::info>("INFO", "TRCK", {TextLength<&Doc::info, &InfoChunk::infoText>("info text", "info")}),
    Kind<&Doc::bezr>("BEZR", "TRCK",
                     {Records<&Doc::bezr, &BezrChunk::bezierRecords>("bezier records", "bezierRecords")}),
    Kind<&Doc::segm>("SEGM", "TRCK",
                     {Records<&Doc::segm, &SegmChunk::segmentRecords>("segment records", "segmentRecords")}),
    Kind<&Doc::supp>("SUPP", "TRCK"),
    Kind<&Doc::fund>("FUND", "SUPP", {Records<&Doc::fund, &FundChunk::foundations>("foundations", "foundations")}),
    Kind<&Doc::rasc>("RASC", "SUPP", {Records<&Doc::rasc, &RascChunk::rascRecords>("rasc records", "rascRecords")}),
    Kind<&Doc::fren>("FREN", "SUPP", {Records<&Doc::fren, &FrenChunk::freeNodes>("free nodes", "freeNodes")}),
    Kind<&Doc::tube>("TUBE", "SUPP", {Records<&Doc::tube, &TubeChunk::tubes>("tubes", "tubes")}),
    Kind<&Doc::catw>("CATW", "SUPP", {Records<&Doc::catw, &CatwChunk::catwRecords>("catw records", "catwRecords")}),
    Kind<&Doc::scen>("SCEN", "", {Records<&Doc::scen, &ScenChunk::scenRecords>("scenery records", "sceneryRecords")}),
    Kind<&Doc::scob>("SCOB", "SCEN",
                     {Records<&Doc::scob, &ScobChunk::scobRecords>("scenery objects", "sceneryObjects")}),
    Kind<&Doc::tera>("TERA", "", {}, WhenTerrainPresent),
    Kind<&Doc::envc>(
        "ENVC", "",
        {TextLength<&Doc::envc, &EnvcChunk::environment, &EnvcBlock::text1>("environment text 1", "environment1"),
         TextLength<&Doc::envc, &EnvcChunk::environment, &EnvcBlock::text2>("environment text 2", "environment2")}),
});

}  // namespace

std::span<const ChunkKind> ChunkKinds() { return kChunkKinds; }

const ChunkKind* FindChunkKind(std::string_view tag) {
    for (const ChunkKind& kind : kChunkKinds) {
        if (kind.tag == tag) return &kind;
    }
    return nullptr;
}

std::size_t ChunkKindIndex(std::string_view tag) {
    const ChunkKind* kind = FindChunkKind(tag);
    return kind != nullptr ? static_cast<std::size_t>(kind - kChunkKinds.data()) : kChunkKinds.size();
}

}  // namespace vk
