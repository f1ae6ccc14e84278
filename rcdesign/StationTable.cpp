// The station table of the count design: at each station of each span, the records whose
// counted segments cover it, in the columns their groups give.
#include "rcdesign/BarCounts.h"

#include "core/DialogServices.h"
#include "model/ModelTables.h"
#include "rcdesign/CountParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ruv {

using countparts::areaIndex;
using countparts::columnOf;
using countparts::entryIndex;
using countparts::entryOf;
using countparts::kindOf;
using countparts::Stations;

// Scans from the first entry of the column to the end of the station's entries, taking a column
// below 1 as 1. Entries are 1-based record numbers, so 0 means empty; -1 is the answer for "yes".
int32_t LaterColumnCovers(const std::array<int32_t, StationEntries>& entries, int32_t column) {
    for (int32_t i = entryIndex(std::max(column, 1), 1); i < StationEntries; ++i) {
        if (entries[static_cast<std::size_t>(i)] != 0) {
            return -1;
        }
    }
    return 0;
}

// The caller sets table.spans beforehand; the entries are sized from it and cleared here.
void BuildStationTable(const RebarRecord* records, int32_t count, StationTable& table) {
    const int32_t spans = table.spans;
    table.entries.assign(static_cast<std::size_t>(spans * Stations), {});
    // Station positions are read once, because every counted segment is compared with all of them.
    std::vector<double> stationZ(static_cast<std::size_t>(spans * Stations));
    for (int32_t u = 1; u <= spans; ++u) {
        for (int32_t k = 1; k <= Stations; ++k) {
            GetStationZ(stationZ[areaIndex(u, k)], u, k);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const RebarRecord& r = records[i];
        if (kindOf(r) != RebarRecord::KindStructural) {
            continue;
        }
        if (r.designGroup < 1 || r.designGroup > 16) {
            FatalStop("ProjectArmDiams");
        }
        const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
        for (int32_t j = 0; j + 1 < points; ++j) {
            const int32_t column = columnOf(r.designGroup, r.placedSegmentCodes[j]);
            const double z1 = r.placedZ[j], z2 = r.placedZ[j + 1];
            // Skips segments without a column and those that advance less than 0.01 along z; the
            // negated test also drops coordinates that are not numbers.
            if (column == 0 || !(std::fabs(z2 - z1) >= 0.01)) {
                continue;
            }
            for (int32_t u = 1; u <= spans; ++u) {
                for (int32_t k = 1; k <= Stations; ++k) {
                    const double t = stationZ[areaIndex(u, k)];
                    // Both ends are included, so a station at a shared point is met by both
                    // segments.
                    if (!(z1 <= t && t <= z2)) {
                        continue;
                    }
                    auto& e = table.at(u, k);
                    int32_t& first = entryOf(e, column, 1);
                    int32_t& second = entryOf(e, column, 2);
                    // Two segments of one bar meet at a point: the bar is one bar there.
                    if (first == i + 1 || second == i + 1) {
                        continue;
                    }
                    // Records are taken in order and the first keeps its place. If records 4, 7
                    // and 9 cover a station, column 1 holds 4 and 7, while another column holds
                    // only 4.
                    if (first == 0) {
                        first = i + 1;
                    } else if (column == 1 && second == 0) {
                        second = i + 1;
                    }
                }
            }
        }
    }
}

} // namespace ruv
