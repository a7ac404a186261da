// The field lists of the support chunks, in disk order. "SUPP" carries only
// reserved bytes; its children hold the lists that the optimizer works on
// ("FUND", "FREN", "TUBE") and two kinds of record only carried ("RASC", "CATW").
#pragma once

#include <algorithm>
#include <cstdint>

#include "trackio/document.h"

namespace vk {

inline constexpr std::uint64_t kFoundationSize = 92;
inline constexpr std::uint64_t kRascRecordMinSize = 4;  // plus 24 per entry
inline constexpr std::uint64_t kRascEntrySize = 24;
inline constexpr std::uint64_t kFreeNodeSize = 28;
inline constexpr std::uint64_t kSupportTubeSize = 48;
inline constexpr std::uint64_t kCatwRecordMinSize = 28;  // plus its reserved stretch

template <class Io>
void transfer(Io& io, Vec3& v) {
    io.single(v.x);
    io.single(v.y);
    io.single(v.z);
}

template <class Io>
void transfer(Io& io, SuppChunk& /*c*/) {
    io.reserved(32);
}

template <class Io>
void transfer(Io& io, Foundation& f) {
    io.flag(f.flagA);
    io.single(f.valueA);
    io.flag(f.flagB);
    io.single(f.valueB);
    io.reserved(6);
    transfer(io, f.position);
    io.reserved(64);
}

template <class Io>
void transfer(Io& io, FundChunk& c) {
    io.reserved(16);
    io.fixedList(c.foundations, kFoundationSize);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, RascEntry& e) {
    io.int32(e.intValue);
    io.single(e.singleValue);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, RascRecord& r, RascChunk& c) {
    // A count of 0 or below is carried as it stands; only the entries are absent.
    io.int32(r.entryCount);
    io.run(std::max<std::int64_t>(r.entryCount, 0), c.rascEntries, r.firstEntry, kRascEntrySize);
}

template <class Io>
void transfer(Io& io, RascChunk& c) {
    io.reserved(16);
    io.list(c.rascRecords, kRascRecordMinSize, c);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, FreeNode& n) {
    transfer(io, n.position);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, FrenChunk& c) {
    io.reserved(16);
    io.fixedList(c.freeNodes, kFreeNodeSize);
    io.reserved(16);
}

// Within an end the disk order is kind, extra, index.
template <class Io>
void transfer(Io& io, TubeEnd& e) {
    io.int32(e.kind);
    io.int32(e.extra);
    io.int32(e.index);
    io.reserved(4);
}

template <class Io>
void transfer(Io& io, SupportTube& t) {
    transfer(io, t.end1);
    transfer(io, t.end2);
    io.int32(t.tubeType);
    io.int32(t.auxInt);
    io.single(t.auxSingle);
    io.reserved(4);
}

template <class Io>
void transfer(Io& io, TubeChunk& c) {
    io.reserved(16);
    io.fixedList(c.tubes, kSupportTubeSize);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, CatwRecord& r) {
    io.int32(r.value1);
    io.int32(r.value2);
    io.int32(r.value3);
    io.int32(r.value4);
    io.int32(r.value5);
    io.int32(r.value6);
    // Carried as stored even when 0 or below; only the stretch is then absent.
    io.int32(r.reservedLength);
    io.reserved(static_cast<std::uint64_t>(std::max(r.reservedLength, 0)));
}

template <class Io>
void transfer(Io& io, CatwChunk& c) {
    io.reserved(16);
    io.list(c.catwRecords, kCatwRecordMinSize);
    io.reserved(16);
}

}  // namespace vk
