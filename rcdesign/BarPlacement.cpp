// Placement of a layer's bars across the section: runs of equally spaced bars, denser at the
// faces and flange ends, looser in the middle. A pattern that cannot split a small count still
// writes every run of positive length, so more positions than bars may be filled.
#include "rcdesign/BarPlacement.h"

#include "core/PacketRows.h"
#include "core/records/ModelRecords.h"
#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"
#include "model/BarsAtStation.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/DesignSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ruv {

namespace {

// The design's bar cover moves the whole cage.
double placementCover() {
    return CageCover();
}

// Writes runs one after the other; positions past the 19th are dropped.
class Positions {
public:
    explicit Positions(RebarRecord& record) : record_(record) {}

    void run(int32_t k, double start, double step) {
        for (int32_t j = 0; j < k; ++j) {
            put(start + j * step);
        }
    }
    // A run of k bars of the given step that ends at end.
    void runEndingAt(int32_t k, double end, double step) { run(k, end - (k - 1) * step, step); }
    void put(double x) {
        if (next_ < RebarRecord::MaxBars) {
            record_.transversePositions[next_] = x;
        }
        ++next_;
    }

private:
    RebarRecord& record_;
    int32_t next_ = 0;
};

int32_t part(double fraction, int32_t n) {
    return static_cast<int32_t>(std::trunc(fraction * n + 0.01));
}

double middleStep(double width, int32_t k) {
    return k <= 1 ? 0.0 : width / (k - 1);
}

// R(w): a quarter of the bars at each face, the rest over the middle 40 %.
void patternR(RebarRecord& record, double w) {
    const double cover = placementCover();
    const int32_t n = record.barCount;
    const int32_t q25 = part(0.25, n);
    const double t = q25 == 0 ? 0.0 : (0.3 * w - cover) / q25;
    Positions p(record);
    p.run(q25, cover - w / 2, t);
    p.runEndingAt(q25, w / 2 - cover, t);
    const int32_t k = n - 2 * q25;
    p.run(k, -0.2 * w, middleStep(0.4 * w, k));
}

// F: flanges on both sides of a web.
void patternF(RebarRecord& record, double b, double w) {
    const double cover = placementCover();
    const int32_t n = record.barCount;
    const int32_t k1 = std::max(1, part(0.2, n));
    const int32_t k2 = std::max(1, part(0.15, n));
    const double t1 = (b - w) / (2 * k1);
    const double t2 = (0.3 * w - cover) / k2;
    Positions p(record);
    p.run(k1, cover - b / 2, t1);
    p.runEndingAt(k1, b / 2 - cover, t1);
    p.run(k2, cover - w / 2, t2);
    p.runEndingAt(k2, w / 2 - cover, t2);
    const int32_t k3 = n - 2 * k1 - 2 * k2;
    p.run(k3, -0.2 * w, middleStep(0.4 * w, k3));
}

// L: one flange on the negative-x side.
void patternL(RebarRecord& record, double b, double w) {
    const double cover = placementCover();
    const int32_t n = record.barCount;
    const int32_t k1 = std::max(1, part(0.25, n));
    const int32_t k2 = std::max(1, part(0.2, n));
    const double t1 = (b - w) / k1;
    const double t2 = (0.3 * w - cover) / k2;
    Positions p(record);
    p.run(k1, cover + w / 2 - b, t1);
    p.run(k2, cover - w / 2, t2);
    p.runEndingAt(k2, w / 2 - cover, t2);
    const int32_t k3 = n - k1 - 2 * k2;
    p.run(k3, -0.2 * w, middleStep(0.4 * w, k3));
}

enum class Pattern { None, R, RWeb, F, L };

void placeFace(RebarRecord& record, Pattern pattern, double b, double w) {
    if (record.barCount == 1) {
        record.transversePositions[0] = 0.0;
        return;
    }
    switch (pattern) {
    case Pattern::R:
        patternR(record, b);
        break;
    case Pattern::RWeb:
        patternR(record, w);
        break;
    case Pattern::F:
        patternF(record, b, w);
        break;
    case Pattern::L:
        patternL(record, b, w);
        break;
    case Pattern::None:
        break;
    }
}

Pattern topPattern(int32_t type) {
    switch (type) {
    case SectionRecord::TypeRectangle:
        return Pattern::R;
    case SectionRecord::TypeT:
        return Pattern::F;
    case SectionRecord::TypeInvertedT:
    case SectionRecord::TypeL:
        return Pattern::RWeb;
    case SectionRecord::TypeInvertedL:
        return Pattern::L;
    default:
        return Pattern::None;
    }
}

Pattern bottomPattern(int32_t type) {
    switch (type) {
    case SectionRecord::TypeRectangle:
        return Pattern::R;
    case SectionRecord::TypeInvertedT:
        return Pattern::F;
    case SectionRecord::TypeL:
        return Pattern::L;
    case SectionRecord::TypeT:
    case SectionRecord::TypeInvertedL:
        return Pattern::RWeb;
    default:
        return Pattern::None;
    }
}

void placeWebLayer(RebarRecord& record, int32_t type, double b, double w) {
    const bool known = type == SectionRecord::TypeRectangle || type == SectionRecord::TypeT ||
                       type == SectionRecord::TypeInvertedT || type == SectionRecord::TypeL ||
                       type == SectionRecord::TypeInvertedL;
    if (!known) {
        return;
    }
    const double cover = placementCover();
    double* x = record.transversePositions;
    if (record.barCount == 2) {
        x[0] = cover - w / 2;
        x[1] = w / 2 - cover;
    } else if (record.barCount == 4 &&
               (type == SectionRecord::TypeT || type == SectionRecord::TypeInvertedT)) {
        x[0] = cover - b / 2;
        x[1] = cover - w / 2;
        x[2] = w / 2 - cover;
        x[3] = b / 2 - cover;
    } else if (record.barCount == 3 &&
               (type == SectionRecord::TypeL || type == SectionRecord::TypeInvertedL)) {
        x[0] = cover + w / 2 - b;
        x[1] = cover - w / 2;
        x[2] = w / 2 - cover;
    }
}

void placeJoist(RebarRecord& record, double w) {
    double* x = record.transversePositions;
    if (record.designGroup == 14) {
        x[0] = 0.01 - w / 2;
        x[1] = w / 2 - 0.01;
    } else {
        const double side = (w - 0.02) / 6;
        x[0] = x[1] = record.designGroup == 15 ? -side : side;
    }
}

bool inGroups(const RebarRecord& record, std::initializer_list<int32_t> groups) {
    return std::find(groups.begin(), groups.end(), record.designGroup) != groups.end();
}

} // namespace

void PlaceLayerBars(RebarRecord* records, int32_t count) {
    const int32_t spans = DesignSpans{}.n;
    for (int32_t span = 1; span <= spans; ++span) {
        SectionRecord section{};
        GetSezRuv(section, span);
        double b = 0.0, h = 0.0, w = 0.0, hal = 0.0;
        GetSezDims(section, b, h, w, hal);
        const int32_t type = section.SectionType;
        const auto pass = [&](std::initializer_list<int32_t> groups, auto place) {
            for (int32_t i = 0; i < count; ++i) {
                RebarRecord& record = records[i];
                if (record.designSpan == span && inGroups(record, groups)) {
                    place(record);
                }
            }
        };
        pass({1, 2}, [&](RebarRecord& r) { placeFace(r, topPattern(type), b, w); });
        pass({7, 8}, [&](RebarRecord& r) { placeWebLayer(r, type, b, w); });
        pass({10, 11}, [&](RebarRecord& r) { placeFace(r, bottomPattern(type), b, w); });
        pass({14, 15, 16}, [&](RebarRecord& r) { placeJoist(r, w); });
    }
}

namespace {

constexpr int32_t Stations = 81;
constexpr double SameLevel = 0.002; // heights closer than this are one layer
constexpr double Slack = 1e-9;

bool supportGroup(int32_t group) {
    return group == 3 || group == 4 || group == 5 || group == 6 || group == 9 || group == 12 ||
           group == 13;
}

// The span whose section holds a designed record.
int32_t sectionSpanOf(const RebarRecord& record, int32_t spans) {
    const int32_t at = record.designSpan;
    return std::clamp(supportGroup(record.designGroup) ? std::min(at, spans) : at, 1,
                      std::max(spans, 1));
}

struct FaceSection {
    int32_t type = 0;
    double b = 0.0;
    double w = 0.0;
};

FaceSection faceSection(int32_t span) {
    SectionRecord section{};
    GetSezRuv(section, span);
    FaceSection f;
    double h = 0.0, hal = 0.0;
    GetSezDims(section, f.b, h, f.w, hal);
    f.type = section.SectionType;
    return f;
}

Pattern patternOf(const RebarRecord& record, int32_t type) {
    const int32_t f = LayerFace(record);
    return f == face::Top      ? topPattern(type)
           : f == face::Bottom ? bottomPattern(type)
                               : Pattern::None;
}

// Extent of the bar centres across the face that the record's pattern spreads over.
void faceExtent(const RebarRecord& record, const FaceSection& s, double& lo, double& hi) {
    const double cover = placementCover();
    Pattern pattern = patternOf(record, s.type);
    if (LayerFace(record) == face::Web) {
        pattern = record.barCount == 4   ? Pattern::F
                  : record.barCount == 3 ? Pattern::L
                                         : Pattern::RWeb;
    }
    switch (pattern) {
    case Pattern::R:
    case Pattern::F:
        lo = cover - s.b / 2, hi = s.b / 2 - cover;
        break;
    case Pattern::L:
        lo = cover + s.w / 2 - s.b, hi = s.w / 2 - cover;
        break;
    case Pattern::RWeb:
    case Pattern::None:
        lo = cover - s.w / 2, hi = s.w / 2 - cover;
        break;
    }
    if (hi < lo) {
        lo = hi = (lo + hi) / 2;
    }
}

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

// Where the face's pattern would put n bars of the record.
std::vector<double> patternTargets(const RebarRecord& record, int32_t n, const FaceSection& s) {
    RebarRecord scratch{};
    scratch.designGroup = record.designGroup;
    scratch.barCount = n;
    if (LayerFace(record) == face::Web) {
        placeWebLayer(scratch, s.type, s.b, s.w);
    } else {
        placeFace(scratch, patternOf(record, s.type), s.b, s.w);
    }
    return {scratch.transversePositions, scratch.transversePositions + std::clamp(n, 0, 19)};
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
    constexpr double Tolerance = 1e-6;
    double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
    countedExtent(a, a0, a1);
    countedExtent(b, b0, b1);
    const bool aHoldsB = a0 <= b0 + Tolerance && b1 <= a1 + Tolerance;
    const bool bHoldsA = b0 <= a0 + Tolerance && a1 <= b1 + Tolerance;
    return a0 < b1 && b0 < a1 && !aHoldsB && !bHoldsA;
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
                if (lapsEndToEnd(ra, records[b])) {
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
        if (clean) {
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
        } else {
            for (int32_t a : map.members[g]) {
                map.lane[static_cast<std::size_t>(a)] = -1;
            }
        }
    }
}

void chooseLapFaces(LayerMap& map);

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

// The row of group g (0-based): the narrowest face of its records holds its own slots, each
// wider face adds slots from its sides inwards up to a pitch from those already there.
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

} // namespace

int32_t LayerFace(const RebarRecord& record) {
    const int32_t g = record.designGroup;
    if (g >= 1 && g <= 6) {
        return face::Top;
    }
    if (g >= 7 && g <= 9) {
        return face::Web;
    }
    if (g >= 10 && g <= 13) {
        return face::Bottom;
    }
    return face::None;
}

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
    return std::fabs(ya - yb) < SameLevel; // false where either is absent (NaN)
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

namespace {

// The row of a group laid out in lap pairs. Pair unit k stands at the left face when k is
// even, at the right face when odd, the units packed inwards with the lap gap between them:
// the outer units from the widest faces, the rest from the faces the group chose;
// lane 0 takes the outer bar of a unit, lane 1 the bar in contact inside it, each lane as
// wide as its largest bar. The bars without a partner stand in the middle at the layer's
// usual pitch, the lap gap from the units.
struct LapRow {
    double lo, hi, outer, inner, contact, unit, lapGap, pitch, d;
    double innerLo, innerHi; // the faces the units after the outer ones are packed from
    int32_t outerUnits = 0;

    LapRow(const LayerMap& map, int32_t g) {
        const auto gi = static_cast<std::size_t>(g - 1);
        lo = map.lo[gi];
        hi = map.hi[gi];
        d = map.diameter[gi];
        outer = map.laneDiameter[2 * gi];
        inner = map.laneDiameter[2 * gi + 1];
        contact = (outer + inner) / 2;
        lapGap = LapGap(d);
        unit = outer + inner + lapGap;
        pitch = map.pitch[gi];
        // A bar that lies within the records beside it stands between two of their units,
        // the clear gap from each.
        const bool barsWithin =
            std::any_of(map.members[gi].begin(), map.members[gi].end(),
                        [&](int32_t r) { return map.within[static_cast<std::size_t>(r)] != 0; });
        if (barsWithin) {
            unit = std::max(unit, 2 * pitch);
        }
        innerLo = gi < map.lapLo.size() ? map.lapLo[gi] : lo;
        innerHi = gi < map.lapHi.size() ? map.lapHi[gi] : hi;
        outerUnits = gi < map.outerUnits.size() ? map.outerUnits[gi] : 0;
    }
    // The outer bar (lane 0) of the i-th unit from the left and from the right face.
    double leftUnit(int32_t i) const {
        return i < outerUnits ? lo + i * unit : innerLo + (i - outerUnits) * unit;
    }
    double rightUnit(int32_t i) const {
        return i < outerUnits ? hi - i * unit : innerHi - (i - outerUnits) * unit;
    }
    double unitBar(int32_t k, int32_t lane) const {
        const int32_t i = k / 2;
        return k % 2 == 0 ? leftUnit(i) + lane * contact : rightUnit(i) - lane * contact;
    }
    // The first unit whose pair, left and right, record r's own line reaches: a record held
    // by a narrower face than the row's (a web beside a wider section) starts further in.
    int32_t firstWithin(const LayerMap& map, int32_t r) const {
        const auto ri = static_cast<std::size_t>(r);
        const int32_t lane = std::max(map.lane[ri], 0);
        for (int32_t k = 0; k < 2 * RebarRecord::MaxBars; k += 2) {
            if (unitBar(k, lane) >= map.ownLo[ri] - Slack &&
                unitBar(k + 1, lane) <= map.ownHi[ri] + Slack) {
                return k;
            }
        }
        return 0;
    }
    // The free middle beside `units` pair units; false when the units do not fit.
    bool middle(int32_t units, double& left, double& right) const {
        const int32_t onLeft = (units + 1) / 2, onRight = units / 2;
        const double leftInner = leftUnit(onLeft - 1) + contact;
        const double rightInner = rightUnit(onRight - 1) - contact;
        const double clear = inner / 2 + lapGap + d / 2; // to a bar without a partner
        left = onLeft > 0 ? leftInner + clear : lo;
        right = onRight > 0 ? rightInner - clear : hi;
        if (onRight > 0) {
            return rightInner - leftInner >= inner + lapGap - Slack;
        }
        return onLeft == 0 || leftInner <= hi + Slack;
    }
};

// Pair units that fit within lo..hi after those that stand outside it.
int32_t unitsWithin(const LapRow& row, double lo, double hi) {
    const auto within = [&](int32_t k) {
        return row.unitBar(k, 0) >= lo - Slack && row.unitBar(k, 0) <= hi + Slack &&
               row.unitBar(k, 1) >= lo - Slack && row.unitBar(k, 1) <= hi + Slack;
    };
    int32_t first = 0;
    while (first < 2 * RebarRecord::MaxBars && !(within(first) && within(first + 1))) {
        first += 2;
    }
    int32_t units = 0;
    double left = 0.0, right = 0.0;
    while (units < 2 * RebarRecord::MaxBars && within(first + units) &&
           row.middle(first + units + 1, left, right)) {
        ++units;
    }
    return units;
}

// The faces of each lap row: the units packed from the widest faces of the group, or the
// narrowest face keeping its own units with those that the wider faces hold beyond it,
// whichever gives the narrowest face more units; of two alike, the one giving the widest more.
void chooseLapFaces(LayerMap& map) {
    const std::size_t groups = map.members.size();
    map.lapLo = map.lo;
    map.lapHi = map.hi;
    map.outerUnits.assign(groups, 0);
    for (std::size_t gi = 0; gi < groups; ++gi) {
        if (map.paired[gi] == 0) {
            continue;
        }
        double narrowLo = map.lo[gi], narrowHi = map.hi[gi];
        for (int32_t r : map.members[gi]) {
            narrowLo = std::max(narrowLo, map.faceLo[static_cast<std::size_t>(r)]);
            narrowHi = std::min(narrowHi, map.faceHi[static_cast<std::size_t>(r)]);
        }
        const auto g = static_cast<int32_t>(gi + 1);
        const LapRow wide(map, g);
        if (narrowHi < narrowLo ||
            (narrowLo <= map.lo[gi] + Slack && narrowHi >= map.hi[gi] - Slack)) {
            continue;
        }
        const int32_t outer = std::max(
            0, static_cast<int32_t>(std::floor(
                   std::min(narrowLo - map.lo[gi], map.hi[gi] - narrowHi) / wide.unit + Slack)));
        map.lapLo[gi] = narrowLo;
        map.lapHi[gi] = narrowHi;
        map.outerUnits[gi] = outer;
        const LapRow nested(map, g);
        const int32_t wideNarrow = unitsWithin(wide, narrowLo, narrowHi);
        const int32_t nestedNarrow = unitsWithin(nested, narrowLo, narrowHi);
        const bool keepNested =
            nestedNarrow > wideNarrow ||
            (nestedNarrow == wideNarrow && unitsWithin(nested, map.lo[gi], map.hi[gi]) >=
                                               unitsWithin(wide, map.lo[gi], map.hi[gi]));
        if (!keepNested) {
            map.lapLo[gi] = map.lo[gi];
            map.lapHi[gi] = map.hi[gi];
            map.outerUnits[gi] = 0;
        }
    }
}

std::vector<int32_t> countsOf(const LayerMap& map, const RebarRecord* records) {
    std::vector<int32_t> counts(static_cast<std::size_t>(map.count));
    for (int32_t i = 0; i < map.count; ++i) {
        counts[static_cast<std::size_t>(i)] = std::clamp(records[i].barCount, 0, 19);
    }
    return counts;
}

// Where the bars of the records of a lap row stand on pair units: record r's at units
// first[r] .. first[r] + units[r] - 1, as many as its laps of the other lane hold in pairs
// there. Records of one lane that meet (the tips of two hairpins that both lap a span bar)
// stack their units, the later after the earlier, so that records lapping one another in a
// triangle share the face as they lie.
struct LapUnits {
    std::vector<int32_t> first, units;

    int32_t end(int32_t r) const {
        return first[static_cast<std::size_t>(r)] + units[static_cast<std::size_t>(r)];
    }
};

LapUnits lapUnits(const LayerMap& map, const std::vector<int32_t>& counts, int32_t g) {
    LapUnits u;
    const auto n = static_cast<std::size_t>(map.count);
    u.first.assign(n, 0);
    u.units.assign(n, 0);
    const std::vector<int32_t>& members = map.members[static_cast<std::size_t>(g - 1)];
    std::vector<int32_t> order(n, -1);
    const auto at = [](const std::vector<int32_t>& v, int32_t r) {
        return v[static_cast<std::size_t>(r)];
    };
    const auto sameLane = [&](int32_t a, int32_t b) { return at(map.lane, a) == at(map.lane, b); };
    const auto unitsOf = [&](int32_t r) {
        int32_t most = 0;
        for (int32_t p : map.laps[static_cast<std::size_t>(r)]) {
            if (!sameLane(p, r)) {
                most = std::max(
                    most, std::min(at(u.first, r) + at(counts, r), at(u.first, p) + at(counts, p)) -
                              at(u.first, r));
            }
        }
        return std::clamp(most, 0, at(counts, r));
    };
    // A record that meets records of its own lane on both sides (a hairpin whose tips overlap
    // those of the hairpins beside it) stacks first, so that those beside it, on either side,
    // stack after it alike; of records alike, from the start of the beam.
    std::vector<int32_t> stacking = members;
    const auto sameLaneMeets = [&](int32_t r) {
        const auto& m = map.meets[static_cast<std::size_t>(r)];
        return std::count_if(m.begin(), m.end(), [&](int32_t q) { return sameLane(q, r); });
    };
    std::stable_sort(stacking.begin(), stacking.end(),
                     [&](int32_t a, int32_t b) { return sameLaneMeets(a) > sameLaneMeets(b); });
    const LapRow row(map, g);
    for (std::size_t i = 0; i < stacking.size(); ++i) {
        const int32_t r = stacking[i];
        // The first units clear of those the records of its lane beside it already hold.
        int32_t first = row.firstWithin(map, r);
        for (bool moved = true; moved;) {
            moved = false;
            for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
                const bool holds = at(order, q) >= 0 && sameLane(q, r) && at(u.units, q) > 0;
                if (holds && first < u.end(q) && at(u.first, q) < first + at(counts, r)) {
                    first = u.end(q);
                    moved = true;
                }
            }
        }
        u.first[static_cast<std::size_t>(r)] = first;
        u.units[static_cast<std::size_t>(r)] = unitsOf(r);
        order[static_cast<std::size_t>(r)] = static_cast<int32_t>(i);
    }
    // Again with every first unit known; never into the units of a record of the lane beside
    // it that stands further in.
    for (int32_t r : members) {
        int32_t units = unitsOf(r);
        for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
            if (sameLane(q, r) && at(u.first, q) >= at(u.first, r)) {
                units = std::min(units, at(u.first, q) - at(u.first, r));
            }
        }
        u.units[static_cast<std::size_t>(r)] = std::max(units, 0);
    }
    return u;
}

// Pair units in use wherever record r stands: its own and those of the records beside it.
int32_t unitsBeside(const LayerMap& map, const LapUnits& u, int32_t r) {
    int32_t units = u.end(r);
    for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
        units = std::max(units, u.end(q));
    }
    return units;
}

int32_t singlesOf(const std::vector<int32_t>& counts, const LapUnits& u, int32_t r) {
    return counts[static_cast<std::size_t>(r)] - u.units[static_cast<std::size_t>(r)];
}

bool placesWithin(const LayerMap& map, const std::vector<int32_t>& counts, const LapUnits& u,
                  int32_t r, std::vector<double>* x);

// The places of record r in its lap row; false when they do not fit.
bool lapPlaces(const LayerMap& map, const std::vector<int32_t>& counts, const LapUnits& u,
               int32_t r, std::vector<double>* x) {
    if (map.within[static_cast<std::size_t>(r)] != 0) {
        return placesWithin(map, counts, u, r, x);
    }
    const LapRow row(map, map.group[static_cast<std::size_t>(r)]);
    double left = 0.0, right = 0.0;
    if (!row.middle(unitsBeside(map, u, r), left, right)) {
        return false;
    }
    const int32_t single = singlesOf(counts, u, r);
    if (single > 0) {
        if (right - left < (single - 1) * row.pitch - Slack) {
            return false;
        }
        // The middle holds the bars without a partner of one record at a time.
        for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
            if (map.within[static_cast<std::size_t>(q)] == 0 && singlesOf(counts, u, q) > 0) {
                return false;
            }
        }
    }
    std::vector<double> places;
    const int32_t first = u.first[static_cast<std::size_t>(r)];
    for (int32_t k = 0; k < u.units[static_cast<std::size_t>(r)]; ++k) {
        places.push_back(row.unitBar(first + k, map.lane[static_cast<std::size_t>(r)]));
    }
    for (int32_t j = 0; j < single; ++j) {
        places.push_back((left + right) / 2 + (j - (single - 1) / 2.0) * row.pitch);
    }
    const auto ri = static_cast<std::size_t>(r);
    if (std::any_of(places.begin(), places.end(), [&](double p) {
            return p < map.ownLo[ri] - Slack || p > map.ownHi[ri] + Slack;
        })) {
        return false;
    }
    if (x != nullptr) {
        *x = places;
    }
    return true;
}

// The places of record r that lies within the records beside it: clear of their bars, by a
// lap's gap from a bar lapped where r stands, packed from its left side inwards, then taken
// from the sides alternately. False when fewer than its bars find a place.
bool placesWithin(const LayerMap& map, const std::vector<int32_t>& counts, const LapUnits& u,
                  int32_t r, std::vector<double>* x) {
    const auto ri = static_cast<std::size_t>(r);
    const int32_t g = map.group[ri];
    const double pitch = map.pitch[static_cast<std::size_t>(g - 1)];
    const double lapped = map.diameter[static_cast<std::size_t>(g - 1)] +
                          LapGap(map.diameter[static_cast<std::size_t>(g - 1)]);
    std::vector<std::pair<double, double>> others; // centre, least distance to r's bars
    for (int32_t q : map.meets[ri]) {
        std::vector<double> at;
        if (!lapPlaces(map, counts, u, q, &at)) {
            return false;
        }
        // Whether a lap of q stands beside it where it stands beside r.
        bool lapsThere = false;
        for (int32_t p : map.laps[static_cast<std::size_t>(q)]) {
            for (int32_t s : map.covered[ri]) {
                lapsThere = lapsThere || (map.together(r, q, s) && map.together(q, p, s));
            }
        }
        for (double c : at) {
            others.emplace_back(c, lapsThere ? lapped : pitch);
        }
    }
    std::vector<double> free;
    for (double at = map.ownLo[ri]; at <= map.ownHi[ri] + Slack &&
                                    free.size() < static_cast<std::size_t>(RebarRecord::MaxBars);
         at += pitch) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [c, apart] : others) {
                if (std::fabs(at - c) < apart - Slack) {
                    at = c + apart;
                    moved = true;
                }
            }
        }
        if (at > map.ownHi[ri] + Slack) {
            break;
        }
        free.push_back(at);
    }
    const int32_t n = counts[ri];
    if (static_cast<int32_t>(free.size()) < n) {
        return false;
    }
    if (x != nullptr) {
        x->clear();
        for (int32_t j = 0; j < n; ++j) {
            const auto k = static_cast<std::size_t>(j / 2);
            x->push_back(j % 2 == 0 ? free[k] : free[free.size() - 1 - k]);
        }
    }
    return true;
}

bool lapPlaces(const LayerMap& map, const std::vector<int32_t>& counts, int32_t r,
               std::vector<double>* x) {
    return lapPlaces(map, counts, lapUnits(map, counts, map.group[static_cast<std::size_t>(r)]), r,
                     x);
}

// Whether the records that record r's count reaches still fit: r, the records beside it and
// the records beside those.
bool lapsFitAround(const LayerMap& map, const std::vector<int32_t>& counts, int32_t r) {
    const LapUnits u = lapUnits(map, counts, map.group[static_cast<std::size_t>(r)]);
    if (!lapPlaces(map, counts, u, r, nullptr)) {
        return false;
    }
    for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
        if (!lapPlaces(map, counts, u, q, nullptr)) {
            return false;
        }
        for (int32_t t : map.meets[static_cast<std::size_t>(q)]) {
            if (t != r && !lapPlaces(map, counts, u, t, nullptr)) {
                return false;
            }
        }
    }
    return true;
}

const std::vector<double>& rowSlots(const LayerMap& map, int32_t g) {
    return map.row[static_cast<std::size_t>(g - 1)];
}

bool withinOwn(const LayerMap& map, int32_t r, double x) {
    const auto ri = static_cast<std::size_t>(r);
    return x >= map.ownLo[ri] - Slack && x <= map.ownHi[ri] + Slack;
}

// Slots of the row that record r's own line may take.
int32_t ownSlots(const LayerMap& map, int32_t g, int32_t r) {
    const std::vector<double> row = rowSlots(map, g);
    return static_cast<int32_t>(
        std::count_if(row.begin(), row.end(), [&](double x) { return withinOwn(map, r, x); }));
}

// Whether the faces of record a lie within those of record b.
bool facesWithin(const LayerMap& map, int32_t a, int32_t b) {
    const auto ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
    return map.faceLo[ai] >= map.faceLo[bi] - Slack && map.faceHi[ai] <= map.faceHi[bi] + Slack;
}

// The most bars record r may carry on its group's row of slots, one bar to a slot. Wherever
// it stands with others, every face there that holds r's holds its slots for r and for the
// bars of the records that keep within it.
int32_t slotRoom(const LayerMap& map, const RebarRecord* records, int32_t r) {
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    const std::vector<double>& row = rowSlots(map, g);
    const std::vector<int32_t>& members = map.members[static_cast<std::size_t>(g - 1)];
    const auto slotsOf = [&](int32_t t) {
        const auto ti = static_cast<std::size_t>(t);
        return static_cast<int32_t>(std::count_if(row.begin(), row.end(), [&](double x) {
            return x >= map.faceLo[ti] - Slack && x <= map.faceHi[ti] + Slack;
        }));
    };
    int32_t room = RebarRecord::MaxBars;
    const bool sameFaces = std::all_of(members.begin(), members.end(), [&](int32_t q) {
        return facesWithin(map, q, r) && facesWithin(map, r, q);
    });
    if (sameFaces) {
        // Every face of the group alike: its slots hold r's bars and all those beside them.
        const auto slots = static_cast<int32_t>(row.size());
        for (int32_t s : map.covered[static_cast<std::size_t>(r)]) {
            int32_t others = 0;
            for (int32_t q : members) {
                if (q != r && map.together(r, q, s)) {
                    others += std::max(records[q].barCount, 0);
                }
            }
            room = std::min(room, slots - others);
        }
        return std::clamp(std::min(room, ownSlots(map, g, r)), 0, RebarRecord::MaxBars);
    }
    std::vector<int32_t> beside;
    for (int32_t s : map.covered[static_cast<std::size_t>(r)]) {
        beside.clear();
        for (int32_t q : members) {
            if (q != r && map.together(r, q, s)) {
                beside.push_back(q);
            }
        }
        for (std::size_t k = 0; k <= beside.size(); ++k) {
            const int32_t t = k < beside.size() ? beside[k] : r;
            if (!facesWithin(map, r, t)) {
                continue;
            }
            int32_t others = 0;
            for (int32_t q : beside) {
                if (facesWithin(map, q, t)) {
                    others += std::max(records[q].barCount, 0);
                }
            }
            room = std::min(room, slotsOf(t) - others);
        }
        // Faces that are not nested: the widest slots of all together.
        int32_t others = 0;
        for (int32_t q : beside) {
            others += std::max(records[q].barCount, 0);
        }
        room = std::min(room, static_cast<int32_t>(row.size()) - others);
    }
    return std::clamp(std::min(room, ownSlots(map, g, r)), 0, RebarRecord::MaxBars);
}

} // namespace

int32_t LayerRoom(const LayerMap& map, const RebarRecord* records, int32_t number) {
    const int32_t r = number - 1;
    if (r < 0 || r >= map.count || map.group[static_cast<std::size_t>(r)] == 0) {
        return RebarRecord::MaxBars;
    }
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    if (map.paired[static_cast<std::size_t>(g - 1)] != 0) {
        // Laid in lap pairs or, where that holds more, one bar to a slot.
        std::vector<int32_t> counts = countsOf(map, records);
        int32_t room = 0;
        for (int32_t m = 1; m <= RebarRecord::MaxBars; ++m) {
            counts[static_cast<std::size_t>(r)] = m;
            if (!lapsFitAround(map, counts, r)) {
                break;
            }
            room = m;
        }
        return std::max(room, slotRoom(map, records, r));
    }
    return slotRoom(map, records, r);
}

int32_t FullStation(const LayerMap& map, const RebarRecord* records, int32_t number,
                    int32_t prefer) {
    const int32_t r = number - 1;
    if (r < 0 || r >= map.count || map.covered[static_cast<std::size_t>(r)].empty()) {
        return 0;
    }
    const int32_t g = map.group[static_cast<std::size_t>(r)];
    int32_t fullest = map.covered[static_cast<std::size_t>(r)].front(), most = -1;
    for (int32_t s : map.covered[static_cast<std::size_t>(r)]) {
        int32_t bars = 0;
        for (int32_t q : map.members[static_cast<std::size_t>(g - 1)]) {
            if (q == r || map.together(r, q, s)) {
                bars += std::max(records[q].barCount, 0);
            }
        }
        if (bars > most || (bars == most && s == prefer)) {
            most = bars;
            fullest = s;
        }
    }
    return fullest;
}

LayerTrim TrimOf(const LayerMap& map, const RebarRecord* records, int32_t number, int32_t fits,
                 int32_t prefer) {
    const int32_t s = FullStation(map, records, number, prefer);
    const RebarRecord& record = records[number - 1];
    return {number, s / Stations + 1, s % Stations + 1, LayerFace(record), record.barCount, fits};
}

namespace {

struct Placed {
    int32_t record;
    std::vector<double> x;
};

// Bars of the record already placed records of its layer stand beside, with their diameters.
struct Neighbour {
    double x;
    double diameter;
};

std::vector<Neighbour> neighboursOf(const LayerMap& map, const RebarRecord* records,
                                    const std::vector<Placed>& placed, int32_t r) {
    std::vector<Neighbour> out;
    for (const Placed& p : placed) {
        const bool meets = std::any_of(map.covered[static_cast<std::size_t>(r)].begin(),
                                       map.covered[static_cast<std::size_t>(r)].end(),
                                       [&](int32_t s) { return map.together(r, p.record, s); });
        if (meets) {
            for (double x : p.x) {
                out.push_back({x, records[p.record].diameter});
            }
        }
    }
    return out;
}

bool clearOf(double x, double diameter, const std::vector<Neighbour>& others) {
    return std::all_of(others.begin(), others.end(), [&](const Neighbour& o) {
        return std::fabs(x - o.x) >= BarPitch(diameter, o.diameter) - Slack;
    });
}

// The record's positions as they stand keep the gap to each other and to the neighbours and
// lie on the face.
bool keepsItsPlaces(const RebarRecord& record, double lo, double hi,
                    std::vector<Neighbour> others) {
    const int32_t n = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
    for (int32_t j = 0; j < n; ++j) {
        const double x = record.transversePositions[j];
        if (x < lo - Slack || x > hi + Slack || !clearOf(x, record.diameter, others)) {
            return false;
        }
        others.push_back({x, record.diameter});
    }
    return true;
}

// Free slots of the row for targets that stand symmetric about its middle, taken in mirrored
// pairs (and the middle slot for a target on it), each pair nearest its targets; empty when
// the targets are not symmetric or the free slots allow no such choice for every one.
std::vector<double> mirroredSlots(const LayerMap& map, int32_t g, int32_t r,
                                  const RebarRecord& record, const std::vector<double>& targets,
                                  std::vector<Neighbour> others) {
    const std::vector<double> row = rowSlots(map, g);
    const auto m = static_cast<int32_t>(row.size());
    if (m == 0) {
        return {};
    }
    constexpr double Same = 1e-6;
    const double middle = (row.front() + row.back()) / 2;
    std::vector<double> sorted = targets;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (std::fabs(sorted[i] + sorted[sorted.size() - 1 - i] - 2 * middle) > Same) {
            return {};
        }
    }
    const auto usable = [&](int32_t i, const std::vector<Neighbour>& taken) {
        const double x = row[static_cast<std::size_t>(i)];
        return withinOwn(map, r, x) && clearOf(x, record.diameter, taken);
    };
    std::vector<double> chosen(targets.size(), 0.0);
    std::vector<bool> done(targets.size(), false);
    for (std::size_t a = 0; a < targets.size(); ++a) {
        if (done[a]) {
            continue;
        }
        const double t = targets[a];
        if (std::fabs(t - middle) < Same) {
            if (m % 2 == 0 || !usable((m - 1) / 2, others)) {
                return {};
            }
            chosen[a] = row[static_cast<std::size_t>((m - 1) / 2)];
            done[a] = true;
            others.push_back({chosen[a], record.diameter});
            continue;
        }
        std::size_t b = a + 1; // the mirror target
        while (b < targets.size() && (done[b] || std::fabs(targets[b] + t - 2 * middle) > Same)) {
            ++b;
        }
        if (b == targets.size()) {
            return {};
        }
        const double outer = std::min(t, targets[b]);
        int32_t best = -1;
        for (int32_t i = 0; i < m / 2; ++i) {
            std::vector<Neighbour> withLeft = others;
            withLeft.push_back({row[static_cast<std::size_t>(i)], record.diameter});
            const bool nearer =
                best < 0 || std::fabs(row[static_cast<std::size_t>(i)] - outer) <
                                std::fabs(row[static_cast<std::size_t>(best)] - outer);
            if (nearer && usable(i, others) && usable(m - 1 - i, withLeft)) {
                best = i;
            }
        }
        if (best < 0) {
            return {};
        }
        const double left = row[static_cast<std::size_t>(best)];
        const double right = row[static_cast<std::size_t>(m - 1 - best)];
        chosen[a] = t < middle ? left : right;
        chosen[b] = t < middle ? right : left;
        done[a] = done[b] = true;
        others.push_back({left, record.diameter});
        others.push_back({right, record.diameter});
    }
    return chosen;
}

// Free slots of the group's row nearest to the pattern targets, symmetric about the row's
// middle where the free slots allow; fewer than n when the row is full.
std::vector<double> slotsNearTargets(const LayerMap& map, int32_t g, int32_t r,
                                     const RebarRecord& record, const std::vector<double>& targets,
                                     std::vector<Neighbour> others) {
    const std::vector<double> mirrored = mirroredSlots(map, g, r, record, targets, others);
    if (!targets.empty() && mirrored.size() == targets.size()) {
        return mirrored;
    }
    const std::vector<double> row = rowSlots(map, g);
    const auto m = static_cast<int32_t>(row.size());
    std::vector<double> chosen;
    for (double t : targets) {
        int32_t best = -1;
        for (int32_t i = 0; i < m; ++i) {
            const double x = row[static_cast<std::size_t>(i)];
            if (withinOwn(map, r, x) && clearOf(x, record.diameter, others) &&
                (best < 0 ||
                 std::fabs(x - t) < std::fabs(row[static_cast<std::size_t>(best)] - t))) {
                best = i;
            }
        }
        if (best < 0) {
            break;
        }
        chosen.push_back(row[static_cast<std::size_t>(best)]);
        others.push_back({chosen.back(), record.diameter});
    }
    return chosen;
}

// One pass over a group; false when keepPlaces was set and a record found no room.
bool placeGroup(RebarRecord* records, const LayerMap& map, int32_t g, bool keepPlaces,
                bool cutCounts, std::vector<LayerTrim>& trimmed) {
    const int32_t spans = DesignSpans{}.n;
    const auto gi = static_cast<std::size_t>(g - 1);
    std::vector<Placed> placed;
    std::vector<LayerTrim> cuts;
    // Records held by narrower faces first, so that those of the wider faces beside them take
    // the slots that only they can reach; of faces alike, from the start of the beam.
    // The width is that which the record's own line keeps inside the concrete: bars whose legs
    // run down a web take the web's slots before the straight bars beside them that may
    // stand in the flange.
    std::vector<int32_t> order = map.members[gi];
    const auto width = [&](int32_t r) {
        return map.ownHi[static_cast<std::size_t>(r)] - map.ownLo[static_cast<std::size_t>(r)];
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return width(a) < width(b) - 1e-6; });
    for (int32_t r : order) {
        RebarRecord& record = records[r];
        const int32_t n = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
        const std::vector<Neighbour> others = neighboursOf(map, records, placed, r);
        std::vector<double> x;
        if (keepPlaces && keepsItsPlaces(record, map.ownLo[static_cast<std::size_t>(r)],
                                         map.ownHi[static_cast<std::size_t>(r)], others)) {
            x.assign(record.transversePositions, record.transversePositions + n);
        } else {
            const FaceSection s = faceSection(sectionSpanOf(record, spans));
            x = slotsNearTargets(map, g, r, record, patternTargets(record, n, s), others);
            if (static_cast<int32_t>(x.size()) < n) {
                if (keepPlaces) {
                    return false;
                }
                cuts.push_back(TrimOf(map, records, r + 1, static_cast<int32_t>(x.size())));
            }
            if (cutCounts || static_cast<int32_t>(x.size()) >= n) {
                std::fill(std::begin(record.transversePositions),
                          std::end(record.transversePositions), 0.0);
                std::copy(x.begin(), x.end(), record.transversePositions);
                // A record keeps one bar at least: one whose bars found no place is laid
                // disabled, a failure that the design names, never a record of no bars.
                record.barCount =
                    std::clamp(static_cast<int32_t>(x.size()), 1, std::max(record.barCount, 1));
                if (x.empty()) {
                    record.positionCodes &= ~(RebarRecord::CodeFieldMask << RebarRecord::KindShift);
                }
            } else {
                // The count is the user's: the bars that have no place keep theirs.
                std::copy(x.begin(), x.end(), record.transversePositions);
                x.assign(record.transversePositions, record.transversePositions + n);
            }
        }
        placed.push_back({r, x});
    }
    trimmed.insert(trimmed.end(), cuts.begin(), cuts.end());
    return true;
}

// Counts a lap row cannot hold lose bars until it holds them, one at a time. Where the pair
// units do not fit, the lap that uses the most of them gives a bar; where the bars without a
// partner do not fit, their record does. Within a lap the record with more bars gives first,
// of two alike the one that starts later, as the row of slots cuts the records placed last.
void trimLapCounts(RebarRecord* records, const LayerMap& map, const std::vector<int32_t>& members,
                   std::vector<int32_t>& counts, std::vector<LayerTrim>& trimmed) {
    std::vector<bool> cut(static_cast<std::size_t>(map.count), false);
    const auto count = [&](int32_t r) { return counts[static_cast<std::size_t>(r)]; };
    const auto before = [&](int32_t a, int32_t b) {
        return count(a) != count(b) ? count(a) > count(b)
                                    : map.start[static_cast<std::size_t>(a)] >
                                          map.start[static_cast<std::size_t>(b)];
    };
    const int32_t g = map.group[static_cast<std::size_t>(members.front())];
    const LapRow row(map, g);
    for (bool again = true; again;) {
        again = false;
        for (int32_t r : members) {
            const LapUnits u = lapUnits(map, counts, g);
            if (lapPlaces(map, counts, u, r, nullptr)) {
                continue;
            }
            int32_t giver = r;
            double left = 0.0, right = 0.0;
            if (!row.middle(unitsBeside(map, u, r), left, right)) {
                int32_t widest = r;
                for (int32_t q : map.meets[static_cast<std::size_t>(r)]) {
                    if (u.end(q) > u.end(widest)) {
                        widest = q;
                    }
                }
                giver = widest;
                const int32_t first = u.first[static_cast<std::size_t>(widest)];
                for (int32_t p : map.laps[static_cast<std::size_t>(widest)]) {
                    const int32_t reach = std::min(first + count(widest),
                                                   u.first[static_cast<std::size_t>(p)] + count(p));
                    if (map.lane[static_cast<std::size_t>(p)] !=
                            map.lane[static_cast<std::size_t>(widest)] &&
                        reach == u.end(widest) && before(p, giver)) {
                        giver = p;
                    }
                }
            }
            if (count(giver) <= 1) {
                return; // no record is cut to nothing; the row of slots takes over
            }
            if (!cut[static_cast<std::size_t>(giver)]) {
                cut[static_cast<std::size_t>(giver)] = true;
                trimmed.push_back(TrimOf(map, records, giver + 1, 0));
            }
            --counts[static_cast<std::size_t>(giver)];
            records[giver].barCount = count(giver);
            for (LayerTrim& t : trimmed) {
                if (t.record == giver + 1) {
                    t.fits = count(giver);
                }
            }
            again = true;
        }
    }
}

} // namespace

void SeparateLayerBars(RebarRecord* records, int32_t count, const LayerMap& map,
                       std::vector<LayerTrim>& trimmed, bool cutCounts) {
    if (count != map.count) {
        return;
    }
    std::vector<int32_t> counts = countsOf(map, records);
    for (int32_t g = 1; g <= static_cast<int32_t>(map.members.size()); ++g) {
        const std::vector<int32_t>& members = map.members[static_cast<std::size_t>(g - 1)];
        const bool paired = map.paired[static_cast<std::size_t>(g - 1)] != 0;
        const auto lapsFit = [&] {
            return std::all_of(members.begin(), members.end(),
                               [&](int32_t r) { return lapPlaces(map, counts, r, nullptr); });
        };
        // Counts that lap pairs cannot hold but one bar to a slot can take the slots.
        const bool slotsHold = std::all_of(members.begin(), members.end(), [&](int32_t r) {
            return records[r].barCount <= slotRoom(map, records, r);
        });
        if (paired && cutCounts && !lapsFit() && !slotsHold) {
            trimLapCounts(records, map, members, counts, trimmed);
        }
        if (paired && lapsFit()) {
            for (int32_t r : members) {
                std::vector<double> x;
                lapPlaces(map, counts, r, &x);
                std::fill(std::begin(records[r].transversePositions),
                          std::end(records[r].transversePositions), 0.0);
                std::copy(x.begin(), x.end(), records[r].transversePositions);
            }
            continue;
        }
        // Positions that already keep the gap stay; where a record finds no room beside
        // them, the whole group takes the row of slots, which holds what the counts allow.
        if (!placeGroup(records, map, g, true, cutCounts, trimmed)) {
            placeGroup(records, map, g, false, cutCounts, trimmed);
        }
    }
}

} // namespace ruv
