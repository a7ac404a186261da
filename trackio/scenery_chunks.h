// The field lists of "SCEN", "SCOB", "TERA" and "ENVC", each in disk order,
// for the chunk operations of trackio/chunk_frame.h.
#pragma once

#include <cstdint>

#include "trackio/document.h"

namespace vk {

inline constexpr std::uint64_t kScenRecordSize = 64;
inline constexpr std::uint64_t kScobRecordMinSize = 88;  // plus the characters of its two texts

template <class Io>
void transfer(Io& io, ScenRecord& s) {
    io.single(s.vector.x);
    io.single(s.vector.y);
    io.single(s.vector.z);
    io.int32(s.intValue);  // the integer stands before the single on disk
    io.single(s.realValue);
    io.reserved(44);
}

template <class Io>
void transfer(Io& io, ScenChunk& c) {
    io.reserved(16);
    io.fixedList(c.scenRecords, kScenRecordSize);
    io.reserved(16);
}

// The second text comes first. Then a 3 x 4 block of singles, row by row,
// whose fourth column is `column4`, and `vector5`.
template <class Io>
void transfer(Io& io, ScobRecord& s) {
    io.text(s.text2);
    io.text(s.text1);
    io.single(s.row1.x);
    io.single(s.row1.y);
    io.single(s.row1.z);
    io.single(s.column4.x);
    io.single(s.row2.x);
    io.single(s.row2.y);
    io.single(s.row2.z);
    io.single(s.column4.y);
    io.single(s.row3.x);
    io.single(s.row3.y);
    io.single(s.row3.z);
    io.single(s.column4.z);
    io.single(s.vector5.x);
    io.single(s.vector5.y);
    io.single(s.vector5.z);
    io.reserved(20);
}

template <class Io>
void transfer(Io& io, ScobChunk& c) {
    io.reserved(16);
    io.list(c.scobRecords, kScobRecordMinSize);
    io.reserved(16);
}

// The only chunk with no reserved stretch after its size field, and the only
// one that a file may lack: `present` records that it was loaded.
template <class Io>
void transfer(Io& io, TeraChunk& c) {
    TeraBlock& t = c.terrain;
    io.presence(t.present);
    io.int32(t.columnCount);
    io.int32(t.rowCount);
    io.single(t.real1);
    io.single(t.real2);
    io.text(t.text1);
    io.single(t.real3);
    io.text(t.text2);
    io.single(t.real4);
    io.flag(t.flag);
    io.reserved(4);
    io.text(t.text3);
    io.single(t.real5);
    io.byte(t.rawByte);
    io.reserved(15);
    io.grid(t.columnCount, t.rowCount, t.cells);
    io.reserved(16);
}

template <class Io>
void transfer(Io& io, EnvcChunk& c) {
    io.reserved(16);
    io.text(c.environment.text1);
    io.text(c.environment.text2);
    io.reserved(16);
}

}  // namespace vk
