// The three directions in which a record's on-disk layout is run. Each chunk
// file lists a record's fields once, in disk order, as
//     template <class Io> void transfer(Io& io, SupportTube& t) { io.int32(t.end1.kind); ... }
// and FieldReader fills the record, FieldWriter emits it, and SizeCounter only
// adds up widths. Reading, writing and the size fields therefore cannot
// disagree about where a field stands.
//
// The vocabulary of a layout:
//   int32, int24, single, byte  numbers, carried exactly
//   flag                        a Boolean byte: nonzero reads true; written 0xFF / 0x00
//   text                        int32 length, then the characters; a length of
//                               0 or below is the empty text and nothing follows it
//   reserved(n)                 n bytes passed over on reading, zeros on writing
//   constant(v)                 an int32 passed over on reading, written as v
//   count(list) + records(...)  an int32 record count and the records it counts
//   list(...)                   the two together
//   fixedList(list, size)       a list whose records all take `size` bytes: the
//                               whole run is checked once and then read or
//                               written without a check per field
//   records(..., context)       records whose transfer() also takes `context`
//                               (the chunk that holds lists shared by its records)
//   run(n, list, first, size)   n records of `size` bytes that a record keeps in
//                               a list of its chunk, from list[first] on; a
//                               load appends them and sets `first`
//   element(list, index)        one record that a record keeps in a list of its
//                               chunk, at list[index]; a load appends it and
//                               sets `index`
//   grid(columns, rows, cells)  columns x rows singles, the counts stored elsewhere
//   presence(flag)              nothing on disk: a read sets the flag, so that a
//                               chunk that only some files have is saved again
//                               only where it was loaded
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/group_thousands.h"
#include "trackio/codec.h"
#include "trackio/document.h"
#include "trackio/track_error.h"

namespace vk {

// Fixed-width fields at a pointer whose whole record has been checked to lie
// inside the bytes at hand: the inner loop of the long lists. It has no texts and no
// lists, so a record with either does not compile as a fixed one.
struct FixedReader {
    const std::uint8_t* p;

    void int32(std::int32_t& v) { v = static_cast<std::int32_t>(next()); }
    void int24(std::int32_t& v) { v = static_cast<std::int32_t>(Low24Bits(next())); }
    void single(float& v) { v = std::bit_cast<float>(next()); }
    void byte(std::uint8_t& v) { v = *p++; }
    void flag(bool& v) { v = *p++ != 0; }
    void reserved(std::uint64_t n) { p += n; }

private:
    std::uint32_t next() {
        const std::uint32_t v = LoadBigEndian32(p);
        p += 4;
        return v;
    }
};

// Writes one record into room already made for all of it (the room comes
// from counting the record first), so its fields need no check of their own.
struct RecordWriter {
    std::uint8_t* p;

    void int32(std::int32_t v) { next(static_cast<std::uint32_t>(v)); }
    void int24(std::int32_t v) { next(Low24Bits(static_cast<std::uint32_t>(v))); }
    void single(float v) { next(std::bit_cast<std::uint32_t>(v)); }
    void byte(std::uint8_t v) { *p++ = v; }
    void flag(bool v) { *p++ = v ? 0xFF : 0x00; }
    void text(const Text& t) {
        int32(static_cast<std::int32_t>(t.size()));
        if (!t.empty()) std::memcpy(p, t.data(), t.size());
        p += t.size();
    }
    void reserved(std::uint64_t n) {
        std::memset(p, 0, n);
        p += n;
    }
    void constant(std::int32_t v) { int32(v); }

    template <class T, class... Context>
    void records(std::int64_t /*n*/, List<T>& list, std::uint64_t /*minRecordSize*/, Context&... context) {
        for (T& record : list) transfer(*this, record, context...);
    }
    template <class T>
    void fixedRecords(std::int64_t n, List<T>& list, std::uint64_t minRecordSize) {
        records(n, list, minRecordSize);
    }
    template <class T>
    void run(std::int64_t n, List<T>& list, std::uint32_t first, std::uint64_t /*size*/) {
        for (std::int64_t i = 0; i < n; ++i) transfer(*this, list[first + static_cast<std::size_t>(i)]);
    }
    template <class T>
    void element(List<T>& list, std::uint32_t index) {
        transfer(*this, list[index]);
    }

private:
    void next(std::uint32_t v) {
        StoreBigEndian32(p, v);
        p += 4;
    }
};

// The common case of the three directions below: the count directly followed
// by its records.
template <class Io>
struct ListShorthands {
    template <class T, class... Context>
    void list(List<T>& l, std::uint64_t minRecordSize, Context&... context) {
        Io& io = static_cast<Io&>(*this);
        io.records(io.count(l), l, minRecordSize, context...);
    }

    template <class T>
    void fixedList(List<T>& l, std::uint64_t recordSize) {
        Io& io = static_cast<Io&>(*this);
        io.fixedRecords(io.count(l), l, recordSize);
    }
};

class FieldReader : public ListShorthands<FieldReader> {
public:
    explicit FieldReader(Reader& r) : r_(r) {}

    void int32(std::int32_t& v) { v = ReadInt32(r_); }
    void int24(std::int32_t& v) { v = ReadInt24(r_); }
    void single(float& v) { v = ReadSingle(r_); }
    void byte(std::uint8_t& v) { v = ReadByte(r_); }
    void flag(bool& v) { v = ReadByte(r_) != 0; }
    void text(Text& t) { t = ReadText(r_, ReadInt32(r_)); }
    void reserved(std::uint64_t n) { r_.skip(n); }
    void constant(std::int32_t /*written*/) { r_.skip(4); }
    void presence(bool& present) { present = true; }

    template <class T>
    std::int64_t count(const List<T>& /*list*/) {
        return ReadInt32(r_);
    }

    // Checks the count against the bytes left before allocating anything: n
    // records need at least n * minRecordSize bytes.
    template <class T, class... Context>
    void records(std::int64_t n, List<T>& list, std::uint64_t minRecordSize, Context&... context) {
        list.clear();
        if (!countFits(n, minRecordSize)) return;
        list.reserve(static_cast<std::size_t>(n));
        // Errors name the record of the outermost list; entries nested in a
        // record report that record.
        const bool outermost = r_.record() < 0;
        for (std::int64_t i = 0; i < n; ++i) {
            if (outermost) r_.setRecord(i);
            transfer(*this, list.emplace_back(), context...);
            if (r_.failed()) return;
        }
        if (outermost) r_.setRecord(-1);
    }

    template <class T>
    void fixedRecords(std::int64_t n, List<T>& list, std::uint64_t recordSize) {
        list.clear();
        if (!countFits(n, recordSize) || n == 0) return;
        list.reserve(static_cast<std::size_t>(n));
        append(n, list, recordSize);
    }

    // The list grows as records are added: it holds the runs of many records.
    template <class T>
    void run(std::int64_t n, List<T>& list, std::uint32_t& first, std::uint64_t size) {
        if (!countFits(n, size) || !indexFits(list, static_cast<std::uint64_t>(n))) return;
        first = static_cast<std::uint32_t>(list.size());
        append(n, list, size);
    }

    // Read field by field, so that a file cut short names the field it cuts.
    template <class T>
    void element(List<T>& list, std::uint32_t& index) {
        if (!indexFits(list, 1)) return;
        index = static_cast<std::uint32_t>(list.size());
        transfer(*this, list.emplace_back());
    }

    void grid(std::int32_t columns, std::int32_t rows, List<float>& cells);

private:
    // A list that records index with 32 bits holds at most 2^32 - 1 records:
    // a file of some hundred gigabytes, which nothing would load anyway.
    template <class T>
    bool indexFits(const List<T>& list, std::uint64_t n) {
        constexpr std::uint64_t kMost = 0xFFFFFFFFU;
        if (list.size() + n <= kMost) return true;
        r_.fail(TrackErrorCode::CountTooLarge, r_.position(),
                "more than " + GroupThousands(static_cast<std::int64_t>(kMost)) + " records in one chunk");
        return false;
    }

    // The records come in runs, as many as the reader holds in one piece (a
    // whole block of a streamed file), each checked once.
    template <class T>
    void append(std::int64_t n, List<T>& list, std::uint64_t recordSize) {
        for (auto left = static_cast<std::uint64_t>(n); left > 0;) {
            const Reader::Run piece = r_.takeRun(left, recordSize);
            if (piece.bytes == nullptr) return;  // the file could not be read to its end
            const std::uint8_t* p = piece.bytes;
            for (std::uint64_t i = 0; i < piece.count; ++i) {
                FixedReader fixed{p};
                transfer(fixed, list.emplace_back());
                assert(fixed.p == p + recordSize && "a fixed record's layout disagrees with its size");
                p += recordSize;
            }
            left -= piece.count;
        }
    }

    // A count below zero, or one whose records cannot fit in what is left of
    // the file, fails the load.
    bool countFits(std::int64_t n, std::uint64_t minRecordSize) {
        if (r_.failed()) return false;
        if (n < 0) {
            r_.fail(TrackErrorCode::NegativeCount, r_.position(), "record count " + std::to_string(n) + " is negative");
            return false;
        }
        if (static_cast<std::uint64_t>(n) * minRecordSize > r_.remaining()) {
            failCountTooLarge("record count " + GroupThousands(n), static_cast<std::uint64_t>(n) * minRecordSize);
            return false;
        }
        return true;
    }
    void failCountTooLarge(const std::string& what, std::uint64_t needed);

    Reader& r_;
};

// Adds up the bytes that a writer would emit, and checks what the writer
// trusts: that every list holds as many records as the count written for it.
class SizeCounter : public ListShorthands<SizeCounter> {
public:
    void int32(std::int32_t /*v*/) { total_ += 4; }
    void int24(std::int32_t /*v*/) { total_ += 4; }
    void single(float /*v*/) { total_ += 4; }
    void byte(std::uint8_t /*v*/) { total_ += 1; }
    void flag(bool /*v*/) { total_ += 1; }
    void text(const Text& t) { total_ += 4 + t.size(); }
    void reserved(std::uint64_t n) { total_ += n; }
    void constant(std::int32_t /*v*/) { total_ += 4; }
    void presence(bool /*present*/) {}

    template <class T>
    std::int64_t count(const List<T>& list) {
        total_ += 4;
        return static_cast<std::int64_t>(list.size());
    }

    template <class T, class... Context>
    void records(std::int64_t n, List<T>& list, std::uint64_t /*minRecordSize*/, Context&... context) {
        if (!sizeMatches(n, list.size())) return;
        const bool outermost = record_ < 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (outermost) record_ = static_cast<std::int64_t>(i);
            transfer(*this, list[i], context...);
        }
        if (outermost) record_ = -1;
    }

    template <class T>
    void fixedRecords(std::int64_t n, List<T>& list, std::uint64_t recordSize) {
        if (!sizeMatches(n, list.size())) return;
        total_ += list.size() * recordSize;
    }

    template <class T>
    void run(std::int64_t n, const List<T>& list, std::uint32_t first, std::uint64_t size) {
        if (first + static_cast<std::uint64_t>(n) > list.size()) {
            failInconsistent("names " + std::to_string(n) + " records from " + std::to_string(first) +
                             " in a list of " + std::to_string(list.size()));
            return;
        }
        total_ += static_cast<std::uint64_t>(n) * size;
    }

    template <class T>
    void element(const List<T>& list, std::uint32_t index) {
        if (index >= list.size()) {
            failInconsistent("names record " + std::to_string(index) + " in a list of " + std::to_string(list.size()));
            return;
        }
        transfer(*this, const_cast<T&>(list[index]));
    }

    void grid(std::int32_t columns, std::int32_t rows, const List<float>& cells);

    // Starts the count of one chunk's bytes after its size field.
    void beginChunk(std::string_view tag) {
        chunk_ = tag;
        record_ = -1;
        total_ = 0;
    }
    [[nodiscard]] std::uint64_t total() const { return total_; }
    [[nodiscard]] const std::optional<TrackError>& error() const { return error_; }

private:
    bool sizeMatches(std::int64_t count, std::size_t size) {
        if (static_cast<std::uint64_t>(count) == size) return true;
        failInconsistent("holds " + std::to_string(size) + " records where its count says " + std::to_string(count));
        return false;
    }
    void failInconsistent(std::string detail);

    std::uint64_t total_ = 0;
    std::string_view chunk_;
    std::int64_t record_ = -1;
    std::optional<TrackError> error_;
};

class FieldWriter : public ListShorthands<FieldWriter> {
public:
    explicit FieldWriter(Writer& w) : w_(w) {}

    void int32(std::int32_t v) { WriteInt32(w_, v); }
    void int24(std::int32_t v) { WriteInt24(w_, v); }
    void single(float v) { WriteSingle(w_, v); }
    void byte(std::uint8_t v) { WriteByte(w_, v); }
    void flag(bool v) { WriteByte(w_, v ? 0xFF : 0x00); }
    void text(const Text& t) {
        WriteInt32(w_, static_cast<std::int32_t>(t.size()));
        WriteText(w_, t);
    }
    void reserved(std::uint64_t n) { WriteZeros(w_, static_cast<std::size_t>(n)); }
    void constant(std::int32_t v) { WriteInt32(w_, v); }
    void presence(bool /*present*/) {}

    template <class T>
    std::int64_t count(const List<T>& list) {
        WriteInt32(w_, static_cast<std::int32_t>(list.size()));
        return static_cast<std::int64_t>(list.size());
    }

    // The list is written as it stands; the size count that runs before every
    // save has already checked it against its count. Each record is counted
    // first, so that the room for it is made, and checked, once. A record
    // longer than a streaming writer's block (a long text, many reserved
    // bytes) goes field by field instead.
    template <class T, class... Context>
    void records(std::int64_t /*n*/, List<T>& list, std::uint64_t /*minRecordSize*/, Context&... context) {
        for (T& record : list) {
            SizeCounter counter;
            transfer(counter, record, context...);
            if (counter.total() > w_.largestPut()) {
                transfer(*this, record, context...);
                continue;
            }
            std::uint8_t* p = w_.put(counter.total());
            RecordWriter out{p};
            transfer(out, record, context...);
            assert(out.p == p + counter.total() && "a record's layout counts other bytes than it writes");
        }
    }

    template <class T>
    void fixedRecords(std::int64_t /*n*/, List<T>& list, std::uint64_t recordSize) {
        if (recordSize > w_.largestPut()) {  // only with blocks smaller than any real one
            for (T& record : list) transfer(*this, record);
            return;
        }
        inRuns(list.size(), recordSize, [&](std::size_t first, std::size_t count, std::uint8_t* p) {
            for (std::size_t i = first; i < first + count; ++i) {
                RecordWriter fixed{p};
                transfer(fixed, list[i]);
                assert(fixed.p == p + recordSize && "a fixed record's layout disagrees with its size");
                p += recordSize;
            }
        });
    }

    template <class T>
    void run(std::int64_t n, List<T>& list, std::uint32_t first, std::uint64_t size) {
        if (size > w_.largestPut()) {  // only with blocks smaller than any real one
            for (std::int64_t i = 0; i < n; ++i) transfer(*this, list[first + static_cast<std::size_t>(i)]);
            return;
        }
        inRuns(static_cast<std::size_t>(n), size, [&](std::size_t done, std::size_t count, std::uint8_t* p) {
            for (std::size_t i = first + done; i < first + done + count; ++i) {
                RecordWriter fixed{p};
                transfer(fixed, list[i]);
                assert(fixed.p == p + size && "a fixed record's layout disagrees with its size");
                p += size;
            }
        });
    }

    template <class T>
    void element(List<T>& list, std::uint32_t index) {
        transfer(*this, list[index]);
    }

    void grid(std::int32_t /*columns*/, std::int32_t /*rows*/, const List<float>& cells) {
        inRuns(cells.size(), 4, [&](std::size_t first, std::size_t count, std::uint8_t* p) {
            RecordWriter fixed{p};
            for (std::size_t i = first; i < first + count; ++i) fixed.single(cells[i]);
        });
    }

private:
    // Hands `write` the room for `count` records of `size` bytes in as few
    // runs as the writer's room allows: one in memory, a block's worth at a
    // time when streaming. `size` is at most largestPut().
    template <class WriteRun>
    void inRuns(std::size_t count, std::size_t size, WriteRun write) {
        std::size_t done = 0;
        while (done < count) {
            std::size_t fit = w_.room() / size;
            if (fit == 0) {
                w_.makeRoom(std::min(w_.largestPut() / size, count - done) * size);
                fit = w_.room() / size;
            }
            const std::size_t run = std::min(fit, count - done);
            write(done, run, w_.put(run * size));
            done += run;
        }
    }

    Writer& w_;
};

}  // namespace vk
