// Designed bars as a fixer meets them, on copies of the records: each bar of a record is a
// line in its own vertical plane (its transverse position x, the placed polyline in y and z),
// checked against the concrete of the beam and against the bars of the other records.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace ruv::test {

// Lengths closer than this are equal: the records hold sums of rounded lengths.
constexpr double SiteTolerance = 1e-6;

// The concrete the bars must lie in: the section of each span, the support axes (spans + 1,
// the first at 0) and widths, the two end faces along the beam and the cover of the bar centres.
struct BeamConcrete {
    std::vector<SectionRecord> sections;
    std::vector<double> axes;
    std::vector<double> widths; // of the supports along the beam, spans + 1
    double start = 0.0;
    double end = 0.0;
    double cover = 0.03;
};

struct SitePoint {
    double y;
    double z;
};

// One bar of a record: where it lies across, its diameter and its placed polyline; from and
// to the extent along the beam of the record's counted (straight) segments.
struct BarLine {
    int32_t record = 0; // 1-based
    int32_t bar = 0;    // 1-based
    int32_t group = 0;
    double x = 0.0;
    double diameter = 0.0;
    std::vector<SitePoint> points;
    std::vector<bool> counted; // the segment from each point is a counted (straight) run
    double from = 0.0;
    double to = 0.0;
};

// Every bar of every record that is not disabled.
inline std::vector<BarLine> BarLines(const std::vector<RebarRecord>& records) {
    std::vector<BarLine> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RebarRecord& r = records[i];
        const int32_t kind =
            (r.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
        if (kind == RebarRecord::KindDisabled) {
            continue;
        }
        BarLine line;
        line.record = static_cast<int32_t>(i + 1);
        line.group = r.designGroup;
        line.diameter = r.diameter;
        line.from = std::numeric_limits<double>::infinity();
        line.to = -line.from;
        const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
        for (int32_t p = 0; p < points; ++p) {
            line.points.push_back({r.placedY[p], r.placedZ[p]});
            const int32_t code = r.placedSegmentCodes[p];
            line.counted.push_back(code >= RebarRecord::SegmentUpperStraight &&
                                   code <= RebarRecord::SegmentLowerStraight);
            if (p + 1 < points && line.counted.back()) {
                line.from = std::min({line.from, r.placedZ[p], r.placedZ[p + 1]});
                line.to = std::max({line.to, r.placedZ[p], r.placedZ[p + 1]});
            }
        }
        for (int32_t j = 0; j < std::clamp(r.barCount, 0, RebarRecord::MaxBars); ++j) {
            line.bar = j + 1;
            line.x = r.transversePositions[j];
            lines.push_back(line);
        }
    }
    return lines;
}

// Whether (x, y) lies inside the outline of the section, at least cover from every edge.
inline bool InsideWithCover(const SectionRecord& section, double x, double y, double cover) {
    std::array<PolygonVertex, PolygonCapacity> v{};
    int32_t n = 0;
    GetSezRuvDMtoXY(section, n, v);
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        const PolygonVertex a = v[static_cast<std::size_t>(i)], b = v[static_cast<std::size_t>(j)];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double t =
            std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - a.x - t * ex, y - a.y - t * ey));
    }
    return inside && nearest >= cover - SiteTolerance;
}

struct SiteFault {
    std::string kind; // the invariant it breaks
    std::string text;
};

inline std::string Where(const BarLine& b) {
    std::ostringstream out;
    out << "record " << b.record << " (group " << b.group << ") bar " << b.bar << " at x " << b.x;
    return out.str();
}

// Every vertex of every bar lies within the end faces less the cover, and every piece of
// every bar (legs and hooks too) inside the outline of a span it is in, the cover kept. A
// span reaches over half of each of its supports, where either span's concrete holds a bar;
// between the vertices a straight run is checked too, as one that crosses a shallower span
// leaves the concrete though its vertices do not.
inline std::vector<SiteFault> OutsideFaults(const BeamConcrete& beam,
                                            const std::vector<BarLine>& bars) {
    std::vector<SiteFault> faults;
    const auto spans = static_cast<int32_t>(beam.sections.size());
    const auto halfWidth = [&](int32_t j) {
        return j < static_cast<int32_t>(beam.widths.size())
                   ? beam.widths[static_cast<std::size_t>(j)] / 2
                   : 0.0;
    };
    // Span u (1-based) reaches from..to along the beam.
    const auto from = [&](int32_t u) {
        return u == 1 ? beam.start : beam.axes[static_cast<std::size_t>(u - 1)] - halfWidth(u - 1);
    };
    const auto to = [&](int32_t u) {
        return u == spans ? beam.end : beam.axes[static_cast<std::size_t>(u)] + halfWidth(u);
    };
    std::vector<double> bounds;
    for (int32_t u = 1; u <= spans; ++u) {
        bounds.push_back(from(u));
        bounds.push_back(to(u));
    }
    for (const BarLine& b : bars) {
        const auto fault = [&](const char* kind, double y, double z) {
            std::ostringstream text;
            text << Where(b) << ", at y " << y << " z " << z;
            faults.push_back({kind, text.str()});
        };
        const auto pastAnEnd = [&](const SitePoint& p) {
            return p.z < beam.start + beam.cover - SiteTolerance ||
                   p.z > beam.end - beam.cover + SiteTolerance;
        };
        const auto past = std::find_if(b.points.begin(), b.points.end(), pastAnEnd);
        if (past != b.points.end()) {
            fault("past an end face", past->y, past->z);
            continue;
        }
        // A piece of the bar between two points whose z lie in the same spans.
        const auto inside = [&](SitePoint p, SitePoint q) {
            const double middle = (p.z + q.z) / 2;
            for (int32_t u = 1; u <= spans; ++u) {
                const SectionRecord& s = beam.sections[static_cast<std::size_t>(u - 1)];
                if (middle >= from(u) - SiteTolerance && middle <= to(u) + SiteTolerance &&
                    InsideWithCover(s, b.x, p.y, beam.cover) &&
                    InsideWithCover(s, b.x, q.y, beam.cover)) {
                    return true;
                }
            }
            return false;
        };
        bool sound = true;
        for (std::size_t i = 0; i < b.points.size() && sound; ++i) {
            const SitePoint s = b.points[i];
            const SitePoint e = i + 1 < b.points.size() ? b.points[i + 1] : s;
            if (i + 1 == b.points.size() && i > 0) {
                break;
            }
            std::vector<double> cuts{s.z, e.z};
            for (double z : bounds) {
                if ((z - s.z) * (z - e.z) < 0.0) {
                    cuts.push_back(z);
                }
            }
            std::sort(cuts.begin(), cuts.end());
            const auto at = [&](double z) {
                return e.z == s.z ? s : SitePoint{s.y + (z - s.z) / (e.z - s.z) * (e.y - s.y), z};
            };
            for (std::size_t c = 0; c + 1 < cuts.size() && sound; ++c) {
                const SitePoint p = e.z == s.z ? s : at(cuts[c]);
                const SitePoint q = e.z == s.z ? e : at(cuts[c + 1]);
                if (!inside(p, q)) {
                    sound = false;
                    const SitePoint out = inside(p, p) ? q : p;
                    fault("outside the outline", out.y, out.z);
                }
            }
        }
    }
    return faults;
}

// Distance from p to the segment a-b in the plane.
inline double PointToSegment(SitePoint p, SitePoint a, SitePoint b) {
    const double ey = b.y - a.y, ez = b.z - a.z;
    const double length2 = ey * ey + ez * ez;
    const double t =
        length2 > 0.0 ? std::clamp(((p.y - a.y) * ey + (p.z - a.z) * ez) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.y - a.y - t * ey, p.z - a.z - t * ez);
}

// Nearest distance between the segments a0-a1 and b0-b1 in the plane (0 where they cross).
inline double SegmentDistance(SitePoint a0, SitePoint a1, SitePoint b0, SitePoint b1) {
    const auto side = [](SitePoint p, SitePoint q, SitePoint r) {
        return (q.y - p.y) * (r.z - p.z) - (q.z - p.z) * (r.y - p.y);
    };
    const double d1 = side(a0, a1, b0), d2 = side(a0, a1, b1);
    const double d3 = side(b0, b1, a0), d4 = side(b0, b1, a1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return 0.0;
    }
    return std::min({PointToSegment(a0, b0, b1), PointToSegment(a1, b0, b1),
                     PointToSegment(b0, a0, a1), PointToSegment(b1, a0, a1)});
}

// Length over which two parallel segments run side by side; 0 when they are not parallel.
inline double SideBySide(SitePoint a0, SitePoint a1, SitePoint b0, SitePoint b1) {
    const double ay = a1.y - a0.y, az = a1.z - a0.z, by = b1.y - b0.y, bz = b1.z - b0.z;
    const double la = std::hypot(ay, az), lb = std::hypot(by, bz);
    if (la <= 0.0 || lb <= 0.0 || std::fabs(ay * bz - az * by) > 1e-6 * la * lb) {
        return 0.0;
    }
    const double t0 = ((b0.y - a0.y) * ay + (b0.z - a0.z) * az) / la;
    const double t1 = ((b1.y - a0.y) * ay + (b1.z - a0.z) * az) / la;
    return std::max(0.0, std::min(la, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)));
}

// Two records whose bars may touch: their counted runs overlap end to end and neither runs
// along the whole of the other.
inline bool LapPair(const BarLine& a, const BarLine& b) {
    const bool overlap = a.from < b.to - SiteTolerance && b.from < a.to - SiteTolerance;
    const bool aHoldsB = a.from <= b.from + SiteTolerance && b.to <= a.to + SiteTolerance;
    const bool bHoldsA = b.from <= a.from + SiteTolerance && a.to <= b.to + SiteTolerance;
    return overlap && !aHoldsB && !bHoldsA;
}

// Two bars of different records: nowhere closer than the sum of their radii (legs and hooks
// included); where they run side by side, a clear gap of max(diameter, 20 mm), unless they
// are a lap pair in contact or only their legs, hooks or bends touch there (the end legs of
// the top and bottom bars stand in contact, as a lap of legs). Bars that merely cross (a leg
// past a run) may touch, as bars are tied on site. A gap too small between counted runs is
// told apart from one beside a leg, a hook or a bend.
inline std::vector<SiteFault> ClashFaults(const std::vector<BarLine>& bars) {
    std::vector<SiteFault> faults;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const BarLine& a = bars[i];
        for (std::size_t j = i + 1; j < bars.size(); ++j) {
            const BarLine& b = bars[j];
            if (a.record == b.record) {
                continue;
            }
            const double dx = std::fabs(a.x - b.x);
            const double touch = (a.diameter + b.diameter) / 2;
            const double gap = std::max({a.diameter, b.diameter, 0.02});
            if (dx >= touch + gap - SiteTolerance) {
                continue;
            }
            double nearest = std::numeric_limits<double>::infinity();
            double tightest = std::numeric_limits<double>::infinity(); // clear, side by side
            bool contactOnly = true;
            bool runs = true;     // every tight place between two counted runs
            bool legsOnly = true; // every tight place beside a leg, a hook or a bend
            for (std::size_t p = 0; p + 1 < a.points.size(); ++p) {
                for (std::size_t q = 0; q + 1 < b.points.size(); ++q) {
                    const double plane =
                        SegmentDistance(a.points[p], a.points[p + 1], b.points[q], b.points[q + 1]);
                    const double centres = std::hypot(dx, plane);
                    nearest = std::min(nearest, centres);
                    if (SideBySide(a.points[p], a.points[p + 1], b.points[q], b.points[q + 1]) >
                        SiteTolerance) {
                        const double clear = centres - touch;
                        if (clear < gap - SiteTolerance) {
                            tightest = std::min(tightest, clear);
                            contactOnly = contactOnly && std::fabs(clear) <= SiteTolerance;
                            runs = runs && a.counted[p] && b.counted[q];
                            legsOnly = legsOnly && !(a.counted[p] && b.counted[q]);
                        }
                    }
                }
            }
            std::ostringstream at;
            at << Where(a) << " and " << Where(b);
            if (nearest < touch - SiteTolerance) {
                at << ": centres " << nearest << " apart";
                faults.push_back({"bars in one place", at.str()});
            } else if (tightest < gap - SiteTolerance &&
                       !(contactOnly && (LapPair(a, b) || legsOnly))) {
                at << ": clear " << tightest << " side by side";
                faults.push_back(
                    {runs ? "clear gap in a layer" : "clear gap beside a leg", at.str()});
            }
        }
    }
    return faults;
}

} // namespace ruv::test
