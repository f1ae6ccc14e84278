// The plane model of the beam: bounded read access to the rows of the model packets, the row
// of a code in each model table, member lengths, the abscissae of the 81 stations of a member,
// and the bar-design parameters. Every look-up reads only the rows a packet's bytes hold.
#pragma once

#include "core/PacketRows.h"
#include "core/records/RebarDesignParams.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruv {

// Stations of every member: 80 equal intervals, the end stations moved inwards by
// StationEndShift so that they lie inside the member.
constexpr int32_t StationCount = 81;
constexpr double StationEndShift = 0.001;

// 1-based row of the first row whose code (first word) is code; 0 when none or absent.
int32_t FindNodeRow(int32_t code); // 2101
int32_t FindRow2103(int32_t code);
int32_t FindRow2201(int32_t code);
int32_t FindRow2202(int32_t code);
int32_t FindRow2221(int32_t code);
int32_t FindRow2222(int32_t code);

// Abscissa Z of station (1..81) of member row n, which runs from node row n to node row n + 1;
// a member or station outside the tables stops with "GetStationZ".
void GetStationZ(double& z, int32_t memberRow, int32_t station);
// Length of member row n between its nodes; flag 1 (length left alone) when the row or a node
// is missing, flag 1 also when the length is 0 or not a finite number.
void GetAstaLength(double& length, int32_t memberRow, int32_t& flag);
struct MemberLength {
    double length = 0.0;
    int32_t flag = 0;
};
// GetAstaLength of every member row, from one reading of the tables (length 0 where the flag
// says it is missing).
std::vector<MemberLength> MemberLengths();
// count abscissae equally spaced from 0 to length, the last exactly length; count <= size.
void StationAbscissae(std::span<double> abscissae, double length, int32_t count);
// Abscissa of the point at distance from the start of member row n, kept StationEndShift
// inside the member; a member outside the node table stops with "ClampStationZ".
void ClampStationZ(double& z, int32_t memberRow, double distance);
// Packet 6001; all zeros when absent.
void GetPAM(RebarDesignParams& params);

} // namespace ruv
