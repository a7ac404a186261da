// The few operations of the document: filing a record together with the
// entries or the block that it keeps in a list of the chunk.
#include "trackio/document.h"

#include <algorithm>
#include <cassert>

namespace vk {

namespace {

template <class T>
std::uint32_t Append(List<T>& list, const T& item) {
    list.push_back(item);
    return static_cast<std::uint32_t>(list.size() - 1);
}

}  // namespace

void SegmChunk::add(const WholeSegment& segment) {
    SegmentRecord record = segment;
    switch (record.kind) {
        case 1: record.block = Append(blocks1, segment.block1); break;
        case 2: record.block = Append(blocks2, segment.block2); break;
        case 3: record.block = Append(blocks3, segment.block3); break;
        case 4: record.block = Append(blocks4, segment.block4); break;
        default: record.block = 0; break;
    }
    segmentRecords.push_back(record);
}

void RascChunk::addRecord(std::int32_t entryCount, std::span<const RascEntry> entries) {
    rascRecords.push_back({entryCount, static_cast<std::uint32_t>(rascEntries.size())});
    rascEntries.insert(rascEntries.end(), entries.begin(), entries.end());
}

std::span<const RascEntry> RascChunk::entriesOf(const RascRecord& record) const {
    const auto count = static_cast<std::size_t>(std::max(record.entryCount, 0));
    assert(record.firstEntry + count <= rascEntries.size() && "a RASC record names entries past its chunk's list");
    return std::span<const RascEntry>(rascEntries).subspan(record.firstEntry, count);
}

}  // namespace vk
