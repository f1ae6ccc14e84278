// How far apart across the section two records' bars must stand, from their placed lines
// along the beam: legs, slopes and the flat runs that anchor a bent hairpin too, which the
// station cuts of the layer map do not see.
#include "rcdesign/BarPlacement.h"
#include "rcdesign/LayerParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ruv {

namespace layerparts {

namespace {

struct Point {
    double y, z;
};

double pointToSegment(Point p, Point a, Point b) {
    const double ey = b.y - a.y, ez = b.z - a.z;
    const double length2 = ey * ey + ez * ez;
    const double t =
        length2 > 0.0 ? std::clamp(((p.y - a.y) * ey + (p.z - a.z) * ez) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.y - a.y - t * ey, p.z - a.z - t * ez);
}

// Nearest distance in the plane between segments a0-a1 and b0-b1, 0 where they cross.
double segmentDistance(Point a0, Point a1, Point b0, Point b1) {
    const auto side = [](Point p, Point q, Point r) {
        return (q.y - p.y) * (r.z - p.z) - (q.z - p.z) * (r.y - p.y);
    };
    const double d1 = side(a0, a1, b0), d2 = side(a0, a1, b1);
    const double d3 = side(b0, b1, a0), d4 = side(b0, b1, a1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return 0.0;
    }
    return std::min({pointToSegment(a0, b0, b1), pointToSegment(a1, b0, b1),
                     pointToSegment(b0, a0, a1), pointToSegment(b1, a0, a1)});
}

// Whether two segments are parallel and run beside each other over some length.
bool sideBySide(Point a0, Point a1, Point b0, Point b1) {
    constexpr double Overlap = 1e-6;
    const double ay = a1.y - a0.y, az = a1.z - a0.z, by = b1.y - b0.y, bz = b1.z - b0.z;
    const double la = std::hypot(ay, az), lb = std::hypot(by, bz);
    if (la <= 0.0 || lb <= 0.0 || std::fabs(ay * bz - az * by) > 1e-6 * la * lb) {
        return false;
    }
    const double t0 = ((b0.y - a0.y) * ay + (b0.z - a0.z) * az) / la;
    const double t1 = ((b1.y - a0.y) * ay + (b1.z - a0.z) * az) / la;
    return std::min(la, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)) > Overlap;
}

bool countedCode(int32_t code) {
    return code >= RebarRecord::SegmentUpperStraight && code <= RebarRecord::SegmentLowerStraight;
}

} // namespace

double lineDistance(const RebarRecord& a, int32_t na, const RebarRecord& b, int32_t nb) {
    na = std::clamp(na, 0, RebarRecord::MaxPlacedPoints);
    nb = std::clamp(nb, 0, RebarRecord::MaxPlacedPoints);
    double least = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i + 1 < na; ++i) {
        const Point a0{a.placedY[i], a.placedZ[i]}, a1{a.placedY[i + 1], a.placedZ[i + 1]};
        for (int32_t k = 0; k + 1 < nb; ++k) {
            const Point b0{b.placedY[k], b.placedZ[k]}, b1{b.placedY[k + 1], b.placedZ[k + 1]};
            least = std::min(least, segmentDistance(a0, a1, b0, b1));
        }
    }
    return least;
}

double clearSideBySide(const RebarRecord& a, const RebarRecord& b, double across) {
    const int32_t pa = std::clamp(a.pointCount, 0, RebarRecord::MaxPlacedPoints);
    const int32_t pb = std::clamp(b.pointCount, 0, RebarRecord::MaxPlacedPoints);
    const double touch = (a.diameter + b.diameter) / 2;
    double least = std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i + 1 < pa; ++i) {
        const Point a0{a.placedY[i], a.placedZ[i]}, a1{a.placedY[i + 1], a.placedZ[i + 1]};
        for (int32_t k = 0; k + 1 < pb; ++k) {
            const Point b0{b.placedY[k], b.placedZ[k]}, b1{b.placedY[k + 1], b.placedZ[k + 1]};
            if (sideBySide(a0, a1, b0, b1)) {
                least =
                    std::min(least, std::hypot(across, segmentDistance(a0, a1, b0, b1)) - touch);
            }
        }
    }
    return least;
}

BarReach barReach(const RebarRecord& a, const RebarRecord& b) {
    constexpr double Contact = 1e-7;
    BarReach reach;
    const double touch = (a.diameter + b.diameter) / 2;
    const double pitch = BarPitch(a.diameter, b.diameter);
    const int32_t pa = std::clamp(a.pointCount, 0, RebarRecord::MaxPlacedPoints);
    const int32_t pb = std::clamp(b.pointCount, 0, RebarRecord::MaxPlacedPoints);
    // Lines whose extents lie the pitch apart never come near.
    const auto [aFrom, aTo] = std::minmax_element(a.placedZ, a.placedZ + pa);
    const auto [bFrom, bTo] = std::minmax_element(b.placedZ, b.placedZ + pb);
    if (pa == 0 || pb == 0 || *aFrom >= *bTo + pitch || *bFrom >= *aTo + pitch) {
        return reach;
    }
    // Where the bars may touch along the runs beside each other: the distance across at
    // which every one of them is in contact, none between two counted runs.
    double contact = -1.0;
    bool touches = true;
    double crossing = touch; // the least distance in the plane of pieces that cross
    for (int32_t i = 0; i + 1 < pa; ++i) {
        const Point a0{a.placedY[i], a.placedZ[i]}, a1{a.placedY[i + 1], a.placedZ[i + 1]};
        for (int32_t k = 0; k + 1 < pb; ++k) {
            const Point b0{b.placedY[k], b.placedZ[k]}, b1{b.placedY[k + 1], b.placedZ[k + 1]};
            const double plane = segmentDistance(a0, a1, b0, b1);
            if (plane >= pitch - Slack) {
                continue;
            }
            if (sideBySide(a0, a1, b0, b1)) {
                // Beside each other: the clear gap, or contact where not both are counted
                // runs (a leg beside a leg, a hairpin's anchoring run beside a bottom bar).
                reach.apart = std::max(reach.apart, std::sqrt(pitch * pitch - plane * plane));
                const bool legs =
                    !(countedCode(a.placedSegmentCodes[i]) && countedCode(b.placedSegmentCodes[k]));
                const double across = std::fabs(plane - touch) <= Contact
                                          ? 0.0
                                          : std::sqrt(std::max(0.0, touch * touch - plane * plane));
                touches = touches && legs && plane <= touch + Contact &&
                          (contact < 0.0 || std::fabs(across - contact) <= Slack);
                contact = across;
            } else if (plane < touch - Slack) {
                // Crossing: no closer than touching.
                reach.apart = std::max(reach.apart, std::sqrt(touch * touch - plane * plane));
                crossing = std::min(crossing, plane);
            }
        }
    }
    touches = touches && std::hypot(contact, crossing) >= touch - Slack;
    reach.contact = touches && contact >= 0.0 && reach.apart > 0.0 ? contact : -1.0;
    return reach;
}

} // namespace layerparts

namespace {

bool laysBars(const RebarRecord& r) {
    const int32_t kind = (r.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
    return kind != RebarRecord::KindDisabled && r.barCount > 0 && r.pointCount > 1;
}

// The pairs of records that lay bars (1-based, the lower first) of which found(a, b) holds.
template <class Found>
std::vector<std::pair<int32_t, int32_t>> pairsOfLaid(const RebarRecord* records, int32_t count,
                                                     Found found) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t k = i + 1; k < count && laysBars(records[i]); ++k) {
            if (laysBars(records[k]) && found(records[i], records[k])) {
                out.emplace_back(i + 1, k + 1);
            }
        }
    }
    return out;
}

// The extent of a record's line, y then z, to pass over pairs that never come near.
std::array<double, 4> extentOf(const RebarRecord& r) {
    const int32_t n = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
    const auto [y0, y1] = std::minmax_element(r.placedY, r.placedY + n);
    const auto [z0, z1] = std::minmax_element(r.placedZ, r.placedZ + n);
    return {*y0, *y1, *z0, *z1};
}

} // namespace

std::vector<std::pair<int32_t, int32_t>> BarsTooNear(const RebarRecord* records, int32_t count) {
    constexpr double Tolerance = 1e-6;
    return pairsOfLaid(records, count, [](const RebarRecord& a, const RebarRecord& b) {
        const double touch = (a.diameter + b.diameter) / 2;
        const double gap = std::max({a.diameter, b.diameter, 0.02});
        const double reach = touch + gap;
        const std::array<double, 4> p = extentOf(a), q = extentOf(b);
        if (p[0] > q[1] + reach || q[0] > p[1] + reach || p[2] > q[3] + reach ||
            q[2] > p[3] + reach) {
            return false;
        }
        for (int32_t m = 0; m < std::min(a.barCount, RebarRecord::MaxBars); ++m) {
            for (int32_t n = 0; n < std::min(b.barCount, RebarRecord::MaxBars); ++n) {
                const double across =
                    std::fabs(a.transversePositions[m] - b.transversePositions[n]);
                if (across < reach - Tolerance) {
                    const double clear = layerparts::clearSideBySide(a, b, across);
                    if (clear > Tolerance && clear < gap - Tolerance) {
                        return true;
                    }
                }
            }
        }
        return false;
    });
}

std::vector<std::pair<int32_t, int32_t>> BarsInOnePlace(const RebarRecord* records, int32_t count) {
    constexpr double Tolerance = 1e-9;
    return pairsOfLaid(records, count, [](const RebarRecord& a, const RebarRecord& b) {
        const double touch = (a.diameter + b.diameter) / 2;
        // The nearest two bars across, then along the beam only where they could meet.
        double across = std::numeric_limits<double>::infinity();
        for (int32_t p = 0; p < std::min(a.barCount, RebarRecord::MaxBars); ++p) {
            for (int32_t q = 0; q < std::min(b.barCount, RebarRecord::MaxBars); ++q) {
                across = std::min(across,
                                  std::fabs(a.transversePositions[p] - b.transversePositions[q]));
            }
        }
        return across < touch - Tolerance &&
               std::hypot(across, layerparts::lineDistance(a, a.pointCount, b, b.pointCount)) <
                   touch - Tolerance;
    });
}

} // namespace ruv
