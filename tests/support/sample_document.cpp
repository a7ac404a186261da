// The rich sample document, built field by field.
#include "tests/support/sample_document.h"

#include <array>
#include <bit>

#include "trackio/codec.h"
#include "trackio/container.h"
#include "trackio/track_file.h"

namespace vk::test {

namespace {

// Builds a document of fixed, repeatable values and turns documents into file images.
// MakeRichDocument fills one chunk after another, with Segment supplying the part that depends on
// the segment kind. FromBits supplies floats by bit pattern, for values whose exact bits matter,
// such as NaN payloads. Saving goes through PrepareTrackForSave first, since the image is sized
// from the document's header size.
float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Fills only the block that belongs to `kind`; kinds such as 0, 5 and -3 leave all four blocks at
// their defaults. The seed tells segments apart: seed 2 gives value1 2, value3 6 and flag1 true.
WholeSegment Segment(std::int32_t kind, std::int32_t seed) {
    WholeSegment s;
    s.kind = kind;
    s.value1 = seed;
    s.value2 = 0xFFFFFF;
    s.value3 = seed * 3;
    s.flag1 = seed % 2 == 0;
    s.flag2 = true;
    const auto f = static_cast<float>(seed);
    switch (kind) {
        case 1:
            // 0x7FA00001 is a signaling NaN, which arithmetic would turn quiet, so it shows
            // whether the bits are carried unchanged.
            s.block1 = {f,     f + 1, f + 2, f + 3, true,
                        f + 4, 0x11,  0xFE,  0x01,  false,
                        f + 5, f + 6, f + 7, true,  FromBits(0x7FA00001),
                        f + 9, f + 10};
            break;
        // 0x80000000 is negative zero: it compares equal to 0, so only a comparison of bits
        // notices a lost sign.
        case 2: s.block2 = {f, -f, FromBits(0x80000000), 0xAB, true, false}; break;
        case 3: s.block3 = {f, f * 2, f * 3, 0x7F, false, true}; break;
        case 4: s.block4 = {true, false, f, f, f, true, f, FromBits(0x00000001), f, f, false, true}; break;
        default: break;
    }
    return s;
}

}  // namespace

TrackDocument MakeRichDocument(const SampleOptions& options) {
    TrackDocument doc;

    doc.trck.trackHeader1 = 0x0A0B0C0D;
    doc.trck.trackHeader2 = -1;
    doc.trck.trackTrailers = {1, 2, 3, 0xFFFFFF, 0, 6, 7, 8};
    doc.trck.trackRecords = {
        TrackRecord{true, 1, 2, 3, 0xFFFFFF, "station"},
        TrackRecord{false, 0, 0, 0, 0, ""},
        TrackRecord{true, 5, 6, 7, 8, "\xC4\xFF\x80 loop"},
    };
    doc.info.infoText = "Rich sample \xE9";

    for (int i = 0; i < 3; ++i) {
        BezierRecord b;
        for (std::size_t k = 0; k < b.values.size(); ++k) {
            b.values[k] = static_cast<float>(i * 10 + static_cast<int>(k));
        }
        b.values[9] = FromBits(0xFFC00001);  // a quiet NaN with payload
        // Each flag is true in a different record, so swapped flags would show.
        b.flag1 = i == 0;
        b.flag2 = i == 1;
        b.flag3 = i == 2;
        doc.bezr.bezierRecords.push_back(b);
    }

    doc.segm.segmentFlag = true;
    std::int32_t seed = 1;
    // Kinds 1 and 4 come back at the end with new seeds (8 and 9), so an order grouped by kind
    // would differ from this one.
    for (const std::int32_t kind : {0, 1, 2, 3, 4, 5, -3, 1, 4}) {
        doc.segm.add(Segment(kind, seed++));
    }

    for (int i = 0; i < 6; ++i) {
        const auto f = static_cast<float>(i);
        doc.fund.foundations.push_back(Foundation{{f * 4, 0, f}, i % 2 == 0, f / 2, i % 3 == 0, -f});
    }
    // 12 tubes give 7 nodes, enough for the last odd tube, i = 11, to link node 5 to node 6.
    const std::int32_t nodes = options.tubes / 2 + 1;
    for (std::int32_t i = 0; i < nodes; ++i) {
        doc.fren.freeNodes.push_back(FreeNode{{static_cast<float>(i) * 4, 10, static_cast<float>(i % 6)}});
    }
    for (std::int32_t i = 0; i < options.tubes; ++i) {
        SupportTube t;
        // Even and odd tubes form a chain: tube 4 joins foundation 2 to node 2, and tube 5 joins
        // node 2 to node 3. The modulo 6 matches the six foundations above.
        if (i % 2 == 0) {
            t.end1 = {1, (i / 2) % 6, 0};  // foundation up to a free node
            t.end2 = {2, (i / 2) % nodes, 0};
        } else {
            t.end1 = {2, i / 2, 3};  // free node to the next one
            t.end2 = {2, (i / 2 + 1) % nodes, -3};
        }
        t.tubeType = i % 3;
        t.auxInt = i * 7;
        // Tube 5 carries a signaling NaN, so this case needs at least six tubes.
        t.auxSingle = i == 5 ? FromBits(0x7F800001) : 0.125F * static_cast<float>(i);
        doc.tube.tubes.push_back(t);
    }
    // Comes on top of options.tubes, so the default document holds 13 tubes.
    doc.tube.tubes.push_back(SupportTube{{7, 99, 1}, {0, -1, 2}, 9, 0, 1.0F});  // ends that name no node

    const std::array<RascEntry, 2> entries{RascEntry{1, 0.5F}, RascEntry{-1, FromBits(0x00000001)}};
    doc.rasc.addRecord(2, entries);
    doc.rasc.addRecord(0, {});
    doc.rasc.addRecord(-5, {});
    doc.catw.catwRecords = {
        CatwRecord{1, 2, 3, 4, 5, 6, 12},
        CatwRecord{-1, -2, -3, -4, -5, -6, -7},
        CatwRecord{0, 0, 0, 0, 0, 0, 0},
    };

    // 0xFF800000 is negative infinity.
    doc.scen.scenRecords = {ScenRecord{{1, 2, 3}, 0.5F, 42}, ScenRecord{{-1, -2, -3}, FromBits(0xFF800000), -42}};
    doc.scob.scobRecords = {
        ScobRecord{"tree", "\xF0oak", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 7}, {1, 1, 1}},
        ScobRecord{"", "", {}, {}, {}, {}, {FromBits(0x80000000), 0, 0}},
    };

    if (options.terrain) {
        TeraBlock& t = doc.tera.terrain;
        t.present = true;
        t.columnCount = 4;
        t.rowCount = 3;
        t.real1 = 1;
        t.real2 = 2;
        t.text1 = "grass";
        t.real3 = 3;
        t.real4 = 4;
        t.text3 = "rock\x90";
        t.real5 = 5;
        t.rawByte = 0x01;
        t.flag = true;
        // Twelve cells for 4 columns by 3 rows; a change to either count has to change this loop
        // too. Cell 7 would be 3.5 but becomes a NaN.
        for (int i = 0; i < 12; ++i) t.cells.push_back(static_cast<float>(i) * 0.5F);
        t.cells[7] = FromBits(0x7FA00000);
    }

    doc.envc.environment = {"dusk", "\xA0wind"};
    return doc;
}

// Takes the document by value, so what saving changes in it stays out of the caller's copy.
std::vector<std::uint8_t> SavedImage(TrackDocument doc) {
    std::vector<std::uint8_t> image;
    if (!BuildTrackImage(doc, image)) image.clear();
    return image;
}

// When preparation fails, `image` is left as it was. The header size is read only after
// preparation and leaves out the first 8 bytes, the tag and the size field, which are added back
// here.
TrackResult BuildTrackImage(TrackDocument& doc, LargeBuffer& image) {
    if (TrackResult ready = PrepareTrackForSave(doc); !ready) return ready;
    image.resize(static_cast<std::size_t>(doc.headerSize) + 8);
    Writer out(image, 0);
    WriteTrackFile(out, doc);
    return {};
}

}  // namespace vk::test
