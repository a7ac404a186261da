// The field lists of "TRCK", "INFO" and "BEZR": each transfer() lists the
// fields in the order in which they stand in the file, for the chunk
// operations of trackio/chunk_frame.h.
#pragma once

#include <cstdint>

#include "trackio/document.h"

namespace vk {

// 28 bytes plus the characters of its text.
inline constexpr std::uint64_t kTrackRecordMinSize = 28;
// Ten singles, three flags and 17 reserved bytes: no field varies in length.
inline constexpr std::uint64_t kBezierRecordSize = 60;

template <class Io>
void transfer(Io& io, TrackRecord& t) {
    io.flag(t.flag);
    io.reserved(7);
    io.text(t.text);
    io.int24(t.value1);
    io.int24(t.value2);
    io.int24(t.value3);
    io.int24(t.value4);
}

template <class Io>
void transfer(Io& io, TrckChunk& c) {
    io.int32(c.trackHeader1);
    // The record count and the records are parted by a carried integer.
    const std::int64_t n = io.count(c.trackRecords);
    io.int32(c.trackHeader2);
    io.records(n, c.trackRecords, kTrackRecordMinSize);
    for (std::int32_t& trailer : c.trackTrailers) io.int24(trailer);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, InfoChunk& c) {
    io.reserved(16);
    io.text(c.infoText);
}

template <class Io>
void transfer(Io& io, BezierRecord& b) {
    for (float& value : b.values) io.single(value);
    // The flags stand on disk in the order 1, 3, 2.
    io.flag(b.flag1);
    io.flag(b.flag3);
    io.flag(b.flag2);
    io.reserved(17);
}

template <class Io>
void transfer(Io& io, BezrChunk& c) {
    io.reserved(16);
    io.fixedList(c.bezierRecords, kBezierRecordSize);
    io.reserved(16);
}

}  // namespace vk
