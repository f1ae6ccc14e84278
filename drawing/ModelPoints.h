// Where the beam model lies in a drawing: a node at (Z, -Y), the symbol unit that sizes every
// symbol, and the member axes with their 81 station points. Shared by the structure drawing and
// the result diagrams; every look-up reads only rows the packets hold.
#pragma once

#include "core/PacketRows.h"
#include "core/records/ModelRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ruv::modelpoints {

constexpr int32_t Stations = 81;

struct Point {
    double x;
    double y;
};

inline Point NodePoint(const NodeRecord& node) {
    return {node.z, -node.y};
}

// (Z of the last node - Z of the first) / number of nodes; 0 without nodes.
double SymbolUnit(const PacketRows<NodeRecord>& nodes);

// A member whose two nodes are in the node table, in member-table order (row is 1-based).
struct MemberAxis {
    int32_t row;
    int32_t code;
    Point start;
    Point end;
    // Station k (0..80) on the axis.
    Point at(int32_t k) const {
        const double t = static_cast<double>(k) / (Stations - 1);
        return {start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t};
    }
};

// Every member row whose node codes are both found; others are left out.
std::vector<MemberAxis> MemberAxes(const PacketRows<NodeRecord>& nodes);

// One member diagram: a line from station 0 of the axis to its diagram point, one from
// station 80, then the open polyline through the 81 diagram points (the axis point plus the
// offset of each station).
void DrawMemberDiagram(const MemberAxis& axis, const std::array<Point, Stations>& offsets,
                       bool withEndLines);

} // namespace ruv::modelpoints
