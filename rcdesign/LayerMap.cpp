// The layer map: which designed records lie in one layer at which stations, the groups they
// form, the faces and the row of slots of each group, and the laps that lay a group out in
// lap pairs.
#include "rcdesign/BarPlacement.h"
#include "rcdesign/LayerParts.h"

#include "core/PacketRows.h"
#include "core/records/ModelRecords.h"
#include "core/records/SectionRecord.h"
#include "model/BarsAtStation.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/DesignSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ruv {

namespace layerparts {

// Extent of the bar centres between heights y0 and y1 that the outline of a section holds
// with the cover all round; hi < lo where it holds none there.
void coveredExtentAt(const SectionRecord& section, double y0, double y1, double cover, double& lo,
                     double& hi) {
    std::vector<PolygonVertex> outline(static_cast<std::size_t>(PolygonCapacity));
    int32_t n = 0;
    GetSezRuvDMtoXY(section, n, outline);
    outline.resize(static_cast<std::size_t>(std::max(n, 0)));
    // The outline's width changes only at its vertices: the ends of the band the cover spans
    // and both sides of every vertex inside it tell the narrowest width of the band.
    constexpr double Tiny = 1e-9;
    const double top = std::min(y0, y1) - cover, bottom = std::max(y0, y1) + cover;
    std::vector<double> heights{top + Tiny, bottom - Tiny};
    for (const PolygonVertex& v : outline) {
        if (v.y > top + Tiny && v.y < bottom - Tiny) {
            heights.push_back(std::max(v.y - Tiny, top + Tiny));
            heights.push_back(std::min(v.y + Tiny, bottom - Tiny));
        }
    }
    lo = -std::numeric_limits<double>::infinity();
    hi = std::numeric_limits<double>::infinity();
    for (double t : heights) {
        double from = std::numeric_limits<double>::infinity(), to = -from;
        OutlineExtentAt(outline, t, from, to);
        lo = std::max(lo, from + cover);
        hi = std::min(hi, to - cover);
    }
}

// Extent of the bar centres that every segment of the record's placed line keeps inside the
// outline of each span it runs in or comes within the cover of: legs, bends and hooks too.
void outlineExtentAlong(const RebarRecord& record, double& lo, double& hi) {
    const DesignSpans table;
    const double cover = placementCover();
    std::vector<double> axis{0.0};
    for (int32_t u = 1; u <= table.n; ++u) {
        axis.push_back(axis.back() + table.length(u));
    }
    lo = -std::numeric_limits<double>::infinity();
    hi = std::numeric_limits<double>::infinity();
    const int32_t points = std::clamp(record.pointCount, 0, RebarRecord::MaxPlacedPoints);
    for (int32_t p = 0; p < points; ++p) {
        const int32_t q = std::min(p + 1, points - 1);
        const double z0 = std::min(record.placedZ[p], record.placedZ[q]);
        const double z1 = std::max(record.placedZ[p], record.placedZ[q]);
        for (int32_t u = 1; u <= table.n; ++u) {
            const double from = u == 1 ? -std::numeric_limits<double>::infinity()
                                       : axis[static_cast<std::size_t>(u - 1)];
            const double to = u == table.n ? std::numeric_limits<double>::infinity()
                                           : axis[static_cast<std::size_t>(u)];
            if (z0 >= to + cover - Slack || z1 <= from - cover + Slack) {
                continue;
            }
            SectionRecord section{};
            GetSezRuv(section, u);
            double a = 0.0, b = 0.0;
            coveredExtentAt(section, record.placedY[p], record.placedY[q], cover, a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        }
    }
}

int32_t findGroup(std::vector<int32_t>& parent, int32_t a) {
    while (parent[static_cast<std::size_t>(a)] != a) {
        a = parent[static_cast<std::size_t>(a)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
    }
    return a;
}

// Extent along the beam of the counted segments of a record.
void countedExtent(const RebarRecord& r, double& from, double& to) {
    from = std::numeric_limits<double>::infinity();
    to = -from;
    const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
    for (int32_t i = 0; i + 1 < points; ++i) {
        const int32_t code = r.placedSegmentCodes[i];
        if (code >= RebarRecord::SegmentUpperStraight &&
            code <= RebarRecord::SegmentLowerStraight) {
            from = std::min({from, r.placedZ[i], r.placedZ[i + 1]});
            to = std::max({to, r.placedZ[i], r.placedZ[i + 1]});
        }
    }
}

// Two records that meet overlap end to end: each runs beyond the other at one end.
bool lapsEndToEnd(const RebarRecord& a, const RebarRecord& b) {
    // Lengths are rounded to the centimetre: a bar that passes another's end by less lies
    // within it.
    constexpr double Tolerance = 0.01;
    double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
    countedExtent(a, a0, a1);
    countedExtent(b, b0, b1);
    const bool aHoldsB = a0 <= b0 + Tolerance && b1 <= a1 + Tolerance;
    const bool bHoldsA = b0 <= a0 + Tolerance && a1 <= b1 + Tolerance;
    return a0 < b1 && b0 < a1 && !aHoldsB && !bHoldsA;
}

// Whether records a and b, where they stand in one layer, lie at one height: runs a step of
// depth apart cannot touch as a lap pair does.
bool levelWhereTogether(const LayerMap& map, int32_t a, int32_t b) {
    const auto& la = map.level[static_cast<std::size_t>(a)];
    const auto& lb = map.level[static_cast<std::size_t>(b)];
    for (int32_t s : map.covered[static_cast<std::size_t>(a)]) {
        const auto si = static_cast<std::size_t>(s);
        if (map.together(a, b, s) && std::fabs(la[si] - lb[si]) >= SameLevel) {
            return false;
        }
    }
    return true;
}

// Laps of every group, and the lanes of the groups laid out in lap pairs: top or bottom
// faces spread over a rectangle or a web, every two records that meet lapping, two lanes
// enough. Any other group keeps one bar to a slot.
void findLaps(const RebarRecord* records, LayerMap& map, int32_t spans) {
    const auto n = static_cast<std::size_t>(map.count);
    map.laps.assign(n, {});
    map.lane.assign(n, -1);
    map.within.assign(n, 0);
    map.paired.assign(map.members.size(), 0);
    map.laneDiameter.assign(2 * map.members.size(), 0.0);
    for (std::size_t g = 0; g < map.members.size(); ++g) {
        bool paired = false, clean = true;
        for (int32_t a : map.members[g]) {
            const RebarRecord& ra = records[a];
            const Pattern pattern = patternOf(ra, faceSection(sectionSpanOf(ra, spans)).type);
            clean = clean && (pattern == Pattern::R || pattern == Pattern::RWeb);
            for (int32_t b : map.meets[static_cast<std::size_t>(a)]) {
                if (lapsEndToEnd(ra, records[b]) && levelWhereTogether(map, a, b)) {
                    map.laps[static_cast<std::size_t>(a)].push_back(b);
                    paired = true;
                }
            }
        }
        // A record that laps nothing lies within the length of the records beside it (the
        // cantilever's own bars under the root hairpin): it keeps the clear gap from them, so
        // the row leaves it room between their units. Two such records beside each other, or
        // one beside another that it does not lap, leave the group one bar to a slot.
        const auto within = [&](int32_t a) {
            return map.laps[static_cast<std::size_t>(a)].empty() &&
                   !map.meets[static_cast<std::size_t>(a)].empty();
        };
        for (int32_t a : map.members[g]) {
            for (int32_t b : map.meets[static_cast<std::size_t>(a)]) {
                const auto& lapsOfA = map.laps[static_cast<std::size_t>(a)];
                const bool laps = std::find(lapsOfA.begin(), lapsOfA.end(), b) != lapsOfA.end();
                clean = clean && (laps || within(a) != within(b));
            }
        }
        if (!paired || !clean) {
            continue;
        }
        // Two lanes: partners of a lap never share one, the longest laps first. Where three
        // records lap one another, the shortest of their laps (the tips of two hairpins) joins
        // two of one lane, which stack their units instead.
        std::vector<std::pair<double, std::pair<int32_t, int32_t>>> edges;
        for (int32_t x : map.members[g]) {
            for (int32_t y : map.laps[static_cast<std::size_t>(x)]) {
                if (x < y) {
                    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
                    countedExtent(records[x], x0, x1);
                    countedExtent(records[y], y0, y1);
                    edges.push_back({std::min(x1, y1) - std::max(x0, y0), {x, y}});
                }
            }
        }
        std::stable_sort(edges.begin(), edges.end(),
                         [](const auto& e, const auto& f) { return e.first > f.first; });
        // Union-find with the lane of each record relative to its root.
        std::vector<int32_t> root(n), flip(n, 0);
        std::iota(root.begin(), root.end(), 0);
        const auto find = [&](int32_t x) {
            int32_t parity = 0;
            while (root[static_cast<std::size_t>(x)] != x) {
                parity ^= flip[static_cast<std::size_t>(x)];
                x = root[static_cast<std::size_t>(x)];
            }
            return std::pair{x, parity};
        };
        for (const auto& [overlap, ends] : edges) {
            const auto [rx, px] = find(ends.first);
            const auto [ry, py] = find(ends.second);
            if (rx != ry) {
                root[static_cast<std::size_t>(ry)] = rx;
                flip[static_cast<std::size_t>(ry)] = px ^ py ^ 1;
            }
        }
        // The first record of each chain of laps, from the start of the beam, takes lane 0.
        std::vector<int32_t> rootLane(n, -1);
        for (int32_t x : map.members[g]) {
            const auto [rx, px] = find(x);
            int32_t& first = rootLane[static_cast<std::size_t>(rx)];
            if (first < 0) {
                first = px;
            }
            map.lane[static_cast<std::size_t>(x)] = px ^ first;
        }
        map.paired[g] = 1;
        for (int32_t a : map.members[g]) {
            if (within(a)) {
                map.within[static_cast<std::size_t>(a)] = 1;
                map.lane[static_cast<std::size_t>(a)] = -1;
                continue;
            }
            double& d = map.laneDiameter[2 * g + static_cast<std::size_t>(
                                                     map.lane[static_cast<std::size_t>(a)])];
            d = std::max(d, records[a].diameter);
        }
    }
}

// Slots evenly about the middle of an extent, as many as its width holds at the pitch.
std::vector<double> centredSlots(double lo, double hi, double pitch) {
    const double across = (hi - lo) / pitch + Slack;
    const int32_t m = std::clamp(static_cast<int32_t>(std::floor(std::max(across, 0.0))) + 1, 1,
                                 RebarRecord::MaxBars);
    std::vector<double> row;
    for (int32_t i = 0; i < m; ++i) {
        row.push_back((lo + hi) / 2 - (m - 1) * pitch / 2 + i * pitch);
    }
    return row;
}

// The row of group g (0-based): the narrowest extent of its records, a face or the extent a
// record's own line keeps to (its legs down a web), holds its own slots, so that the web
// holds as many bars as its width gives; each wider extent adds slots from its sides
// inwards up to a pitch from those already there.
std::vector<double> nestedRow(const LayerMap& map, int32_t g) {
    const auto gi = static_cast<std::size_t>(g);
    const double pitch = map.pitch[gi];
    if (!(pitch > 0.0)) {
        return {};
    }
    std::vector<std::pair<double, double>> faces;
    for (int32_t r : map.members[gi]) {
        faces.emplace_back(map.faceLo[static_cast<std::size_t>(r)],
                           map.faceHi[static_cast<std::size_t>(r)]);
        faces.emplace_back(map.ownLo[static_cast<std::size_t>(r)],
                           map.ownHi[static_cast<std::size_t>(r)]);
    }
    std::stable_sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) {
        return a.second - a.first < b.second - b.first - Slack;
    });
    std::vector<double> row = centredSlots(faces.front().first, faces.front().second, pitch);
    for (const auto& [lo, hi] : faces) {
        const double left = row.front(), right = row.back();
        for (double x = lo; x <= left - pitch + Slack; x += pitch) {
            row.push_back(x);
        }
        for (double x = hi; x >= right + pitch - Slack; x -= pitch) {
            row.push_back(x);
        }
        std::sort(row.begin(), row.end());
    }
    if (row.size() > static_cast<std::size_t>(RebarRecord::MaxBars)) {
        // Past 19 slots the count limit decides: keep those nearest the middle.
        const double middle = (row.front() + row.back()) / 2;
        std::stable_sort(row.begin(), row.end(), [&](double a, double b) {
            return std::fabs(a - middle) < std::fabs(b - middle) - Slack;
        });
        row.resize(static_cast<std::size_t>(RebarRecord::MaxBars));
        std::sort(row.begin(), row.end());
    }
    return row;
}

} // namespace layerparts

using namespace layerparts;

double BarPitch(double diameter1, double diameter2) {
    const double larger = std::max(diameter1, diameter2);
    return (diameter1 + diameter2) / 2 + std::max(larger, 0.02);
}

double LapGap(double diameter) {
    return std::max(2 * diameter, 0.02);
}

int32_t LayerMap::slots(int32_t g) const {
    const auto i = static_cast<std::size_t>(g - 1);
    if (g < 1 || i >= row.size() || row[i].empty()) {
        return RebarRecord::MaxBars;
    }
    return static_cast<int32_t>(row[i].size());
}

bool LayerMap::together(int32_t a, int32_t b, int32_t s) const {
    const double ya = level[static_cast<std::size_t>(a)][static_cast<std::size_t>(s)];
    const double yb = level[static_cast<std::size_t>(b)][static_cast<std::size_t>(s)];
    const double dy = std::fabs(ya - yb);
    if (dy < SameLevel) {
        return true;
    }
    // Bars nearer in height than a pitch cannot stand in two layers, one over the other: a
    // step of depth of a few centimetres between spans leaves their runs in one layer.
    if (!(dy < widestPitch)) {
        return false; // also where either is absent (NaN)
    }
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    return dy < BarPitch(size[ia], size[ib]) - Slack;
}

void BuildLayerMap(const RebarRecord* records, int32_t count, LayerMap& map) {
    const int32_t spans = DesignSpans{}.n;
    map = LayerMap{};
    map.count = std::max(count, 0);
    // Only the stations of members the model has: a span table ahead of its model lays out
    // fewer layers, never stops the program.
    const int32_t members = std::min(spans, PacketRows<MemberRecord>::Stored().count());
    map.stationCount = std::max(members, 0) * Stations;
    const auto n = static_cast<std::size_t>(map.count);
    map.group.assign(n, 0);
    map.covered.assign(n, {});
    map.level.assign(n, std::vector<double>(static_cast<std::size_t>(map.stationCount),
                                            std::numeric_limits<double>::quiet_NaN()));
    map.start.assign(n, 0.0);
    map.size.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        map.size[i] = records[i].diameter;
        map.widestPitch = std::max(map.widestPitch, BarPitch(map.size[i], map.size[i]));
    }
    map.ownLo.assign(n, -std::numeric_limits<double>::infinity());
    map.ownHi.assign(n, std::numeric_limits<double>::infinity());
    map.faceLo = map.ownLo;
    map.faceHi = map.ownHi;
    std::vector<double> stationZ(static_cast<std::size_t>(map.stationCount), 0.0);
    for (int32_t s = 0; s < map.stationCount; ++s) {
        GetStationZ(stationZ[static_cast<std::size_t>(s)], s / Stations + 1, s % Stations + 1);
    }
    std::vector<BarPosition> positions;
    for (std::size_t i = 0; i < n; ++i) {
        RebarRecord one = records[i];
        const int32_t kind =
            (one.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
        if (LayerFace(one) == face::None || kind == RebarRecord::KindDisabled) {
            continue;
        }
        one.barCount = 1; // where the record lies, whatever its count
        for (int32_t s = 0; s < map.stationCount; ++s) {
            int32_t found = 0;
            GetArmRuvXY(one, positions, found, stationZ[static_cast<std::size_t>(s)],
                        -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity());
            if (found > 0) {
                if (map.covered[i].empty()) {
                    map.start[i] = stationZ[static_cast<std::size_t>(s)];
                }
                map.covered[i].push_back(s);
                map.level[i][static_cast<std::size_t>(s)] = positions.front().y;
            }
        }
    }

    // Records in one layer somewhere share a group.
    std::vector<int32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    map.meets.assign(n, {});
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            for (int32_t s : map.covered[a]) {
                if (map.together(static_cast<int32_t>(a), static_cast<int32_t>(b), s)) {
                    parent[static_cast<std::size_t>(findGroup(parent, static_cast<int32_t>(b)))] =
                        findGroup(parent, static_cast<int32_t>(a));
                    map.meets[a].push_back(static_cast<int32_t>(b));
                    map.meets[b].push_back(static_cast<int32_t>(a));
                    break;
                }
            }
        }
    }
    std::vector<int32_t> groupOfRoot(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (map.covered[i].empty()) {
            continue;
        }
        const auto root = static_cast<std::size_t>(findGroup(parent, static_cast<int32_t>(i)));
        if (groupOfRoot[root] == 0) {
            map.members.emplace_back();
            map.lo.push_back(std::numeric_limits<double>::infinity());
            map.hi.push_back(-std::numeric_limits<double>::infinity());
            map.pitch.push_back(0.0);
            map.diameter.push_back(0.0);
            groupOfRoot[root] = static_cast<int32_t>(map.members.size());
        }
        const int32_t g = groupOfRoot[root];
        const auto gi = static_cast<std::size_t>(g - 1);
        map.group[i] = g;
        map.members[gi].push_back(static_cast<int32_t>(i));
        // The bars keep their places along the whole record: the narrowest face of the
        // sections it crosses holds them, each as wide as its outline is at the bars' height.
        double& faceLo = map.faceLo[i];
        double& faceHi = map.faceHi[i];
        int32_t lastSpan = 0;
        for (int32_t s : map.covered[i]) {
            const int32_t span = s / Stations + 1;
            if (span == lastSpan) {
                continue;
            }
            lastSpan = span;
            double lo = 0.0, hi = 0.0;
            faceExtent(records[i], faceSection(span), lo, hi);
            faceLo = std::max(faceLo, lo);
            faceHi = std::min(faceHi, hi);
            SectionRecord section{};
            GetSezRuv(section, span);
            const double y = map.level[i][static_cast<std::size_t>(s)];
            coveredExtentAt(section, y, y, placementCover(), lo, hi);
            faceLo = std::max(faceLo, lo);
            faceHi = std::min(faceHi, hi);
        }
        if (faceHi < faceLo) {
            faceLo = faceHi = (faceLo + faceHi) / 2;
        }
        map.lo[gi] = std::min(map.lo[gi], faceLo);
        map.hi[gi] = std::max(map.hi[gi], faceHi);
        outlineExtentAlong(records[i], map.ownLo[i], map.ownHi[i]);
        map.ownLo[i] = std::max(map.ownLo[i], faceLo);
        map.ownHi[i] = std::min(map.ownHi[i], faceHi);
        map.pitch[gi] = std::max(map.pitch[gi], BarPitch(records[i].diameter, records[i].diameter));
        map.diameter[gi] = std::max(map.diameter[gi], records[i].diameter);
    }
    map.row.assign(map.members.size(), {});
    for (std::size_t g = 0; g < map.members.size(); ++g) {
        map.row[g] = nestedRow(map, static_cast<int32_t>(g));
        // Records processed from the start of the beam on.
        std::stable_sort(map.members[g].begin(), map.members[g].end(), [&](int32_t a, int32_t b) {
            return map.start[static_cast<std::size_t>(a)] < map.start[static_cast<std::size_t>(b)];
        });
    }
    findLaps(records, map, spans);
    chooseLapFaces(map);
}

} // namespace ruv
