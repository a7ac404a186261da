// Building support structures in memory for the optimizer tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "optimizer/optimizer.h"
#include "trackio/document.h"

namespace vk::test {

inline TubeEnd OnFoundation(std::int32_t index, std::int32_t extra = 0) { return TubeEnd{1, index, extra}; }
inline TubeEnd OnNode(std::int32_t index, std::int32_t extra = 0) { return TubeEnd{2, index, extra}; }

// A document holding only a support structure, grown one record at a time;
// each add returns the new record's index.
struct Structure {
    TrackDocument doc;

    std::int32_t foundation(float x, float y, float z) {
        Foundation record;
        record.position = Vec3{x, y, z};
        doc.fund.foundations.push_back(record);
        return static_cast<std::int32_t>(doc.fund.foundations.size() - 1);
    }
    std::int32_t node(float x, float y, float z) {
        doc.fren.freeNodes.push_back(FreeNode{Vec3{x, y, z}});
        return static_cast<std::int32_t>(doc.fren.freeNodes.size() - 1);
    }
    std::int32_t tube(TubeEnd end1, TubeEnd end2, std::int32_t type = 1) {
        SupportTube record;
        record.end1 = end1;
        record.end2 = end2;
        record.tubeType = type;
        record.auxInt = static_cast<std::int32_t>(doc.tube.tubes.size());  // tells tubes apart after compaction
        doc.tube.tubes.push_back(record);
        return static_cast<std::int32_t>(doc.tube.tubes.size() - 1);
    }
    // A tube between two foundations far away: takes a tube position, never merges.
    std::int32_t filler() {
        const std::int32_t f = foundation(100, 0, 0);
        return tube(OnFoundation(f), OnFoundation(f));
    }
    [[nodiscard]] const List<SupportTube>& tubes() const { return doc.tube.tubes; }
};

inline bool SameEnd(const TubeEnd& a, const TubeEnd& b) {
    return a.kind == b.kind && a.index == b.index && a.extra == b.extra;
}

inline bool SameTube(const SupportTube& a, const SupportTube& b) {
    return SameEnd(a.end1, b.end1) && SameEnd(a.end2, b.end2) && a.tubeType == b.tubeType && a.auxInt == b.auxInt &&
           a.auxSingle == b.auxSingle;
}

}  // namespace vk::test

namespace vk {

// For comparing merge reports in tests (found by argument-dependent lookup).
inline bool operator==(const MergeEvent& a, const MergeEvent& b) {
    return a.node == b.node && a.survivor == b.survivor && a.absorbed == b.absorbed && a.angle == b.angle;
}

inline void PrintTo(const MergeEvent& e, std::ostream* out) {
    *out << "{node " << e.node << ", survivor " << e.survivor << ", absorbed " << e.absorbed << ", angle " << e.angle
         << "}";
}

}  // namespace vk
