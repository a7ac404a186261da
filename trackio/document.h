// The in-memory track: every field that a ".vktrack" file carries, grouped by
// the chunk that stores it. Lists are std::vector (List below) and their size
// is the record count written to disk; nothing else keeps a second copy of a
// count.
//
// Singles are held as float and only ever copied, never computed on, so the
// exact 32-bit pattern read (NaNs and denormals included) is the one written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fileio/large_block.h"

namespace vk {

// A list of records. A track of 100 MB holds lists of tens of megabytes, and
// filling fresh memory costs more than the load's own work; their allocator
// maps such lists for huge pages (see large_block.h).
template <class T>
using List = std::vector<T, LargeBlockAllocator<T>>;

// A text as the file stores it: one byte per character, carried byte for byte.
using Text = std::string;

struct Vec3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
};

// Size field and child count of a chunk. Loaded as stored; the save overwrites
// both with the computed size and the fixed child count of the saved tree.
struct ChunkFrame {
    std::int32_t ChunkSize = 0;
    std::int32_t ChildCount = 0;
};

// ---- "TRCK", "INFO", "BEZR" ----------------------------------------------

struct TrackRecord {
    bool flag = false;
    std::int32_t value1 = 0;  // 24-bit values, 0 … 16777215 after a load
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
    Text text;
};

struct TrckChunk {
    ChunkFrame frame;
    std::int32_t trackHeader1 = 0;
    List<TrackRecord> trackRecords;
    std::int32_t trackHeader2 = 0;
    std::array<std::int32_t, 8> trackTrailers{};  // trackTrailer1 … trackTrailer8, 24-bit values
};

struct InfoChunk {
    ChunkFrame frame;
    Text infoText;
};

struct BezierRecord {
    std::array<float, 10> values{};  // value1 … value10
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
};

struct BezrChunk {
    ChunkFrame frame;
    List<BezierRecord> bezierRecords;
};

// ---- "SEGM" ----------------------------------------------------------------

struct SegmentBlock1 {
    float single1 = 0, single2 = 0, single3 = 0, single4 = 0;
    bool flag1 = false;
    float single5 = 0;
    std::uint8_t byte1 = 0, byte2 = 0, byte3 = 0;
    bool flag2 = false;
    float single6 = 0, single7 = 0, single8 = 0;
    bool flag3 = false;
    float single9 = 0, single10 = 0, single11 = 0;
};

// Kinds 2 and 3 declare the same fields; their disk layouts differ, so they
// are two types.
struct SegmentBlock2 {
    float single1 = 0, single2 = 0, single3 = 0;
    std::uint8_t byte1 = 0;
    bool flag1 = false, flag2 = false;
};
struct SegmentBlock3 {
    float single1 = 0, single2 = 0, single3 = 0;
    std::uint8_t byte1 = 0;
    bool flag1 = false, flag2 = false;
};

struct SegmentBlock4 {
    bool flag1 = false, flag2 = false;
    float single1 = 0, single2 = 0, single3 = 0;
    bool flag3 = false;
    float single4 = 0, single5 = 0, single6 = 0, single7 = 0;
    bool flag4 = false, flag5 = false;
};

struct SegmentRecord {
    std::int32_t kind = 0;                            // 1…4 select a block, 0 a bare block length, others nothing
    std::int32_t value1 = 0, value2 = 0, value3 = 0;  // 24-bit values
    bool flag1 = false, flag2 = false;
    std::uint32_t block = 0;  // kinds 1…4: the index of its block in the chunk's list of that kind
};

// A segment with a block of every kind, as code that builds a track fills one
// in; SegmChunk::add keeps the record and the one block that its kind selects.
struct WholeSegment : SegmentRecord {
    SegmentBlock1 block1;
    SegmentBlock2 block2;
    SegmentBlock3 block3;
    SegmentBlock4 block4;
};

// The blocks stand in lists of their own kind: a record of a kind without a
// block takes 33 bytes on disk, and with room for every block it took 148 in
// memory.
struct SegmChunk {
    ChunkFrame frame;
    bool segmentFlag = false;
    List<SegmentRecord> segmentRecords;
    List<SegmentBlock1> blocks1;
    List<SegmentBlock2> blocks2;
    List<SegmentBlock3> blocks3;
    List<SegmentBlock4> blocks4;

    // Appends the record, and the block that its kind selects to that kind's list.
    void add(const WholeSegment& segment);
};

// ---- "SUPP", "FUND", "RASC", "FREN", "TUBE", "CATW" ------------------------

struct Foundation {
    Vec3 position;
    bool flagA = false;
    float valueA = 0;
    bool flagB = false;
    float valueB = 0;
};

struct FreeNode {
    Vec3 position;
};

// kind 1: `index` names a Foundation; kind 2: a FreeNode; other kinds name no node.
struct TubeEnd {
    std::int32_t kind = 0;
    std::int32_t index = 0;
    std::int32_t extra = 0;  // carried with the end, never interpreted
};

struct SupportTube {
    TubeEnd end1;
    TubeEnd end2;
    std::int32_t tubeType = 0;
    std::int32_t auxInt = 0;
    float auxSingle = 0;
};

struct RascEntry {
    std::int32_t intValue = 0;
    float singleValue = 0;
};

// `entryCount` is carried as stored, even when 0 or negative (the record then
// has no entries). Its entries are RascChunk::rascEntries[firstEntry …],
// max(entryCount, 0) of them.
struct RascRecord {
    std::int32_t entryCount = 0;
    std::uint32_t firstEntry = 0;
};

// `reservedLength` zero bytes follow the record on disk when it is positive.
struct CatwRecord {
    std::int32_t value1 = 0, value2 = 0, value3 = 0, value4 = 0, value5 = 0, value6 = 0;
    std::int32_t reservedLength = 0;
};

struct SuppChunk {
    ChunkFrame frame;
};

struct FundChunk {
    ChunkFrame frame;
    List<Foundation> foundations;
};

// The entries of all records stand in one list, record after record: a record
// without entries takes 4 bytes on disk, and with a list of its own it took 32
// in memory.
struct RascChunk {
    ChunkFrame frame;
    List<RascRecord> rascRecords;
    List<RascEntry> rascEntries;

    // Appends a record with `entryCount` and these entries.
    void addRecord(std::int32_t entryCount, std::span<const RascEntry> entries);
    // The entries of `record`, a record of this chunk.
    [[nodiscard]] std::span<const RascEntry> entriesOf(const RascRecord& record) const;
};

struct FrenChunk {
    ChunkFrame frame;
    List<FreeNode> freeNodes;
};

struct TubeChunk {
    ChunkFrame frame;
    List<SupportTube> tubes;
};

struct CatwChunk {
    ChunkFrame frame;
    List<CatwRecord> catwRecords;
};

// ---- "SCEN", "SCOB", "TERA", "ENVC" ----------------------------------------

struct ScenRecord {
    Vec3 vector;
    float realValue = 0;
    std::int32_t intValue = 0;
};

struct ScobRecord {
    Text text1;
    Text text2;
    Vec3 row1, row2, row3, column4, vector5;
};

struct TeraBlock {
    bool present = false;  // not on disk: whether the loaded file had a "TERA" chunk
    std::int32_t columnCount = 0;
    std::int32_t rowCount = 0;
    float real1 = 0, real2 = 0;
    Text text1;
    float real3 = 0;
    Text text2;
    float real4 = 0;
    Text text3;
    float real5 = 0;
    std::uint8_t rawByte = 0;
    bool flag = false;
    // columnCount × rowCount singles, row by row: cell (column c, row r) is
    // cells[r * columnCount + c], the order in which the file stores them.
    List<float> cells;
};

struct EnvcBlock {
    Text text1;
    Text text2;
};

struct ScenChunk {
    ChunkFrame frame;
    List<ScenRecord> scenRecords;
};

struct ScobChunk {
    ChunkFrame frame;
    List<ScobRecord> scobRecords;
};

struct TeraChunk {
    ChunkFrame frame;
    TeraBlock terrain;
};

struct EnvcChunk {
    ChunkFrame frame;
    EnvcBlock environment;
};

// ---- The whole track -------------------------------------------------------

struct TrackDocument {
    std::int32_t headerSize = 0;     // the header's size field
    std::int32_t topLevelCount = 0;  // the header's count of top-level chunks

    TrckChunk trck;
    InfoChunk info;
    BezrChunk bezr;
    SegmChunk segm;
    SuppChunk supp;
    FundChunk fund;
    RascChunk rasc;
    FrenChunk fren;
    TubeChunk tube;
    CatwChunk catw;
    ScenChunk scen;
    ScobChunk scob;
    TeraChunk tera;
    EnvcChunk envc;
};

}  // namespace vk
