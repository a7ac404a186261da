// The field primitives, byte for byte, and the reasons a failed read gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/support/track_fixture.h"
#include "text/group_thousands.h"
#include "trackio/codec.h"

namespace vk {
namespace {

using Image = std::vector<std::uint8_t>;

// One Reader takes every field in the order the image lists them, so a field added or resized in
// the middle shifts all the expectations after it.
TEST(Codec, ReadsBigEndianFields) {
    const Image image{0xFF, 0xFF, 0xFF, 0xFE,  // int32 -2
                      0x00, 0x00, 0x01, 0x00,  // int32 256
                      0x12, 0x00, 0x01, 0x02,  // int24 258, first byte ignored
                      0x00, 0xFF, 0xFF, 0xFF,  // int24 16777215, never -1
                      0x3F, 0x80, 0x00, 0x00,  // single 1.0
                      0x7F, 0xA0, 0x00, 0x01,  // single: a signalling NaN
                      0x80,                    // byte
                      't',  'r',  'c',  'K',   // tag, upper-cased on reading
                      'a',  0xE9, 'z'};        // text of 3
    Reader r(image);
    EXPECT_EQ(ReadInt32(r), -2);
    EXPECT_EQ(ReadInt32(r), 256);
    EXPECT_EQ(ReadInt24(r), 258);
    EXPECT_EQ(ReadInt24(r), 16777215);
    EXPECT_EQ(ReadSingle(r), 1.0F);
    // A NaN compares unequal even to itself, so the bits are compared instead, which also shows
    // that the signalling pattern survives the read.
    EXPECT_EQ(test::Bits(ReadSingle(r)), test::kSignallingNaN);
    EXPECT_EQ(ReadByte(r), 0x80);
    EXPECT_EQ(ReadTag(r), "TRCK");
    // Six fields of four bytes, one byte and a tag put the position at 29 here, with only the
    // three text bytes left.
    const std::uint64_t before = r.position();
    EXPECT_EQ(ReadText(r, 0), "");
    EXPECT_EQ(ReadText(r, -5), "");
    EXPECT_EQ(r.position(), before) << "an empty or negative length reads nothing";
    EXPECT_EQ(ReadText(r, 3), "a\xE9z");
    EXPECT_EQ(r.remaining(), 0U);
    EXPECT_FALSE(r.failed());
}

TEST(Codec, WritesBigEndianFields) {
    Image out;
    {
        // The inner block ends the Writer's life before the vector is checked, so the comparison
        // sees its finished size.
        Writer w(out);
        WriteInt32(w, -1);
        WriteInt24(w, -1);        // top byte dropped
        WriteInt24(w, 16777216);  // wraps to 0
        WriteSingle(w, -2.0F);
        WriteSingle(w, std::bit_cast<float>(test::kSignallingNaN));
        WriteByte(w, 0x7F);
        WriteTag(w, "TRCK");
        WriteText(w, "\x80\xFF");
        WriteText(w, "");
        WriteZeros(w, 3);
    }
    // Five fields of four bytes, a byte, a tag, two text bytes and three zeros make 30. Text is
    // written bare, with no length or terminator, so the empty text adds nothing.
    const Image expected{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00,
                         0x00, 0x7F, 0xA0, 0x00, 0x01, 0x7F, 0x54, 0x52, 0x43, 0x4B, 0x80, 0xFF, 0x00, 0x00, 0x00};
    EXPECT_EQ(out, expected);
}

TEST(Codec, WriterAppendsOrOverwritesAndEndsAtItsLastByte) {
    Image out{0xAA};
    {
        Writer w(out);  // appends, growing as it goes
        for (int i = 0; i < 100; ++i) WriteInt32(w, i);
    }
    ASSERT_EQ(out.size(), 1U + 400U);
    EXPECT_EQ(out[0], 0xAA);
    // The last value starts at 1 + 99 * 4 = 397, so its low byte is at 400.
    EXPECT_EQ(out[400], 99);

    // The filler is not zero, so zeros found afterwards must have been written.
    Image reused(10, 0xCC);
    {
        Writer w(reused, 0);  // overwrites from the start
        WriteByte(w, 1);
        WriteZeros(w, 3);
    }
    EXPECT_EQ(reused, (Image{1, 0, 0, 0})) << "zeros are written, and the rest is cut off";
}

TEST(Codec, ReadPastTheEndFailsOnceAndForAll) {
    const Image image{0x00, 0x00, 0x00, 0x05, 0x01, 0x02};
    Reader r(image);
    // Chunk and record are set before the reads because a failure reports them along with the
    // offset.
    r.setChunk("TUBE");
    r.setRecord(12);
    EXPECT_EQ(ReadInt32(r), 5);
    EXPECT_EQ(ReadInt32(r), 0) << "a short read gives zero";
    EXPECT_EQ(r.position(), 4U) << "and does not move";
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(ReadByte(r), 0) << "a failed reader reads nothing more, even bytes that exist";
    EXPECT_EQ(ReadText(r, 1), "");

    // The error is still that of the failed int32 read, which needed 4 bytes; the byte and text
    // reads after it did not replace it.
    const TrackError& e = *r.error();
    EXPECT_EQ(e.code, TrackErrorCode::Truncated);
    EXPECT_EQ(e.chunk, "TUBE");
    EXPECT_EQ(e.record, 12);
    EXPECT_EQ(e.offset, 4);
    EXPECT_EQ(e.message(), "TUBE record 12 at offset 4: needs 4 bytes, only 2 are left");
}

TEST(Codec, HugeTextLengthFailsWithoutReading) {
    const Image image{0x01};
    Reader r(image);
    EXPECT_EQ(ReadText(r, std::numeric_limits<std::int32_t>::max()), "");
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.position(), 0U);
}

TEST(Codec, GroupsThousandsInMessages) {
    // 999 and 1000 stand on either side of the first separator. The smallest int64 has no positive
    // counterpart in its type, so plain negation would overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {4812, "4,812"},
        {-2147483648LL, "-2,147,483,648"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(GroupThousands(n), text);

    const TrackError whole{TrackErrorCode::CountTooLarge, "SCOB", 3, 4812, "too many"};
    EXPECT_EQ(whole.message(), "SCOB record 3 at offset 4,812: too many");
    // With no chunk, record, offset or detail given, the message has only the code to draw on.
    const TrackError bare{TrackErrorCode::WrongMagic, "", -1, -1, ""};
    EXPECT_FALSE(bare.message().empty()) << "every code has a reason of its own";
    // The length is passed explicitly. Bytes outside printable text come out as \x and two hex
    // digits, and a record of -1 is left out of the message.
    const TrackError oddTag{TrackErrorCode::NegativeSkipSize, std::string("\x01zz\xFF", 4), -1, 40, "x"};
    EXPECT_EQ(oddTag.message(), "\\x01zz\\xFF at offset 40: x");
}

}  // namespace
}  // namespace vk
