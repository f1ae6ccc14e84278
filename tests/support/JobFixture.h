// A clean packet store with a span table of chosen lengths and sections, and builders of bar
// and stirrup records, shared by the geometry tests.
#pragma once

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace ruv::test {

inline SectionRecord Rectangle(double b, double h, double yo = 0.0) {
    SectionRecord s{};
    s.SectionType = SectionRecord::TypeRectangle;
    s.valueCount = SectionRecord::RectangleValueCount;
    s.values[SectionRecord::ValueYo] = yo;
    s.values[SectionRecord::ValueB] = b;
    s.values[SectionRecord::ValueH] = h;
    return s;
}

inline SectionRecord Flanged(int32_t type, double b, double h, double ban, double hal) {
    SectionRecord s{};
    s.SectionType = type;
    s.valueCount = SectionRecord::FlangedValueCount;
    s.values[SectionRecord::ValueB] = b;
    s.values[SectionRecord::ValueH] = h;
    s.values[SectionRecord::ValueBan] = ban;
    s.values[SectionRecord::ValueHal] = hal;
    return s;
}

struct SpanSetup {
    double length;
    SectionRecord section;
};

// Packet 5001 with one record per span and the closing support record.
inline void PutSpans(std::initializer_list<SpanSetup> spans) {
    std::vector<SpanRecord> records(spans.size() + 1, SpanRecord{});
    std::size_t i = 0;
    for (const SpanSetup& span : spans) {
        records[i].length = span.length;
        records[i].section = span.section;
        ++i;
    }
    BoxPacketPut(records.data(), static_cast<int32_t>(records.size() * sizeof(SpanRecord)),
                 static_cast<int32_t>(spans.size()), SpanRecord::Packet, 0);
}

inline void PutBars(const std::vector<RebarRecord>& bars) {
    BoxPacketPut(bars.data(), static_cast<int32_t>(bars.size() * sizeof(RebarRecord)),
                 static_cast<int32_t>(bars.size()), RebarRecord::Packet, 0);
}

inline std::vector<RebarRecord> StoredBars() {
    int32_t size = 0;
    int32_t rows = 0;
    int32_t extra = 0;
    const std::byte* data = BoxPacketControl(size, rows, RebarRecord::Packet, extra);
    std::vector<RebarRecord> bars(static_cast<std::size_t>(size) / sizeof(RebarRecord));
    if (data != nullptr && !bars.empty()) {
        std::memcpy(bars.data(), data, bars.size() * sizeof(RebarRecord));
    }
    return bars;
}

inline int32_t BarCodes(int32_t vertical, int32_t longitudinal, int32_t reference,
                        int32_t kind = RebarRecord::KindStructural) {
    return (vertical << RebarRecord::VerticalOriginShift) |
           (longitudinal << RebarRecord::LongitudinalOriginShift) |
           (reference << RebarRecord::ReferencePointShift) | (kind << RebarRecord::KindShift);
}

// Record with a polyline given point by point: (y, z, effectiveness, code of next segment).
struct BarPoint {
    double y, z, u;
    int32_t code;
};
inline RebarRecord PlacedBar(std::initializer_list<BarPoint> points, int32_t bars,
                             double diameter) {
    RebarRecord r{};
    r.positionCodes = BarCodes(0, 0, 0);
    r.barCount = bars;
    r.diameter = diameter;
    int32_t i = 0;
    for (const BarPoint& p : points) {
        r.placedY[i] = p.y;
        r.placedZ[i] = p.z;
        r.effectiveness[i] = p.u;
        r.placedSegmentCodes[i] = p.code;
        ++i;
    }
    r.pointCount = i;
    return r;
}

inline int32_t StirrupCodes(int32_t placement, int32_t longitudinal, int32_t zoneReference) {
    return (placement << StirrupRecord::PlacementShift) |
           (longitudinal << StirrupRecord::LongitudinalOriginShift) |
           (zoneReference << StirrupRecord::ZoneReferenceShift) |
           (StirrupRecord::KindStructural << StirrupRecord::KindShift);
}

// A bar of the given shape with its dimension and vertex counts as the bar pages set them,
// placed from the axes origin at its start, structural, one bar.
RebarRecord Bar(int32_t shape, std::initializer_list<double> dimensions);

inline void SetLabel(char16_t* label, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        label[i] = text[i];
    }
}

// Clean store and region, scripted dialogs; everything given back afterwards.
class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }

    ScriptedDialogs dialogs;
};

} // namespace ruv::test
