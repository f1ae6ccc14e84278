// Model-table look-ups. Rows are copied out of the packets rather than addressed in place,
// and every row index is checked against the rows the packet holds.
#include "analysis/ModelTables.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "rcdesign/JobLists.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ruv {

namespace {

// Rows of a table whose rows are rowBytes long, and their address.
const std::byte* tableRows(int32_t packetId, int32_t rowBytes, int32_t& rows) {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, packetId, attribute2);
    // An absent packet gives zero rows, so a caller that loops up to rows never touches the null
    // address.
    rows = data ? PacketRowCount(size, attribute1, rowBytes) : 0;
    return data;
}

// Row numbers are 1-based. When the packet is absent or the row lies outside it, the result is
// false and out keeps what it held.
template <typename Row> bool readRow(int32_t packetId, int32_t row, Row& out) {
    int32_t rows = 0;
    const std::byte* data = tableRows(packetId, static_cast<int32_t>(sizeof(Row)), rows);
    if (!data || row < 1 || row > rows) {
        return false;
    }
    std::memcpy(&out, data + static_cast<std::size_t>(row - 1) * sizeof(Row), sizeof(Row));
    return true;
}

// Scans from row 1 and returns the first row whose leading four bytes equal code, so a later
// duplicate is never found. The result 0 means no match, and readRow refuses that row number, so
// the two can be chained without a test between them.
int32_t findCode(int32_t packetId, int32_t rowBytes, int32_t code) {
    int32_t rows = 0;
    const std::byte* data = tableRows(packetId, rowBytes, rows);
    for (int32_t row = 1; row <= rows; ++row) {
        int32_t rowCode = 0;
        std::memcpy(&rowCode, data + static_cast<std::size_t>(row - 1) * rowBytes, sizeof rowCode);
        if (rowCode == code) {
            return row;
        }
    }
    return 0;
}

// The two nodes of member row n as the generator makes them: node rows n and n + 1.
void memberEnds(int32_t memberRow, NodeRecord& start, NodeRecord& end, const char* routine) {
    if (memberRow < 1 || !readRow(NodeRecord::Packet, memberRow, start) ||
        !readRow(NodeRecord::Packet, memberRow + 1, end)) {
        FatalStop(routine);
    }
}

} // namespace

int32_t FindNodeRow(int32_t code) {
    return findCode(NodeRecord::Packet, sizeof(NodeRecord), code);
}
int32_t FindRow2103(int32_t code) {
    return findCode(NodeRestraint::Packet, sizeof(NodeRestraint), code);
}
int32_t FindRow2201(int32_t code) {
    return findCode(SpringRecord::Packet, sizeof(SpringRecord), code);
}
int32_t FindRow2202(int32_t code) {
    return findCode(SpringConstants::Packet, sizeof(SpringConstants), code);
}
int32_t FindRow2221(int32_t code) {
    return findCode(MemberRecord::Packet, sizeof(MemberRecord), code);
}
int32_t FindRow2222(int32_t code) {
    return findCode(MemberProps::Packet, sizeof(MemberProps), code);
}

// Inner stations divide the z difference of the two nodes evenly, while the first and last are
// moved inwards by StationEndShift. With zo = 2 and zx = 6, a StationCount of 5 would put station
// 2 at 2 + 1 * 4 / 4 = 3.
void GetStationZ(double& z, int32_t memberRow, int32_t station) {
    if (station < 1 || station > StationCount) {
        FatalStop("GetStationZ");
    }
    NodeRecord start;
    NodeRecord end;
    memberEnds(memberRow, start, end, "GetStationZ");
    const double zo = start.z;
    const double zx = end.z;
    if (station == 1) {
        z = zo + StationEndShift;
    } else if (station == StationCount) {
        z = zx - StationEndShift;
    } else {
        z = zo + (station - 1) * (zx - zo) / (StationCount - 1);
    }
}

// Finds the end nodes through the codes in the member row, not by row position as memberEnds does.
// A missing member or node sets flag to 1 and leaves length unwritten, so callers must test flag
// first. Differences of 3 in y and 4 in z give 5.
void GetAstaLength(double& length, int32_t memberRow, int32_t& flag) {
    flag = 0;
    MemberRecord member;
    NodeRecord start;
    NodeRecord end;
    if (!readRow(MemberRecord::Packet, memberRow, member) ||
        !readRow(NodeRecord::Packet, FindNodeRow(member.nodeO), start) ||
        !readRow(NodeRecord::Packet, FindNodeRow(member.nodeX), end)) {
        flag = 1;
        return;
    }
    const double dy = end.y - start.y;
    const double dz = end.z - start.z;
    length = std::sqrt(dy * dy + dz * dz);
    // A length that is no number cannot place a load either.
    if (length == 0.0 || !std::isfinite(length)) {
        flag = 1;
    }
}

// Fills the first count entries with evenly spaced values from 0 to length; entries beyond count
// are left alone. Length 6 with count 4 has step 2 and gives 0, 2, 4, 6.
void StationAbscissae(std::span<double> abscissae, double length, int32_t count) {
    if (count < 1) {
        return;
    }
    if (static_cast<std::size_t>(count) > abscissae.size()) {
        FatalStop("StationAbscissae");
    }
    abscissae[0] = 0.0;
    // A single station must leave here, since the step below would divide by zero.
    if (count == 1) {
        return;
    }
    const double step = length / (count - 1);
    for (int32_t i = 2; i < count; ++i) {
        abscissae[static_cast<std::size_t>(i - 1)] = (i - 1) * step;
    }
    // The end is assigned directly, so rounding in the step cannot move it off length.
    abscissae[static_cast<std::size_t>(count - 1)] = length;
}

void ClampStationZ(double& z, int32_t memberRow, double distance) {
    NodeRecord start;
    NodeRecord end;
    memberEnds(memberRow, start, end, "ClampStationZ");
    const double dy = end.y - start.y;
    const double dz = end.z - start.z;
    const double length = std::sqrt(dy * dy + dz * dz);
    // A distance that is zero, negative or NaN falls back to StationEndShift.
    double a = distance > 0.0 ? distance : StationEndShift;
    if (a >= length) {
        a = length - StationEndShift;
    }
    z = start.z + a;
}

void GetPAM(RebarDesignParams& params) {
    // Clearing first means that an absent packet yields all zeros, and one shorter than the
    // structure leaves the remaining fields zero.
    std::memset(&params, 0, sizeof params);
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data =
        BoxPacketControl(size, attribute1, RebarDesignParams::Packet, attribute2);
    if (data && size > 0) {
        // The smaller of the two sizes bounds the copy, so a longer packet cannot write past
        // params.
        std::memcpy(&params, data,
                    std::min<std::size_t>(static_cast<std::size_t>(size), sizeof params));
    }
}

} // namespace ruv
