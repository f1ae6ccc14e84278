// Bars at a station. A point shared by two consecutive counted segments of one record is
// listed once, with the first segment; point and bar counts are bounded by the record's
// arrays.
#include "model/BarsAtStation.h"

#include "model/JobTables.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace ruv {

namespace {

bool countedSegment(int32_t code) {
    return code == RebarRecord::SegmentUpperStraight || code == RebarRecord::SegmentStraight ||
           code == RebarRecord::SegmentLowerStraight;
}

int32_t kindOf(const RebarRecord& record) {
    return (record.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

// Segments shorter than this along the beam take their start point's values.
constexpr double FlatSegment = 0.001;

// Calls visit(i, t) for every counted segment i (points i, i+1) of the record that spans z
// and starts inside the height limits; t is the interpolation factor at z.
template <class Visit>
void crossingSegments(const RebarRecord& record, double z, double lowerY, double upperY,
                      Visit visit) {
    const int32_t points = std::clamp(record.pointCount, 0, RebarRecord::MaxPlacedPoints);
    bool previousListed = false;
    for (int32_t i = 0; i + 1 < points; ++i) {
        const double z0 = record.placedZ[i];
        const double z1 = record.placedZ[i + 1];
        const double y0 = record.placedY[i];
        const bool crosses = countedSegment(record.placedSegmentCodes[i]) && z0 <= z && z <= z1 &&
                             lowerY < y0 && y0 < upperY;
        if (crosses && !(previousListed && z == z0)) {
            visit(i, z1 - z0 > FlatSegment ? (z - z0) / (z1 - z0) : 0.0);
        }
        previousListed = crosses;
    }
}

double along(double from, double to, double t) {
    return from + t * (to - from);
}

} // namespace

void GetArmRuvXY(const RebarRecord& record, std::vector<BarPosition>& positions, int32_t& count,
                 double z, double lowerY, double upperY) {
    positions.clear();
    count = 0;
    if (kindOf(record) == RebarRecord::KindDisabled) {
        return;
    }
    const int32_t bars = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
    crossingSegments(record, z, lowerY, upperY, [&](int32_t i, double t) {
        const double y = along(record.placedY[i], record.placedY[i + 1], t);
        for (int32_t j = 0; j < bars; ++j) {
            positions.push_back({record.transversePositions[j], y});
        }
    });
    count = static_cast<int32_t>(positions.size());
}

StationBars::StationBars(std::span<const RebarRecord> records) {
    reach_.reserve(records.size());
    for (const RebarRecord& record : records) {
        if (kindOf(record) != RebarRecord::KindStructural) {
            continue;
        }
        // Every segment that can cross a station lies within [from, to]; a record without
        // one gets an empty range.
        double from = std::numeric_limits<double>::infinity();
        double to = -from;
        const int32_t points = std::clamp(record.pointCount, 0, RebarRecord::MaxPlacedPoints);
        for (int32_t i = 0; i + 1 < points; ++i) {
            const double z0 = record.placedZ[i];
            const double z1 = record.placedZ[i + 1];
            if (countedSegment(record.placedSegmentCodes[i]) && z0 <= z1) {
                from = std::min(from, z0);
                to = std::max(to, z1);
            }
        }
        if (from <= to) {
            reach_.push_back({&record, from, to});
        }
    }
}

void StationBars::layersAt(std::vector<BarLayer>& layers, int32_t& count, double z, double lowerY,
                           double upperY) const {
    layers.clear();
    count = 0;
    for (const Reach& reach : reach_) {
        if (!(reach.from <= z && z <= reach.to)) {
            continue;
        }
        const RebarRecord& record = *reach.record;
        const double barArea =
            record.barCount * std::numbers::pi / 4 * record.diameter * record.diameter;
        crossingSegments(record, z, lowerY, upperY, [&](int32_t i, double t) {
            const double u = along(record.effectiveness[i], record.effectiveness[i + 1], t);
            if (u != 0.0) {
                layers.push_back(
                    {0.0, along(record.placedY[i], record.placedY[i + 1], t), barArea * u});
            }
        });
    }
    count = static_cast<int32_t>(layers.size());
}

void GetArmRuvXYA(std::vector<BarLayer>& layers, int32_t& count, double z, double lowerY,
                  double upperY) {
    StationBars(jobtables::barsInPlace()).layersAt(layers, count, z, lowerY, upperY);
}

double RecordAreaBelow(const RebarRecord& record, double z, double lowerY, double upperY,
                       double below) {
    if (kindOf(record) != RebarRecord::KindStructural) {
        return 0.0;
    }
    const double barArea =
        record.barCount * std::numbers::pi / 4 * record.diameter * record.diameter;
    double area = 0.0;
    crossingSegments(record, z, lowerY, upperY, [&](int32_t i, double t) {
        const double u = along(record.effectiveness[i], record.effectiveness[i + 1], t);
        if (u != 0.0 && along(record.placedY[i], record.placedY[i + 1], t) > below) {
            area += barArea * u;
        }
    });
    return area;
}

} // namespace ruv
