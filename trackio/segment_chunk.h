// The field list of "SEGM", in disk order. A record's kind picks the block that
// follows its common part: kinds 1 to 4 a block length and that kind's block,
// kind 0 a block length of 0 and no block, any other kind nothing at all. The
// block length is never read: each kind's block has a fixed layout, and the
// save writes that layout's length.
#pragma once

#include <cstdint>

#include "trackio/document.h"

namespace vk {

// A record of a kind outside 0 … 4: the common part alone.
inline constexpr std::uint64_t kSegmentRecordMinSize = 33;

inline constexpr std::int32_t kBlock1Length = 126;
inline constexpr std::int32_t kBlock2Length = 36;
inline constexpr std::int32_t kBlock3Length = 28;
inline constexpr std::int32_t kBlock4Length = 50;

template <class Io>
void transfer(Io& io, SegmentBlock1& b) {
    io.single(b.single1);
    io.single(b.single2);
    io.single(b.single3);
    io.single(b.single4);
    io.byte(b.byte1);
    io.byte(b.byte2);
    io.flag(b.flag1);
    io.byte(b.byte3);
    io.single(b.single5);
    io.reserved(4);
    io.flag(b.flag3);
    io.single(b.single9);
    io.reserved(4);
    io.single(b.single10);
    io.single(b.single11);
    io.reserved(4);
    io.flag(b.flag2);
    io.single(b.single6);
    io.single(b.single7);
    io.single(b.single8);
    io.reserved(64);
}

// Kinds 2 and 3 hold the same fields in different places.
template <class Io>
void transfer(Io& io, SegmentBlock2& b) {
    io.reserved(3);
    io.byte(b.byte1);
    io.single(b.single1);
    io.single(b.single2);
    io.single(b.single3);
    io.reserved(4);
    io.flag(b.flag1);
    io.flag(b.flag2);
    io.reserved(14);
}

template <class Io>
void transfer(Io& io, SegmentBlock3& b) {
    io.single(b.single1);
    io.single(b.single2);
    io.single(b.single3);
    io.reserved(3);
    io.byte(b.byte1);
    io.flag(b.flag1);
    io.flag(b.flag2);
    io.reserved(10);
}

template <class Io>
void transfer(Io& io, SegmentBlock4& b) {
    io.single(b.single1);
    io.single(b.single2);
    io.single(b.single3);
    io.reserved(4);
    io.single(b.single7);
    io.flag(b.flag1);
    io.flag(b.flag3);
    io.single(b.single4);
    io.single(b.single5);
    io.single(b.single6);
    io.flag(b.flag4);
    io.flag(b.flag5);
    io.flag(b.flag2);
    io.reserved(13);
}

// The block itself stands in the chunk's list of its kind.
template <class Io>
void transfer(Io& io, SegmentRecord& s, SegmChunk& c) {
    io.int32(s.kind);
    io.flag(s.flag1);  // stands before the values on disk
    io.int24(s.value1);
    io.int24(s.value2);
    io.int24(s.value3);
    io.flag(s.flag2);
    io.reserved(15);
    switch (s.kind) {
        case 0: io.constant(0); break;
        case 1:
            io.constant(kBlock1Length);
            io.element(c.blocks1, s.block);
            break;
        case 2:
            io.constant(kBlock2Length);
            io.element(c.blocks2, s.block);
            break;
        case 3:
            io.constant(kBlock3Length);
            io.element(c.blocks3, s.block);
            break;
        case 4:
            io.constant(kBlock4Length);
            io.element(c.blocks4, s.block);
            break;
        default: break;  // no block length and no block
    }
}

template <class Io>
void transfer(Io& io, SegmChunk& c) {
    const std::int64_t n = io.count(c.segmentRecords);
    io.flag(c.segmentFlag);
    io.reserved(16);
    io.records(n, c.segmentRecords, kSegmentRecordMinSize, c);
    io.reserved(16);
}

}  // namespace vk
