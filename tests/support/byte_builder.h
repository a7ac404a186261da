// A big-endian byte builder for hand-made track files, written apart from the
// library's writer so that a fixture states the expected bytes on its own.
// Chunk trees get their size fields from the size rule as computed here:
// the bytes after the size field through the child count, plus every nested
// chunk in full.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vk::test {

class Bytes {
public:
    Bytes& u8(std::uint8_t v) {
        data_.push_back(v);
        return *this;
    }
    Bytes& u32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) data_.push_back(static_cast<std::uint8_t>(v >> shift));
        return *this;
    }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
    // A 24-bit value's four bytes: 0x00 and the low 24 bits.
    Bytes& i24(std::uint32_t v) { return u32(v & 0x00FFFFFFU); }
    Bytes& flag(bool v) { return u8(v ? 0xFF : 0x00); }
    Bytes& zeros(std::size_t n) {
        data_.insert(data_.end(), n, 0);
        return *this;
    }
    Bytes& chars(std::string_view s) {
        for (const char c : s) data_.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    Bytes& tag(std::string_view t) { return chars(t.substr(0, 4)); }
    // Length, then the characters.
    Bytes& text(std::string_view s) { return i32(static_cast<std::int32_t>(s.size())).chars(s); }
    Bytes& append(const std::vector<std::uint8_t>& more) {
        for (const std::uint8_t b : more) data_.push_back(b);
        return *this;
    }
    // Another builder's bytes, and its marks moved to where they now stand.
    Bytes& append(const Bytes& more) {
        for (const auto& [name, at] : more.marks_) marks_[name] = data_.size() + at;
        return append(more.data_);
    }
    // Names the offset of the next byte, for tests that change it later.
    Bytes& mark(const std::string& name) {
        marks_[name] = data_.size();
        return *this;
    }

    [[nodiscard]] const std::vector<std::uint8_t>& data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return data_.size(); }
    [[nodiscard]] const std::map<std::string, std::size_t>& marks() const { return marks_; }

private:
    std::vector<std::uint8_t> data_;
    std::map<std::string, std::size_t> marks_;
};

// The int32 at `at` of an image, overwritten or read in place: for tests that
// change one field of a built image.
inline void PutInt32(std::vector<std::uint8_t>& image, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
}

inline std::int32_t GetInt32(const std::vector<std::uint8_t>& image, std::size_t at) {
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i) u = (u << 8) | image[at + i];
    return static_cast<std::int32_t>(u);
}

// One chunk of a hand-made tree: tag, payload (between the size field and the
// child count) and nested chunks. The child count written is the number of
// children unless `childCount` overrides it.
struct Chunk {
    std::string tag;
    Bytes payload;
    std::vector<Chunk> children;
    std::int32_t childCount = -1;  // -1: the number of children
};

// A whole file image and named offsets: "TAG" of each chunk's tag,
// "TAG.childCount" of its child count, and "TAG.name" of each mark in its
// payload.
struct File {
    std::vector<std::uint8_t> bytes;
    std::map<std::string, std::size_t> marks;
};

namespace detail {

inline std::size_t ChunkLength(const Chunk& c) {
    std::size_t length = 8 + c.payload.size() + 4;
    for (const Chunk& child : c.children) length += ChunkLength(child);
    return length;
}

inline void Emit(const Chunk& c, Bytes& out, std::map<std::string, std::size_t>& marks) {
    marks[c.tag] = out.size();
    marks[c.tag + ".childCount"] = out.size() + 8 + c.payload.size();
    out.tag(c.tag).i32(static_cast<std::int32_t>(ChunkLength(c) - 8));
    for (const auto& [name, at] : c.payload.marks()) marks[c.tag + "." + name] = out.size() + at;
    out.append(c.payload.data());
    out.i32(c.childCount >= 0 ? c.childCount : static_cast<std::int32_t>(c.children.size()));
    for (const Chunk& child : c.children) Emit(child, out, marks);
}

}  // namespace detail

// "VRKS", the size by the rule, 1, 3, 0, 0, sixteen zeros, the top-level
// count, then the chunks.
inline File MakeFile(const std::vector<Chunk>& topLevel) {
    std::size_t length = 32;
    for (const Chunk& c : topLevel) length += detail::ChunkLength(c);
    Bytes out;
    out.tag("VRKS").i32(static_cast<std::int32_t>(length - 8)).u8(1).u8(3).u8(0).u8(0).zeros(16);
    out.i32(static_cast<std::int32_t>(topLevel.size()));
    File file;
    for (const Chunk& c : topLevel) detail::Emit(c, out, file.marks);
    file.bytes = out.data();
    return file;
}

}  // namespace vk::test
