// The fixture's bytes, field by field in disk order. Marks name the places
// that the normalisation tests change, and where each chunk's records (the
// terrain's cells) start and end.
#include "tests/support/track_fixture.h"

namespace vk::test {

namespace {

Bytes ListPayload(std::int32_t count, const Bytes& records) {
    Bytes b;
    b.mark("reserved").zeros(16).mark("count").i32(count).mark("records");
    b.append(records);
    return b.mark("recordsEnd").zeros(16);
}

Chunk TrckChunk(std::vector<Chunk> children) {
    Bytes b;
    b.i32(0x01020304)  // trackHeader1
        .i32(2)        // record count
        .mark("records")
        .i32(-7);  // trackHeader2
    // record 0: flag, 7 reserved, text, value1 … value4
    b.mark("rec0.flag").flag(true).mark("rec0.reserved").zeros(7).text("a\xE9z");
    b.mark("rec0.value1").i24(0x123456).i24(0xFFFFFF).i24(0).i24(1);
    // record 1: an empty text
    b.flag(false).zeros(7).mark("rec1.textLength").i32(0).i24(7).i24(8).i24(9).i24(10).mark("recordsEnd");
    // trackTrailer1 … 8
    b.i24(0x10).i24(0x20).i24(0x30).i24(0x40).i24(0xABCDEF).i24(0x60).i24(0x70).i24(0x80);
    b.mark("reserved").zeros(16);
    return {"TRCK", b, std::move(children)};
}

Chunk InfoChunk() {
    Bytes b;
    b.mark("reserved").zeros(16).text("Designer's notes");
    return {"INFO", b, {}};
}

Chunk BezrChunk() {
    Bytes records;
    // record 0: value1 … value10, flag1, flag3, flag2, 17 reserved
    records.f32(1.0F).f32(-2.0F).u32(kSignallingNaN).u32(kNegativeQuietNaN).u32(kSmallestDenormal);
    records.u32(kNegativeInfinity).u32(kNegativeZero).f32(8.0F).f32(9.0F).f32(10.0F);
    records.mark("rec0.flag1").flag(true).flag(false).flag(true).mark("rec0.reserved").zeros(17);
    // record 1: flag1 false, flag3 true, flag2 false
    for (int i = 0; i < 10; ++i) records.f32(0.5F);
    records.flag(false).flag(true).flag(false).zeros(17);
    Bytes b;
    b.zeros(16).i32(2).mark("records").append(records).mark("recordsEnd").zeros(16);
    return {"BEZR", b, {}};
}

// kind, flag1, value1 … value3, flag2, 15 reserved
void SegmentCommon(Bytes& b, std::int32_t kind, std::uint32_t first) {
    b.i32(kind).flag(kind % 2 == 0).i24(first).i24(first + 1).i24(first + 2).flag(kind % 2 != 0).zeros(15);
}

Chunk SegmChunk() {
    Bytes b;
    b.i32(7)  // record count
        .mark("records")
        .flag(true)  // segmentFlag
        .zeros(16);
    SegmentCommon(b, 0, 1);
    b.i32(0);  // block length, no block
    SegmentCommon(b, 1, 4);
    b.mark("kind1.length").i32(126);
    b.f32(1).f32(2).f32(3).f32(4);                // single1 … single4
    b.u8(0x11).u8(0x12).flag(true).u8(0x13);      // byte1, byte2, flag1, byte3
    b.f32(5).mark("kind1.reserved").zeros(4);     // single5
    b.flag(false).f32(9).zeros(4);                // flag3, single9
    b.f32(10).f32(11).zeros(4);                   // single10, single11
    b.flag(true).f32(6).f32(7).f32(8).zeros(64);  // flag2, single6 … single8
    SegmentCommon(b, 2, 7);
    b.i32(36);
    b.zeros(3).u8(0x21).f32(21).f32(22).f32(23).zeros(4);  // byte1, single1 … single3
    b.flag(true).flag(false).zeros(14);                    // flag1, flag2
    SegmentCommon(b, 3, 10);
    b.i32(28);
    b.f32(31).f32(32).f32(33).zeros(3).u8(0x31);  // single1 … single3, byte1
    b.flag(false).flag(true).zeros(10);           // flag1, flag2
    SegmentCommon(b, 4, 13);
    b.i32(50);
    b.f32(41).f32(42).f32(43).zeros(4).f32(47);     // single1 … single3, single7
    b.flag(true).flag(false);                       // flag1, flag3
    b.f32(44).f32(45).f32(46);                      // single4 … single6
    b.flag(true).flag(false).flag(true).zeros(13);  // flag4, flag5, flag2
    SegmentCommon(b, 5, 16);                        // no block length, no block
    SegmentCommon(b, -1, 19);                       // no block length, no block
    b.mark("recordsEnd").zeros(16);
    return {"SEGM", b, {}};
}

Chunk FundChunk() {
    Bytes r;
    // flagA, valueA, flagB, valueB, 6 reserved, position, 64 reserved
    r.mark("rec0.flagA").flag(true).f32(1.5F).flag(false).f32(-2.5F).mark("rec0.reserved").zeros(6);
    r.f32(10).f32(20).f32(30).zeros(64);
    r.flag(false).f32(0).flag(true).u32(kSignallingNaN).zeros(6).f32(-1).f32(-2).f32(-3).zeros(64);
    return {"FUND", ListPayload(2, r), {}};
}

Chunk RascChunk() {
    Bytes r;
    r.i32(2)  // entryCount
        .i32(7)
        .f32(0.5F)
        .zeros(16)  // entry 0: intValue, singleValue, 16 reserved
        .i32(-8)
        .u32(kNegativeZero)
        .zeros(16)  // entry 1
        .i32(0)     // a record with no entries
        .i32(-4);   // a negative entryCount is carried
    return {"RASC", ListPayload(3, r), {}};
}

Chunk FrenChunk() {
    Bytes r;
    r.f32(1).f32(2).f32(3).zeros(16).f32(4).f32(5).f32(6).zeros(16);
    return {"FREN", ListPayload(2, r), {}};
}

Chunk TubeChunk() {
    Bytes r;
    // end1: kind, extra, index, 4 reserved; end2 likewise
    r.i32(2).i32(0).i32(7).zeros(4).i32(1).i32(5).i32(3).zeros(4);
    r.i32(4).i32(-1).f32(0.25F).zeros(4);  // tubeType, auxInt, auxSingle, 4 reserved
    // ends that name no node, carried as they are
    r.i32(9).i32(-2).i32(100).zeros(4).i32(2).i32(0).i32(-1).zeros(4);
    r.i32(4).i32(0).u32(kSignallingNaN).zeros(4);
    return {"TUBE", ListPayload(2, r), {}};
}

Chunk CatwChunk() {
    Bytes r;
    r.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(5).zeros(5);  // value1 … 6, reservedLength 5
    r.i32(7).i32(8).i32(9).i32(10).i32(11).i32(12).i32(-2);       // reservedLength -2: no stretch
    return {"CATW", ListPayload(2, r), {}};
}

Chunk ScenChunk(std::vector<Chunk> children) {
    Bytes r;
    r.f32(1).f32(2).f32(3).i32(42).f32(3.0F).zeros(44);  // vector, intValue, realValue, 44 reserved
    return {"SCEN", ListPayload(1, r), std::move(children)};
}

Chunk ScobChunk() {
    Bytes r;
    r.text("cde").text("ab");  // text2 first, then text1
    for (int i = 1; i <= 15; ++i) r.f32(static_cast<float>(i));
    r.zeros(20);
    r.mark("rec1.text2Length").i32(0).i32(0);
    for (int i = 1; i <= 15; ++i) r.f32(0.5F * static_cast<float>(i));
    r.zeros(20);
    return {"SCOB", ListPayload(2, r), {}};
}

Chunk TeraChunk() {
    Bytes b;
    b.i32(2)
        .i32(3)  // columnCount, rowCount
        .f32(1)
        .f32(2)  // real1, real2
        .mark("text1Length")
        .text("")  // text1
        .f32(3)
        .text("t2")
        .f32(4)  // real3, text2, real4
        .mark("flag")
        .flag(true)
        .zeros(4)  // flag, 4 reserved
        .text("")
        .f32(5)  // text3, real5
        .mark("rawByte")
        .u8(0x01)
        .zeros(15);  // rawByte, 15 reserved
    // cells: row 0 (columns 0, 1), row 1, row 2
    b.mark("records").f32(0.0F).f32(0.25F).u32(kSignallingNaN).u32(kSmallestDenormal).f32(-1.0F);
    b.u32(kNegativeInfinity).mark("recordsEnd").zeros(16);
    return {"TERA", b, {}};
}

Chunk EnvcChunk() {
    Bytes b;
    b.zeros(16).text("sky").mark("text2Length").text("").zeros(16);
    return {"ENVC", b, {}};
}

}  // namespace

std::vector<Chunk> FixtureChunks(bool terrain) {
    std::vector<Chunk> chunks;
    chunks.push_back(TrckChunk(
        {InfoChunk(), BezrChunk(), SegmChunk(),
         Chunk{"SUPP", Bytes().zeros(32), {FundChunk(), RascChunk(), FrenChunk(), TubeChunk(), CatwChunk()}}}));
    chunks.push_back(ScenChunk({ScobChunk()}));
    if (terrain) chunks.push_back(TeraChunk());
    chunks.push_back(EnvcChunk());
    return chunks;
}

std::vector<Chunk> EmptyChunks() {
    const Bytes list = ListPayload(0, Bytes());
    Bytes trck;
    trck.i32(0).i32(0).i32(0);
    for (int i = 0; i < 8; ++i) trck.i24(0);
    trck.zeros(16);
    std::vector<Chunk> supportChildren;
    for (const char* tag : {"FUND", "RASC", "FREN", "TUBE", "CATW"}) supportChildren.push_back({tag, list, {}});
    return {
        Chunk{"TRCK",
              trck,
              {Chunk{"INFO", Bytes().zeros(16).i32(0), {}}, Chunk{"BEZR", list, {}},
               Chunk{"SEGM", Bytes().i32(0).flag(false).zeros(32), {}},
               Chunk{"SUPP", Bytes().zeros(32), supportChildren}}},
        Chunk{"SCEN", list, {Chunk{"SCOB", list, {}}}},
        Chunk{"ENVC", Bytes().zeros(16).i32(0).i32(0).zeros(16), {}},
    };
}

}  // namespace vk::test
