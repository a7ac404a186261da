// Every chunk kind against the hand-made fixture: a load puts each field where
// it belongs, a save gives the same bytes back, the size fields follow the
// formulas, and a save normalises what the format leaves free.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tests/support/track_fixture.h"
#include "trackio/track_file.h"

namespace vk {
namespace {

using test::Bits;
using Image = std::vector<std::uint8_t>;

// Checks loading and saving against one fixture whose bytes are laid out by hand, so an error made
// alike in both directions still shows. The field tests load it and compare single values; the
// later tests save a document and compare its bytes or its computed sizes, also after bytes that
// the format leaves free were altered. Load and Save turn a failed result into a test failure with
// its message and carry on, because a helper that returns a value cannot use ASSERT. Save takes a
// document it may change, as building an image also fills in the document's size fields.
TrackDocument Load(const Image& image) {
    TrackDocument doc;
    const TrackResult result = LoadTrackImage(doc, image);
    EXPECT_TRUE(result) << result.error->message();
    return doc;
}

Image Save(TrackDocument& doc) {
    Image image;
    const TrackResult result = BuildTrackImage(doc, image);
    EXPECT_TRUE(result) << result.error->message();
    return image;
}

TEST(ChunkLayout, TrackInfoAndBezierFields) {
    const TrackDocument doc = Load(test::FixtureFile().bytes);
    const TrckChunk& t = doc.trck;
    EXPECT_EQ(t.trackHeader1, 0x01020304);
    EXPECT_EQ(t.trackHeader2, -7);
    ASSERT_EQ(t.trackRecords.size(), 2U);
    const TrackRecord& r0 = t.trackRecords[0];
    EXPECT_TRUE(r0.flag);
    // 0xE9 followed by "z" is not valid UTF-8, so this also shows that the text's bytes are
    // carried without conversion.
    EXPECT_EQ(r0.text, "a\xE9z");
    // The fixture's value2 has all 24 bits set and is expected as 16,777,215, so a 24-bit value is
    // read without a sign.
    EXPECT_EQ(r0.value1, 0x123456);
    EXPECT_EQ(r0.value2, 0xFFFFFF);
    EXPECT_EQ(r0.value4, 1);
    EXPECT_FALSE(t.trackRecords[1].flag);
    EXPECT_EQ(t.trackRecords[1].text, "");
    EXPECT_EQ(t.trackRecords[1].value1, 7) << "the field after an empty text starts right after its length";
    // The trailers are counted from 0 here and from 1 in the fixture's comment, so index 4 is the
    // fifth one.
    EXPECT_EQ(t.trackTrailers[4], 0xABCDEF);
    EXPECT_EQ(t.trackTrailers[7], 0x80);

    EXPECT_EQ(doc.info.infoText, "Designer's notes");

    ASSERT_EQ(doc.bezr.bezierRecords.size(), 2U);
    const BezierRecord& b0 = doc.bezr.bezierRecords[0];
    EXPECT_EQ(b0.values[1], -2.0F);
    // Special values are compared by their bits: a NaN is unequal even to itself, and -0 equals
    // +0, so a comparison as floats would fail for the one and miss a lost sign in the other.
    EXPECT_EQ(Bits(b0.values[2]), test::kSignallingNaN);
    EXPECT_EQ(Bits(b0.values[3]), test::kNegativeQuietNaN);
    EXPECT_EQ(Bits(b0.values[4]), test::kSmallestDenormal);
    EXPECT_EQ(Bits(b0.values[5]), test::kNegativeInfinity);
    EXPECT_EQ(Bits(b0.values[6]), test::kNegativeZero);
    EXPECT_EQ(b0.values[9], 10.0F);
    // On disk the flags stand as flag1, flag3, flag2.
    EXPECT_TRUE(b0.flag1);
    EXPECT_FALSE(b0.flag3);
    EXPECT_TRUE(b0.flag2);
    const BezierRecord& b1 = doc.bezr.bezierRecords[1];
    EXPECT_FALSE(b1.flag1);
    EXPECT_TRUE(b1.flag3);
    EXPECT_FALSE(b1.flag2);
}

TEST(ChunkLayout, SegmentFields) {
    const TrackDocument doc = Load(test::FixtureFile().bytes);
    EXPECT_TRUE(doc.segm.segmentFlag);
    const auto& s = doc.segm.segmentRecords;
    ASSERT_EQ(s.size(), 7U);
    EXPECT_EQ(s[0].kind, 0);
    // The fixture derives the flags from the kind: an even kind has flag1 set and flag2 clear, an
    // odd one the reverse. The three values are consecutive numbers, here 1 to 3.
    EXPECT_TRUE(s[0].flag1);
    EXPECT_EQ(s[0].value1, 1);
    EXPECT_EQ(s[0].value3, 3);
    EXPECT_FALSE(s[0].flag2);

    // One block of each kind, each in its kind's list; the kinds without a
    // block add none.
    for (const std::size_t blocks :
         {doc.segm.blocks1.size(), doc.segm.blocks2.size(), doc.segm.blocks3.size(), doc.segm.blocks4.size()}) {
        EXPECT_EQ(blocks, 1U);
    }
    // A record's `block` is an index into the list of its own kind, so the same index in records
    // of different kinds means different blocks.
    const SegmentBlock1& k1 = doc.segm.blocks1.at(s[1].block);
    EXPECT_EQ(k1.single4, 4.0F);
    EXPECT_EQ(k1.byte1, 0x11);
    EXPECT_EQ(k1.byte2, 0x12);
    EXPECT_TRUE(k1.flag1);
    EXPECT_EQ(k1.byte3, 0x13);
    EXPECT_EQ(k1.single5, 5.0F);
    EXPECT_FALSE(k1.flag3);
    EXPECT_EQ(k1.single9, 9.0F);
    EXPECT_EQ(k1.single10, 10.0F);
    EXPECT_EQ(k1.single11, 11.0F);
    // On disk flag2 and single6 to single8 stand behind single11, so the order of the names is not
    // the order of the bytes.
    EXPECT_TRUE(k1.flag2);
    EXPECT_EQ(k1.single6, 6.0F);
    EXPECT_EQ(k1.single8, 8.0F);

    const SegmentBlock2& k2 = doc.segm.blocks2.at(s[2].block);
    // Three reserved bytes stand before byte1, and a reader that took the first of them would find
    // 0 here.
    EXPECT_EQ(k2.byte1, 0x21);
    EXPECT_EQ(k2.single1, 21.0F);
    EXPECT_EQ(k2.single3, 23.0F);
    EXPECT_TRUE(k2.flag1);
    EXPECT_FALSE(k2.flag2);

    const SegmentBlock3& k3 = doc.segm.blocks3.at(s[3].block);
    EXPECT_EQ(k3.single3, 33.0F);
    EXPECT_EQ(k3.byte1, 0x31);
    EXPECT_FALSE(k3.flag1);
    EXPECT_TRUE(k3.flag2);

    const SegmentBlock4& k4 = doc.segm.blocks4.at(s[4].block);
    EXPECT_EQ(k4.single1, 41.0F);
    // single7 stands before single4 to single6 on disk, and flag2 after flag5. The distinct
    // numbers 41 to 47 make a swapped pair show up.
    EXPECT_EQ(k4.single7, 47.0F);
    EXPECT_TRUE(k4.flag1);
    EXPECT_FALSE(k4.flag3);
    EXPECT_EQ(k4.single4, 44.0F);
    EXPECT_EQ(k4.single6, 46.0F);
    EXPECT_TRUE(k4.flag4);
    EXPECT_FALSE(k4.flag5);
    EXPECT_TRUE(k4.flag2);

    // Kinds outside 0 … 4 have no block length: the next record follows the
    // common part directly.
    EXPECT_EQ(s[5].kind, 5);
    // The record of kind 5 is followed at once by that of kind -1. Had a block length been read
    // after kind 5, the last record would start 4 bytes late and its value3 could not be 19 + 2 =
    // 21.
    EXPECT_EQ(s[5].value1, 16);
    EXPECT_EQ(s[6].kind, -1);
    EXPECT_EQ(s[6].value3, 21);
}

TEST(ChunkLayout, SupportFields) {
    const TrackDocument doc = Load(test::FixtureFile().bytes);
    ASSERT_EQ(doc.fund.foundations.size(), 2U);
    const Foundation& f0 = doc.fund.foundations[0];
    EXPECT_TRUE(f0.flagA);
    EXPECT_EQ(f0.valueA, 1.5F);
    EXPECT_FALSE(f0.flagB);
    EXPECT_EQ(f0.valueB, -2.5F);
    EXPECT_EQ(f0.position.x, 10.0F);
    EXPECT_EQ(f0.position.z, 30.0F);
    EXPECT_EQ(Bits(doc.fund.foundations[1].valueB), test::kSignallingNaN);

    const auto& rasc = doc.rasc.rascRecords;
    ASSERT_EQ(rasc.size(), 3U);
    EXPECT_EQ(rasc[0].entryCount, 2);
    ASSERT_EQ(doc.rasc.rascEntries.size(), 2U) << "the entries of every record in one list";
    // The records keep only a count of their own, and entriesOf finds the stretch of the shared
    // list that belongs to a record.
    const std::span<const RascEntry> entries = doc.rasc.entriesOf(rasc[0]);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[1].intValue, -8);
    EXPECT_EQ(Bits(entries[1].singleValue), test::kNegativeZero);
    EXPECT_EQ(rasc[1].entryCount, 0);
    EXPECT_EQ(rasc[2].entryCount, -4) << "carried as stored";
    // The negative count stays in the record but has to act as 0 when the entries are looked up.
    EXPECT_TRUE(doc.rasc.entriesOf(rasc[2]).empty());

    ASSERT_EQ(doc.fren.freeNodes.size(), 2U);
    EXPECT_EQ(doc.fren.freeNodes[1].position.y, 5.0F);

    ASSERT_EQ(doc.tube.tubes.size(), 2U);
    const SupportTube& t0 = doc.tube.tubes[0];
    // On disk each end is kind, extra, index.
    EXPECT_EQ(t0.end1.kind, 2);
    EXPECT_EQ(t0.end1.extra, 0);
    EXPECT_EQ(t0.end1.index, 7);
    EXPECT_EQ(t0.end2.kind, 1);
    EXPECT_EQ(t0.end2.extra, 5);
    EXPECT_EQ(t0.end2.index, 3);
    EXPECT_EQ(t0.tubeType, 4);
    EXPECT_EQ(t0.auxInt, -1);
    EXPECT_EQ(t0.auxSingle, 0.25F);
    // Kind 9 and index -1 name no node; loading keeps such ends as they are instead of turning the
    // file away.
    EXPECT_EQ(doc.tube.tubes[1].end1.kind, 9);
    EXPECT_EQ(doc.tube.tubes[1].end2.index, -1);

    const auto& catw = doc.catw.catwRecords;
    ASSERT_EQ(catw.size(), 2U);
    EXPECT_EQ(catw[0].value6, 6);
    EXPECT_EQ(catw[0].reservedLength, 5);
    EXPECT_EQ(catw[1].value1, 7) << "the record after a 5-byte stretch";
    // A negative length is kept as a value, though no reserved bytes follow it on disk.
    EXPECT_EQ(catw[1].reservedLength, -2);
}

TEST(ChunkLayout, SceneryTerrainAndEnvironmentFields) {
    const TrackDocument doc = Load(test::FixtureFile().bytes);
    ASSERT_EQ(doc.scen.scenRecords.size(), 1U);
    EXPECT_EQ(doc.scen.scenRecords[0].vector.z, 3.0F);
    EXPECT_EQ(doc.scen.scenRecords[0].intValue, 42);
    EXPECT_EQ(doc.scen.scenRecords[0].realValue, 3.0F);

    ASSERT_EQ(doc.scob.scobRecords.size(), 2U);
    const ScobRecord& o = doc.scob.scobRecords[0];
    EXPECT_EQ(o.text2, "cde") << "the second text stands first";
    EXPECT_EQ(o.text1, "ab");
    // Rows of four: row1, column4.x, row2, column4.y, row3, column4.z, then vector5.
    EXPECT_EQ(o.row1.z, 3.0F);
    EXPECT_EQ(o.column4.x, 4.0F);
    // The fixture numbers the fifteen floats from 1 in disk order, so each expected value is also
    // the float's place: 4, 8 and 12 are the parts of column4, and 13 to 15 are vector5.
    EXPECT_EQ(o.row2.x, 5.0F);
    EXPECT_EQ(o.column4.y, 8.0F);
    EXPECT_EQ(o.row3.z, 11.0F);
    EXPECT_EQ(o.column4.z, 12.0F);
    EXPECT_EQ(o.vector5.z, 15.0F);

    const TeraBlock& t = doc.tera.terrain;
    EXPECT_TRUE(t.present);
    EXPECT_EQ(t.columnCount, 2);
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.text2, "t2");
    EXPECT_EQ(t.real4, 4.0F);
    EXPECT_TRUE(t.flag);
    EXPECT_EQ(t.real5, 5.0F);
    EXPECT_EQ(t.rawByte, 0x01);
    // Cells are stored row by row, at row · columnCount + column. With 2 columns and 3 rows, row
    // 1, column 0 is cell 2, and row 2, column 1 is cell 5, the last.
    ASSERT_EQ(t.cells.size(), 6U);
    EXPECT_EQ(t.cells[1], 0.25F) << "row 0, column 1";
    EXPECT_EQ(Bits(t.cells[2]), test::kSignallingNaN) << "row 1, column 0";
    EXPECT_EQ(Bits(t.cells[5]), test::kNegativeInfinity);

    EXPECT_EQ(doc.envc.environment.text1, "sky");
    EXPECT_EQ(doc.envc.environment.text2, "");
}

TEST(ChunkLayout, SaveWritesTheFixtureBackByteForByte) {
    for (const bool terrain : {true, false}) {
        const Image fixture = test::FixtureFile(terrain).bytes;
        TrackDocument doc = Load(fixture);
        // Terrain is optional, and `present` has to tell a file without the chunk from one with
        // it, or the save could not give both files back.
        EXPECT_EQ(doc.tera.terrain.present, terrain);
        EXPECT_EQ(Save(doc), fixture) << (terrain ? "with terrain" : "without terrain");
    }
    // A document that was never loaded must save as the full tree of empty chunks, without
    // terrain.
    TrackDocument cleared;
    EXPECT_EQ(Save(cleared), test::MakeFile(test::EmptyChunks()).bytes);
}

TEST(ChunkLayout, SizeFieldsFollowTheFormulas) {
    TrackDocument doc = Load(test::FixtureFile().bytes);
    // The image is dropped; the call is made for the sizes it leaves in the document.
    Save(doc);
    // A ChunkSize leaves out the 8 bytes of tag and size field but takes in the 4-byte child
    // count. Here that is 16 reserved bytes, a 4-byte text length, 16 bytes of text and the count,
    // 40 in all.
    EXPECT_EQ(doc.info.frame.ChunkSize, 24 + 16);      // n + 24
    EXPECT_EQ(doc.bezr.frame.ChunkSize, 60 * 2 + 40);  // 60c + 40
    // 41 is the chunk without records. A record's common part takes 33 bytes; kinds 0 to 4 add a
    // 4-byte block length and the block, so kind 1 takes 33 + 4 + 126 = 163, while kinds 5 and -1
    // stay at 33.
    EXPECT_EQ(doc.segm.frame.ChunkSize, 41 + 37 + 163 + 73 + 65 + 87 + 33 + 33);
    // A foundation takes 1 + 4 + 1 + 4 + 6 + 12 + 64 = 92 bytes: two flags with their values, 6
    // reserved, the position and 64 reserved.
    EXPECT_EQ(doc.fund.frame.ChunkSize, 40 + 92 * 2);
    EXPECT_EQ(doc.rasc.frame.ChunkSize, 40 + (4 + 24 * 2) + 4 + 4);  // entry counts 2, 0, -4
    EXPECT_EQ(doc.fren.frame.ChunkSize, 40 + 28 * 2);
    EXPECT_EQ(doc.tube.frame.ChunkSize, 40 + 48 * 2);
    EXPECT_EQ(doc.catw.frame.ChunkSize, 40 + 33 + 28);  // reserved lengths 5 and -2
    // 76 is 32 reserved bytes, the child count and 8 bytes of tag and size field for each of five
    // children. The other terms are the children's own sizes from the lines above, so an error in
    // a child shows here as well.
    EXPECT_EQ(doc.supp.frame.ChunkSize, 76 + 224 + 100 + 96 + 136 + 101);
    // 28 is a track record without its text, and the texts are 3 and 0 bytes long. 32 is 8 bytes
    // for each of the four children, whose sizes follow; the sum is the 1620 used in headerSize.
    EXPECT_EQ(doc.trck.frame.ChunkSize, 64 + (28 + 3) + (28 + 0) + 32 + 40 + 160 + 532 + 733);
    EXPECT_EQ(doc.scob.frame.ChunkSize, 40 + (88 + 2 + 3) + 88);
    EXPECT_EQ(doc.scen.frame.ChunkSize, 48 + 64 * 1 + 221);
    // 81 bytes are fixed, 2 are the text "t2", and the six cells take 4 bytes each.
    EXPECT_EQ(doc.tera.frame.ChunkSize, 81 + 2 + 4 * 2 * 3);
    EXPECT_EQ(doc.envc.frame.ChunkSize, 44 + 3);
    // Each top-level chunk counts with its ChunkSize and the 8 bytes in front of it. The total is
    // 24 + 1628 + 341 + 115 + 55 = 2163.
    EXPECT_EQ(doc.headerSize, 24 + (8 + 1620) + (8 + 333) + (8 + 107) + (8 + 47));
    EXPECT_EQ(doc.topLevelCount, 4);

    TrackDocument cleared;
    Save(cleared);
    // 76 and five empty lists of 40 bytes each.
    EXPECT_EQ(cleared.supp.frame.ChunkSize, 276);
    EXPECT_EQ(cleared.scen.frame.ChunkSize, 88);
    EXPECT_EQ(cleared.trck.frame.ChunkSize, 96 + 24 + 40 + 41 + 276);
    // One fewer than above, as a cleared document has no terrain.
    EXPECT_EQ(cleared.topLevelCount, 3);
}

// What the format leaves free, and a save therefore writes in one way only.
struct Normalisation {
    const char* what;
    // Receives the image and the fixture's marks, a map from names such as "TRCK.rec0.flag" to
    // byte offsets, and alters the image in place before it is loaded.
    std::function<void(Image&, const std::map<std::string, std::size_t>&)> change;
    std::function<void(TrackDocument&)> edit = nullptr;  // applied to the loaded document
};

using test::PutInt32;

void LowerCase(Image& image, std::size_t at, std::size_t n) {
    for (std::size_t i = at; i < at + n; ++i) image[i] = static_cast<std::uint8_t>(std::tolower(image[i]));
}

TEST(ChunkLayout, SaveNormalisesWhatTheFormatLeavesFree) {
    const test::File fixture = test::FixtureFile();
    const std::vector<Normalisation> cases = {
        {"lower-case magic and tags",
         [](Image& b, const auto& m) {
             // The mark named by a bare tag is the offset of the tag itself, and the size field
             // follows 4 bytes later.
             for (const char* tag : {"TRCK", "SEGM", "TUBE", "SCOB", "TERA", "ENVC"}) LowerCase(b, m.at(tag), 4);
             LowerCase(b, 0, 4);
         }},
        {"header bytes 8 to 27 hold anything",
         [](Image& b, const auto&) {
             // Bytes 4 to 7 are left out, as they hold the file's size field, which the next case
             // changes.
             for (std::size_t i = 8; i < 28; ++i) b[i] = 0x5A;
         }},
        {"size fields that disagree with the content",
         [](Image& b, const auto& m) {
             PutInt32(b, 4, 0);
             PutInt32(b, m.at("TRCK") + 4, -1);
             PutInt32(b, m.at("TUBE") + 4, 123456);
             // None of these sizes fits the content, so the load can succeed only by finding the
             // chunks' ends from the content itself.
             PutInt32(b, m.at("ENVC") + 4, std::numeric_limits<std::int32_t>::max());
         }},
        {"flag bytes other than 0xFF read as true",
         [](Image& b, const auto& m) {
             b[m.at("TRCK.rec0.flag")] = 0x01;
             b[m.at("BEZR.rec0.flag1")] = 0x80;
             b[m.at("FUND.rec0.flagA")] = 0x01;
             // The four flags are true in the fixture. Any of these bytes must load as true and
             // come back as the one byte that a save writes for true.
             b[m.at("TERA.flag")] = 0x02;
         }},
        {"reserved stretches are not read",
         [](Image& b, const auto& m) {
             for (const char* mark : {"TRCK.reserved", "TRCK.rec0.reserved", "INFO.reserved", "BEZR.rec0.reserved",
                                      "SEGM.kind1.reserved", "FUND.reserved", "FUND.rec0.reserved", "TUBE.reserved"}) {
                 b[m.at(mark)] = 0xEE;
             }
         }},
        {"the first byte of a 24-bit value is ignored",
         [](Image& b, const auto& m) { b[m.at("TRCK.rec0.value1")] = 0x7E; }},
        {"a segment's block length is not read",
         [](Image& b, const auto& m) { PutInt32(b, m.at("SEGM.kind1.length"), 200); }},
        {"text lengths of 0 and below are empty texts",
         [](Image& b, const auto& m) {
             // These texts are empty in the fixture, so no text bytes follow the lengths, and the
             // save must write 0 in place of the negative numbers.
             PutInt32(b, m.at("TRCK.rec1.textLength"), -5);
             PutInt32(b, m.at("SCOB.rec1.text2Length"), -1);
             PutInt32(b, m.at("TERA.text1Length"), -2);
             PutInt32(b, m.at("ENVC.text2Length"), std::numeric_limits<std::int32_t>::min());
         }},
        {"child counts of leaves other than 0, cancelled by a negative one",
         [](Image& b, const auto& m) {
             // The two counts add up to 0, so the total over all chunks is the same as in the
             // fixture.
             PutInt32(b, m.at("INFO.childCount"), 2);
             PutInt32(b, m.at("BEZR.childCount"), -2);
         }},
        {"bytes after the last counted chunk",
         [](Image& b, const auto&) {
             // The extra bytes begin like another chunk but break off inside its size field.
             // Loading must stop once the counted chunks are read, and the save must not carry the
             // rest over.
             b.insert(b.end(), {'T', 'U', 'B', 'E', 0xFF, 0xFF});
         }},
        {"24-bit values outside 0 to 16,777,215 keep their low 24 bits, in records and alone",
         [](Image&, const auto&) {},
         [](TrackDocument& doc) {
             doc.trck.trackRecords[0].value2 = -1;  // 00 FF FF FF, as 16,777,215 is written
             // 0x123456 becomes 0x81123456 as a bit pattern: a negative number whose low 24 bits
             // are unchanged.
             doc.trck.trackRecords[0].value1 -= 0x7F000000;
             doc.trck.trackTrailers[4] |= static_cast<std::int32_t>(0x80000000U);
         }},
    };
    for (const Normalisation& c : cases) {
        Image input = fixture.bytes;
        c.change(input, fixture.marks);
        // Guards against a case that alters nothing and would pass without testing anything. The
        // one that works on the loaded document has an `edit` and may leave the bytes alone.
        ASSERT_TRUE(input != fixture.bytes || c.edit) << c.what;
        TrackDocument doc;
        // Loaded here and not through Load, so that a failure names the case and ends the test
        // before a half-loaded document is saved.
        const TrackResult loaded = LoadTrackImage(doc, input);
        ASSERT_TRUE(loaded) << c.what << ": " << loaded.error->message();
        // Most cases have no edit, and calling an empty std::function would throw.
        if (c.edit) c.edit(doc);
        // The expected bytes are the unaltered fixture in all cases, since the inputs differ from
        // it only in what a save writes in one way.
        EXPECT_EQ(Save(doc), fixture.bytes) << c.what;
    }
}

}  // namespace
}  // namespace vk
