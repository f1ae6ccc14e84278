// Builders of valid bar and stirrup records and the store's bar and stirrup lists, for the
// tests of the reinforcement parsers and checks and for the benchmark of the bar check.
#pragma once

#include "core/PacketStore.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarGeometry.h"
#include "model/StirrupGeometry.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace ruv::test {

inline void SetText(char16_t* field, int32_t units, std::u16string_view text) {
    const std::size_t size = std::min(text.size(), static_cast<std::size_t>(units));
    std::fill(field, field + units, u'\0');
    text.copy(field, size);
}

// The shape with the dimension and vertex counts the type page gives it.
inline void SetShape(RebarRecord& r, int32_t shape) {
    int32_t dimensions = 0, vertices = 0;
    ArmGetNumDim(shape, dimensions, vertices);
    r.shape = shape;
    r.dimensionCount = dimensions;
    r.vertexCount = vertices;
}

// A straight structural bar of span 1, two bars of 16 mm 4 cm below the top edge, valid on
// every page and inside the section.
inline RebarRecord ValidBar(std::u16string_view label = u"A1") {
    RebarRecord r{};
    SetText(r.label, 16, label);
    SetShape(r, 1);
    r.barCount = 2;
    r.positionCodes = (RebarRecord::KindStructural << RebarRecord::KindShift) |
                      (RebarRecord::VerticalOriginTop << RebarRecord::VerticalOriginShift);
    r.verticalDistance = 0.04;
    r.transverseReferenceSpan = 1;
    r.longitudinalReferenceSpan = 1;
    r.diameter = 0.016;
    r.dimensions[0] = 4.0;
    r.transversePositions[0] = -0.1;
    r.transversePositions[1] = 0.1;
    ArmSegmentCodes(r);
    return r;
}

// A closed structural stirrup of 8 mm with two zones.
inline StirrupRecord ValidStirrup(std::u16string_view label = u"S1") {
    StirrupRecord s{};
    SetText(s.label, 16, label);
    s.shape = 1;
    s.dimensionCount = 3;
    s.zoneCount = 2;
    s.positionCodes = StirrupRecord::KindStructural << StirrupRecord::KindShift;
    s.transverseReferenceSpan = 1;
    s.longitudinalReferenceSpan = 1;
    s.diameter = 0.008;
    s.dimensions[0] = 0.25;
    s.dimensions[1] = 0.45;
    s.dimensions[2] = 0.1;
    s.zoneLengths[0] = 2.0;
    s.zoneLengths[1] = 1.5;
    s.zoneSpacings[0] = 0.1;
    s.zoneSpacings[1] = 0.2;
    return s;
}

template <class Record> void PutList(const std::vector<Record>& records) {
    BoxPacketPut(records.data(), static_cast<int32_t>(records.size() * sizeof(Record)),
                 static_cast<int32_t>(records.size()), Record::Packet, 0);
}

template <class Record> std::vector<Record> StoredList(int32_t* attribute1 = nullptr) {
    int32_t size = 0, rows = 0, extra = 0;
    const std::byte* data = BoxPacketControl(size, rows, Record::Packet, extra);
    if (attribute1 != nullptr) {
        *attribute1 = rows;
    }
    std::vector<Record> records(static_cast<std::size_t>(size) / sizeof(Record));
    if (data != nullptr && !records.empty()) {
        std::memcpy(records.data(), data, records.size() * sizeof(Record));
    }
    return records;
}

} // namespace ruv::test
