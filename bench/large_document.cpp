// The shares of the file are chosen like a big park's coaster: most bytes in
// support tubes, foundations and free nodes, then terrain, scenery objects and
// track segments.
#include "large_document.h"

#include <array>
#include <cstdint>
#include <string>

namespace vk::bench {

// Fills one TrackDocument section by section with computed values and returns it, so a given size
// yields the same content on each call. Record counts go through one scaling step, so the sections
// keep their proportions as `megabytes` changes. The foundation and node counts are fixed before
// the tubes are built, because tube ends refer to those lists by index.
TrackDocument MakeLargeDocument(std::size_t megabytes) {
    // Counts below are for 100 MB and scale linearly.
    const auto scaled = [megabytes](std::size_t countFor100) { return countFor100 * megabytes / 100; };
    TrackDocument doc;

    const std::size_t foundations = scaled(100000);
    const std::size_t nodes = scaled(300000);
    for (std::size_t i = 0; i < foundations; ++i) {
        const auto f = static_cast<float>(i);
        doc.fund.foundations.push_back(Foundation{{f, 0, f * 0.5F}, i % 2 == 0, 1.5F, false, f});
    }
    for (std::size_t i = 0; i < nodes; ++i) {
        const auto f = static_cast<float>(i);
        doc.fren.freeNodes.push_back(FreeNode{{f, 10 + f * 0.01F, f * 0.5F}});
    }
    const std::size_t tubes = scaled(600000);
    for (std::size_t i = 0; i < tubes; ++i) {
        SupportTube t;
        // The modulus matches the list that the first number selects, 1 for foundations and 2 for
        // free nodes, so the index stays in range. At 100 MB, tube 4 runs from node 4 to node 29.
        t.end1 = {i % 3 == 0 ? 1 : 2, static_cast<std::int32_t>(i % (i % 3 == 0 ? foundations : nodes)), 0};
        // The node count is a multiple of 3000 and thus even, while 7i + 1 and i differ by the odd
        // 6i + 1, so a tube never has the same node at both ends.
        t.end2 = {2, static_cast<std::int32_t>((i * 7 + 1) % nodes), 0};
        t.tubeType = static_cast<std::int32_t>(i % 4);
        t.auxInt = static_cast<std::int32_t>(i);
        t.auxSingle = 0.25F;
        doc.tube.tubes.push_back(t);
    }
    for (std::size_t i = 0; i < scaled(2000); ++i) {
        const std::array<RascEntry, 2> entries{RascEntry{1, 0.5F}, RascEntry{2, 1.5F}};
        doc.rasc.addRecord(2, entries);
        doc.catw.catwRecords.push_back(CatwRecord{1, 2, 3, 4, 5, 6, 8});
    }

    for (std::size_t i = 0; i < scaled(50000); ++i) {
        doc.trck.trackRecords.push_back(
            TrackRecord{true, 1, 2, 3, static_cast<std::int32_t>(i & 0xFFFFFF), "piece " + std::to_string(i % 1000)});
        BezierRecord b;
        b.values.fill(static_cast<float>(i));
        b.flag2 = true;
        doc.bezr.bezierRecords.push_back(b);
    }
    for (std::size_t i = 0; i < scaled(100000); ++i) {
        WholeSegment s;
        s.kind = static_cast<std::int32_t>(i % 5);
        s.value1 = static_cast<std::int32_t>(i & 0xFFFFFF);
        s.block1.single1 = 1.0F;
        s.block4.single7 = 2.0F;
        doc.segm.add(s);
    }

    for (std::size_t i = 0; i < scaled(50000); ++i) {
        const auto f = static_cast<float>(i);
        doc.scen.scenRecords.push_back(ScenRecord{{f, f, f}, 1.0F, static_cast<std::int32_t>(i)});
    }
    for (std::size_t i = 0; i < scaled(100000); ++i) {
        ScobRecord o;
        o.text1 = "tree_" + std::to_string(i % 97);
        o.text2 = "scenery/trees/oak";
        o.row1 = {1, 0, 0};
        o.row2 = {0, 1, 0};
        o.row3 = {0, 0, 1};
        o.column4 = {static_cast<float>(i), 0, 0};
        doc.scob.scobRecords.push_back(o);
    }

    TeraBlock& t = doc.tera.terrain;
    t.present = true;
    t.columnCount = 2000;
    // Only the rows scale; 100 MB gives 2000 * 3000 = 6,000,000 cells.
    t.rowCount = static_cast<std::int32_t>(scaled(3000));
    t.cells.resize(static_cast<std::size_t>(t.columnCount) * static_cast<std::size_t>(t.rowCount));
    // Values climb from 0 to 511.875 in steps of 0.125, then restart every 4096 cells.
    for (std::size_t i = 0; i < t.cells.size(); ++i) t.cells[i] = static_cast<float>(i % 4096) * 0.125F;

    doc.info.infoText = "benchmark track";
    doc.envc.environment = {"day", "calm"};
    return doc;
}

}  // namespace vk::bench
