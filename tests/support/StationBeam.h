// A beam as the station pages read it: spans with a 0.30 x 0.50 rectangle, the nodes at the
// span ends and one member per span as the model generation leaves them, and straight bars.
// Shared by the tests of the station pages and their timed run.
#pragma once

#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "tests/support/JobFixture.h"

#include <vector>

namespace ruv::test {

// Spans of the given lengths with a 0.30 x 0.50 rectangle, the nodes at the span ends and a
// member per span, as the model generation leaves them.
inline void PutStationBeam(const std::vector<double>& lengths) {
    std::vector<SpanRecord> spans(lengths.size() + 1, SpanRecord{});
    std::vector<NodeRecord> nodes;
    std::vector<MemberRecord> members;
    double z = 0.0;
    for (std::size_t i = 0; i <= lengths.size(); ++i) {
        nodes.push_back({static_cast<int32_t>(i + 1), 0.0, z});
        if (i < lengths.size()) {
            spans[i].length = lengths[i];
            spans[i].section = Rectangle(0.30, 0.50);
            members.push_back({static_cast<int32_t>(i + 1), static_cast<int32_t>(i + 1),
                               static_cast<int32_t>(i + 2), 1, 1, 1, 0});
            z += lengths[i];
        }
    }
    BoxPacketPut(spans.data(), static_cast<int32_t>(spans.size() * sizeof(SpanRecord)),
                 static_cast<int32_t>(lengths.size()), SpanRecord::Packet, 0);
    BoxPacketPut(nodes.data(), static_cast<int32_t>(nodes.size() * sizeof(NodeRecord)),
                 static_cast<int32_t>(nodes.size()), NodeRecord::Packet, 0);
    BoxPacketPut(members.data(), static_cast<int32_t>(members.size() * sizeof(MemberRecord)),
                 static_cast<int32_t>(members.size()), MemberRecord::Packet, 0);
}

// A straight bar of one 20 mm bar at height y over the first length m, fully effective.
inline RebarRecord StraightBar(double y, double length = 10.0) {
    return PlacedBar({{y, 0.0, 1.0, RebarRecord::SegmentStraight}, {y, length, 1.0, 0}}, 1, 0.02);
}

} // namespace ruv::test
