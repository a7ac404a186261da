// The big-endian field codec: a bounds-checked Reader over a whole file image
// or a file streamed in blocks, a Writer that fills a byte vector or streams
// blocks to a sink, and the thirteen primitives that every chunk reader and
// writer goes through. Their common paths are inline: a load or a save is
// little more than these calls in a loop.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/block_sink.h"
#include "fileio/block_stream.h"
#include "fileio/large_block.h"
#include "trackio/document.h"
#include "trackio/track_error.h"

namespace vk {

inline std::uint32_t LoadBigEndian32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}

inline void StoreBigEndian32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// A 24-bit value as the file holds it: the low 24 bits of four bytes, whose
// top byte carries nothing. Reading and writing both go through this mask.
inline std::uint32_t Low24Bits(std::uint32_t v) { return v & 0x00FFFFFFU; }

// Reads fields from a file: from a whole image in memory, or from a file as
// its blocks stream in (block_stream.h). Every read is checked against the end
// of the file; the first read that would pass it records the reason and makes
// the reader fail for good (later reads return zeros and move nothing), so a
// chunk reader can run to its end and the caller checks once.
//
// The bytes at hand are a window: the whole image, or the block being read
// with what the block before carried over. A read inside the window is a
// compare and a move of a pointer; only a read that crosses the window's end
// goes out of line, to the next block or to its failure.
class Reader {
public:
    // Over a whole image in memory: the window holds every byte.
    explicit Reader(std::span<const std::uint8_t> image)
        : begin_(image.data()), cur_(image.data()), end_(image.data() + image.size()), size_(image.size()) {}
    // Over a file as its blocks arrive, from its first byte on.
    explicit Reader(BlockStream& stream);

    // Offset of the next byte to read. It may lie beyond the end of the file
    // after an unknown chunk's skip; the next read then fails.
    [[nodiscard]] std::uint64_t position() const { return windowAt_ + used() + beyond_; }
    [[nodiscard]] std::uint64_t size() const { return size_; }
    // Bytes of the file that can still be read: none once the reader has
    // failed or has been moved past the end.
    [[nodiscard]] std::uint64_t remaining() const { return failed() || beyond_ != 0 ? 0 : size_ - windowAt_ - used(); }
    [[nodiscard]] bool failed() const { return error_.has_value(); }
    [[nodiscard]] const std::optional<TrackError>& error() const { return error_; }

    // The next n bytes (n > 0) in one piece, or nullptr when fewer remain (the
    // reader then fails). Over a stream, n is at most kLongestPiece.
    const std::uint8_t* take(std::uint64_t n) {
        if (n > window()) [[unlikely]]
            return takeAcrossBlocks(n);
        const std::uint8_t* p = cur_;
        cur_ += n;
        return p;
    }

    // Records of `recordSize` bytes (at most kLongestPiece) side by side: as
    // many whole ones as the window holds, up to `most`, and at least one.
    // `bytes` is nullptr when not even one remains (the reader then fails).
    struct Run {
        const std::uint8_t* bytes;
        std::uint64_t count;
    };
    Run takeRun(std::uint64_t most, std::uint64_t recordSize) {
        std::uint64_t count = window() / recordSize;
        if (count == 0) [[unlikely]]
            return {take(recordSize), 1};
        if (count > most) count = most;
        const std::uint8_t* p = cur_;
        cur_ += count * recordSize;
        return {p, count};
    }

    // The next n bytes (n > 0) as a text, however long, or the empty text
    // when fewer remain (the reader then fails). Nothing is allocated for
    // bytes that the file does not hold.
    Text text(std::uint64_t n) {
        if (n > window()) [[unlikely]]
            return textAcrossBlocks(n);
        Text t(reinterpret_cast<const char*>(cur_), static_cast<std::size_t>(n));
        cur_ += n;
        return t;
    }

    // The n bytes that start `ahead` bytes from here, without moving; nullptr
    // when they are not all inside the file. Over a stream, ahead + n is at
    // most kLongestPiece.
    [[nodiscard]] const std::uint8_t* peek(std::uint64_t ahead, std::uint64_t n) {
        const std::uint64_t left = remaining();
        if (ahead > left || n > left - ahead) return nullptr;
        if (ahead + n > window() && !gather(ahead + n)) return nullptr;
        return cur_ + ahead;
    }

    // Passes over n bytes without looking at them; fails like a read when they
    // are not all inside the file.
    void skip(std::uint64_t n) {
        if (n > window()) [[unlikely]] {
            skipAcrossBlocks(n);
            return;
        }
        cur_ += n;
    }

    // Moves on by n bytes whether or not they lie inside the file. Only the
    // unknown-chunk skip does this; the next read then fails if it must.
    void jump(std::uint64_t n) {
        if (n > window()) [[unlikely]] {
            jumpAcrossBlocks(n);
            return;
        }
        cur_ += n;
    }

    // Where errors say they happened: the chunk being read and the record in
    // its list (-1 outside a list).
    void setChunk(std::string_view tag) {
        chunk_.assign(tag);
        record_ = -1;
    }
    void setRecord(std::int64_t index) { record_ = index; }
    [[nodiscard]] std::int64_t record() const { return record_; }

    // Records a failure found by a caller (a bad count, a bad magic). Only the
    // first failure is kept; from then on nothing remains to read.
    void fail(TrackErrorCode code, std::uint64_t offset, std::string detail);

private:
    [[nodiscard]] std::uint64_t window() const { return static_cast<std::uint64_t>(end_ - cur_); }
    [[nodiscard]] std::uint64_t used() const { return static_cast<std::uint64_t>(cur_ - begin_); }

    const std::uint8_t* takeAcrossBlocks(std::uint64_t n);
    Text textAcrossBlocks(std::uint64_t n);
    void skipAcrossBlocks(std::uint64_t n);
    void jumpAcrossBlocks(std::uint64_t n);
    bool gather(std::uint64_t n);
    bool advance(std::uint64_t n, std::uint8_t* copyTo);
    bool nextWindow();
    void failTruncated(std::uint64_t n);

    const std::uint8_t* begin_;
    const std::uint8_t* cur_;
    const std::uint8_t* end_;     // the end of the window, or cur_ once failed
    std::uint64_t windowAt_ = 0;  // offset in the file of begin_
    std::uint64_t size_;
    std::uint64_t beyond_ = 0;       // how far a skip went past the end
    BlockStream* stream_ = nullptr;  // null: the window is the whole image
    std::string chunk_;
    std::int64_t record_ = -1;
    std::optional<TrackError> error_;
};

// Writes fields into a byte vector (or a LargeBuffer) from a given offset on
// (by default its end), overwriting what stands there and growing it when
// needed; when the writer finishes, the bytes end at the last byte written. A
// caller that knows the final size sizes the bytes once beforehand: a save
// then never reallocates, and bytes reused from an earlier save of the same
// size are not even cleared.
//
// Or it streams them, block by block, to a BlockSink. Then at most
// largestPut() bytes can be asked for at once; texts and runs of zeros of any
// length go through append() and fill(), which cut them into pieces.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : Writer(out, out.size()) {}
    Writer(std::vector<std::uint8_t>& out, std::size_t at)
        : Writer(&out, &ResizeBytes<std::vector<std::uint8_t>>, at) {}
    explicit Writer(LargeBuffer& out) : Writer(out, out.size()) {}
    Writer(LargeBuffer& out, std::size_t at) : Writer(&out, &ResizeBytes<LargeBuffer>, at) {}
    explicit Writer(BlockSink& sink) : sink_(&sink) { takeBlock(sink.next({})); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { finish(); }

    // Room for the next n bytes, which the caller fills; n at most largestPut().
    std::uint8_t* put(std::size_t n) {
        if (n > room()) [[unlikely]]
            makeRoom(n);
        std::uint8_t* p = cur_;
        cur_ += n;
        return p;
    }

    // The bytes that put() can hand out without a refill or a reallocation.
    [[nodiscard]] std::size_t room() const { return static_cast<std::size_t>(end_ - cur_); }
    // The most that one put() may ask for: a block when streaming.
    [[nodiscard]] std::size_t largestPut() const { return sink_ != nullptr ? blockSize_ : SIZE_MAX; }
    // Makes room() at least n (n at most largestPut()).
    void makeRoom(std::size_t n) {
        if (n > room()) grow(n);
    }

    // Any number of bytes, piece by piece as room allows.
    void append(const std::uint8_t* bytes, std::size_t n) {
        while (n != 0) {
            const std::size_t piece = std::min(n, pieceRoom(n));
            std::memcpy(put(piece), bytes, piece);
            bytes += piece;
            n -= piece;
        }
    }
    void fill(std::uint8_t value, std::size_t n) {
        while (n != 0) {
            const std::size_t piece = std::min(n, pieceRoom(n));
            std::memset(put(piece), value, piece);
            n -= piece;
        }
    }

    [[nodiscard]] std::size_t position() const { return handedOver_ + static_cast<std::size_t>(cur_ - begin_); }

    // Trims the bytes to those written, or hands the last block to the sink.
    // Nothing may be written after a streaming writer has finished.
    void finish() {
        if (sink_ != nullptr) {
            if (finished_) return;
            finished_ = true;
            sink_->last({begin_, cur_});
            handedOver_ += static_cast<std::size_t>(cur_ - begin_);
            begin_ = cur_ = end_ = nullptr;
            return;
        }
        const std::size_t at = position();
        begin_ = resize_(out_, at);
        cur_ = end_ = begin_ + at;
    }

private:
    // Resizes the bytes at `out` to n and returns where they now start.
    using Resize = std::uint8_t* (*)(void* out, std::size_t n);

    template <class Bytes>
    static std::uint8_t* ResizeBytes(void* out, std::size_t n) {
        auto& bytes = *static_cast<Bytes*>(out);
        bytes.resize(n);
        return bytes.data();
    }

    template <class Bytes>
    Writer(Bytes* out, Resize resize, std::size_t at) : out_(out), resize_(resize) {
        begin_ = out->data();
        cur_ = begin_ + at;
        end_ = begin_ + out->size();
    }

    // How much of an n-byte run the next piece can take: what is left of the
    // block, or a fresh block (or, in memory, all of it) when nothing is.
    std::size_t pieceRoom(std::size_t n) {
        if (room() == 0) makeRoom(std::min(n, largestPut()));
        return room();
    }

    void takeBlock(std::span<std::uint8_t> block) {
        begin_ = cur_ = block.data();
        end_ = begin_ + block.size();
        if (blockSize_ == 0) blockSize_ = block.size();
    }

    void grow(std::size_t n) {
        if (sink_ != nullptr) {
            assert(n <= blockSize_ && !finished_ && "a put larger than a block, or after the end");
            const std::span<const std::uint8_t> filled{begin_, cur_};
            handedOver_ += filled.size();
            takeBlock(sink_->next(filled));
            return;
        }
        const std::size_t at = position();
        const std::size_t doubled = static_cast<std::size_t>(end_ - begin_) * 2;
        const std::size_t size = at + n > doubled ? at + n : doubled;
        begin_ = resize_(out_, size);
        cur_ = begin_ + at;
        end_ = begin_ + size;
    }

    void* out_ = nullptr;
    Resize resize_ = nullptr;
    BlockSink* sink_ = nullptr;
    std::size_t blockSize_ = 0;   // streaming: the first block's size
    std::size_t handedOver_ = 0;  // streaming: the bytes already given to the sink
    bool finished_ = false;
    std::uint8_t* begin_ = nullptr;
    std::uint8_t* cur_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// ---- The thirteen primitives ------------------------------------------------

inline std::uint8_t ReadByte(Reader& r) {
    const std::uint8_t* p = r.take(1);
    return p != nullptr ? *p : 0;
}

inline std::int32_t ReadInt32(Reader& r) {
    const std::uint8_t* p = r.take(4);
    return p != nullptr ? static_cast<std::int32_t>(LoadBigEndian32(p)) : 0;
}

// The exact 32-bit pattern, never through a floating-point conversion, so
// signalling NaNs come back as they were.
inline float ReadSingle(Reader& r) {
    const std::uint8_t* p = r.take(4);
    return p != nullptr ? std::bit_cast<float>(LoadBigEndian32(p)) : 0.0F;
}

// Four bytes, of which the first carries nothing: 0 … 16777215.
inline std::int32_t ReadInt24(Reader& r) {
    const std::uint8_t* p = r.take(4);
    return p != nullptr ? static_cast<std::int32_t>(Low24Bits(LoadBigEndian32(p))) : 0;
}

// n characters, one byte each; n of 0 or below reads nothing.
inline Text ReadText(Reader& r, std::int32_t n) {
    if (n <= 0) return {};
    return r.text(static_cast<std::uint64_t>(n));
}

// Four characters with a … z turned into A … Z, so lower-case tags match.
inline std::string ReadTag(Reader& r) {
    const std::uint8_t* p = r.take(4);
    std::string tag(4, '\0');
    if (p == nullptr) return tag;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(p[i]);
        tag[static_cast<std::size_t>(i)] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return tag;
}

inline void WriteByte(Writer& w, std::uint8_t v) { *w.put(1) = v; }

inline void WriteInt32(Writer& w, std::int32_t v) { StoreBigEndian32(w.put(4), static_cast<std::uint32_t>(v)); }

inline void WriteSingle(Writer& w, float v) { StoreBigEndian32(w.put(4), std::bit_cast<std::uint32_t>(v)); }

// A zero byte, then the low 24 bits; the top byte of v is dropped.
inline void WriteInt24(Writer& w, std::int32_t v) {
    StoreBigEndian32(w.put(4), Low24Bits(static_cast<std::uint32_t>(v)));
}

// The characters only: no length, no terminator.
inline void WriteText(Writer& w, std::string_view s) {
    w.append(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// The first four characters, case unchanged.
inline void WriteTag(Writer& w, std::string_view tag) { std::memcpy(w.put(4), tag.data(), 4); }

inline void WriteZeros(Writer& w, std::size_t n) { w.fill(0, n); }

}  // namespace vk
