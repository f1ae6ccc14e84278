// Bar counts against bending. The records are those of the stored bar list, so every bending
// check that runs here sees the counts as they are changed. A diameter of 0 never divides:
// such a record keeps its count and the closing check of the design reports what still fails.
#include "rcdesign/BarCounts.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "model/BarsAtStation.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/CheckOutcomes.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruv {

namespace {

constexpr int32_t Stations = StationCheck::PerMember;

int32_t entryIndex(int32_t column, int32_t entry) {
    return (column - 1) * 2 + (entry - 1);
}

int32_t& entryOf(std::array<int32_t, StationEntries>& entries, int32_t column, int32_t entry) {
    return entries[static_cast<std::size_t>(entryIndex(column, entry))];
}

int32_t kindOf(const RebarRecord& record) {
    return (record.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

double barArea(double diameter) {
    return std::numbers::pi * diameter * diameter / 4;
}

double recordArea(const RebarRecord* records, int32_t number) {
    if (number <= 0) {
        return 0.0;
    }
    const RebarRecord& r = records[number - 1];
    return r.barCount * barArea(r.diameter);
}

// Column of a segment of a record, 0 when the segment enters none.
int32_t columnOf(int32_t group, int32_t code) {
    const bool upper = code == RebarRecord::SegmentUpperStraight;
    switch (group) {
    case 1:
    case 2:
        return upper || code == RebarRecord::SegmentStraight ? 1 : 0;
    case 3:
        // The run of a hairpin over an end support is an upper straight part (its leg bends
        // down at the beam end): it covers its stations as the inner hairpins' runs do.
        return upper || code == RebarRecord::SegmentStraight ? 2 : 0;
    case 4:
        return upper ? 3 : 0;
    case 5:
        return upper ? 4 : 0;
    case 6:
        return upper ? 5 : 0;
    default:
        return 0;
    }
}

// Spans from both ends inwards: 1, n, 2, n - 1, ...
std::vector<int32_t> spansInwards(int32_t n) {
    std::vector<int32_t> order;
    for (int32_t lo = 1, hi = n; lo <= hi; ++lo, --hi) {
        order.push_back(lo);
        if (hi != lo) {
            order.push_back(hi);
        }
    }
    return order;
}

// Stations from the middle outwards: 41, 42, 40, ..., 81, 1.
const std::array<int32_t, Stations>& stationsOutwards() {
    static const std::array<int32_t, Stations> order = [] {
        std::array<int32_t, Stations> o{};
        o[0] = 41;
        for (int32_t d = 1; d <= 40; ++d) {
            o[static_cast<std::size_t>(2 * d - 1)] = 41 + d;
            o[static_cast<std::size_t>(2 * d)] = 41 - d;
        }
        return o;
    }();
    return order;
}

std::size_t areaIndex(int32_t span, int32_t station) {
    return static_cast<std::size_t>((span - 1) * Stations + station - 1);
}

bool singleTopBar(std::array<int32_t, StationEntries>& e) {
    return entryOf(e, 1, 1) != 0 && entryOf(e, 1, 2) == 0 && LaterColumnCovers(e, 2) == 0;
}

bool twoTopBars(std::array<int32_t, StationEntries>& e) {
    return entryOf(e, 1, 1) != 0 && entryOf(e, 1, 2) != 0 && LaterColumnCovers(e, 2) == 0;
}

bool lastHairpin(std::array<int32_t, StationEntries>& e, int32_t column) {
    return entryOf(e, column, 1) != 0 &&
           (column == StationColumns || LaterColumnCovers(e, column + 1) == 0);
}

RebarRecord& recordOf(RebarRecord* records, int32_t number) {
    return records[number - 1];
}

// The most bars record number may carry: 19, or what its layers still hold.
int32_t mostBars(const LayerMap* layers, const RebarRecord* records, int32_t number) {
    return layers == nullptr ? RebarRecord::MaxBars : LayerRoom(*layers, records, number);
}

// The bending check of the method (none for another method); false when it reports an error.
bool runBending(StationChecks checks, BendingMemo* memo) {
    int32_t error = 0, span = 0, station = 0;
    const int32_t method = Document().block.CalcMethod;
    if (method == 1) {
        BendingTA(checks, error, span, station, memo);
    } else if (method == 2) {
        BendingSLU(checks, error, span, station, memo);
    }
    return error == 0;
}

// Whether the record's stations all pass on the side its face carries: hogging for the top
// bars, sagging for the bottom bars; with keepEnds, also the bars at each beam end the record
// reaches.
bool stationsOfRecordPass(const LayerMap& layers, const RebarRecord& record, int32_t q,
                          StationChecks checks, bool keepEnds) {
    const bool top = LayerFace(record) == face::Top;
    for (int32_t s : layers.covered[static_cast<std::size_t>(q)]) {
        const StationCheck& c = checks[static_cast<std::size_t>(s)];
        if (top ? c.resistingHogging < -c.momentMin : c.momentMax > c.resistingSagging) {
            return false;
        }
    }
    for (bool left : {true, false}) {
        if (top || !keepEnds) {
            return true;
        }
        EndBarDemand end;
        EndBarCheck(checks, left, end);
        double z = 0.0;
        GetStationZ(z, end.span, std::max(end.station, 1));
        if (end.insufficient() &&
            RecordAreaBelow(record, z, end.lowerY, end.upperY, end.level) > 0.0) {
            return false;
        }
    }
    return true;
}

// The fewest bars record q (0-based) keeps: one, and two on its face wherever it lies with
// the bars beside it (the stirrup's corners); one in floor joists, whose faces the layout
// gives one bar each.
int32_t fewestBars(const LayerMap& layers, const RebarRecord* records, int32_t q) {
    int32_t fewest = 1;
    const int32_t type = Document().block.BeamType;
    if (type == static_cast<int32_t>(BeamType::CastJoists) ||
        type == static_cast<int32_t>(BeamType::PrecastJoists)) {
        return fewest;
    }
    for (int32_t s : layers.covered[static_cast<std::size_t>(q)]) {
        int32_t others = 0;
        for (int32_t t : layers.members[static_cast<std::size_t>(
                 layers.group[static_cast<std::size_t>(q)] - 1)]) {
            if (t != q && layers.together(q, t, s)) {
                others += std::max(records[t].barCount, 0);
            }
        }
        fewest = std::max(fewest, 2 - others);
    }
    return fewest;
}

// Where no record beside r (0-based) makes room alone, those records give one bar each in
// turn (the span bars on both sides of a hairpin), each while every station of every record
// that gave still passes; then the bars that the room does not need go back. With no room
// made, every count is as it was.
bool giveBackTogether(RebarRecord* records, const LayerMap& layers, StationChecks checks, int32_t r,
                      const std::vector<int32_t>& beside, BendingMemo* memo, bool keepEnds) {
    if (beside.size() < 2) {
        return false;
    }
    const auto roomGrew = [&] { return LayerRoom(layers, records, r + 1) > records[r].barCount; };
    std::vector<int32_t> kept, givers;
    for (int32_t q : beside) {
        kept.push_back(records[q].barCount);
        if (stationsOfRecordPass(layers, records[q], q, checks, keepEnds)) {
            givers.push_back(q);
        }
    }
    const auto allPass = [&] {
        for (std::size_t i = 0; i < beside.size(); ++i) {
            const int32_t q = beside[i];
            if (records[q].barCount < kept[i] &&
                !stationsOfRecordPass(layers, records[q], q, checks, keepEnds)) {
                return false;
            }
        }
        return true;
    };
    bool checked = true; // whether the resistances of the checks are for the counts
    std::vector<char> done(givers.size(), 0);
    for (bool gave = true; gave && !roomGrew();) {
        gave = false;
        for (std::size_t i = 0; i < givers.size() && !roomGrew(); ++i) {
            RebarRecord& given = records[givers[i]];
            if (done[i] != 0 || given.barCount <= fewestBars(layers, records, givers[i])) {
                continue;
            }
            --given.barCount;
            if (!runBending(checks, memo) || !allPass()) {
                ++given.barCount;
                done[i] = 1;
                checked = false;
                continue;
            }
            checked = true;
            gave = true;
        }
    }
    const bool grew = roomGrew();
    for (std::size_t i = 0; i < beside.size(); ++i) {
        RebarRecord& given = records[beside[i]];
        while (given.barCount < kept[i]) {
            ++given.barCount;
            checked = false;
            if (grew && !roomGrew()) {
                --given.barCount;
                break;
            }
        }
    }
    if (!checked) {
        runBending(checks, memo);
    }
    return grew;
}

} // namespace

// A bar is kept out only while every station of its record still passes.
bool GiveBackBeside(RebarRecord* records, const LayerMap& layers, StationChecks checks,
                    int32_t number, BendingMemo* memo, bool keepEnds) {
    const int32_t r = number - 1;
    if (r < 0 || r >= layers.count || layers.group[static_cast<std::size_t>(r)] == 0) {
        return false;
    }
    const auto roomGrew = [&] { return LayerRoom(layers, records, number) > records[r].barCount; };
    const std::vector<int32_t>& beside = layers.meets[static_cast<std::size_t>(r)];
    for (int32_t q : beside) {
        RebarRecord& given = records[q];
        const int32_t kept = given.barCount;
        const int32_t fewest = fewestBars(layers, records, q);
        if (!stationsOfRecordPass(layers, given, q, checks, keepEnds)) {
            continue;
        }
        int32_t checked = kept; // the count the resistances of the checks are for
        while (given.barCount > fewest && !roomGrew()) {
            checked = --given.barCount;
            if (!runBending(checks, memo) ||
                !stationsOfRecordPass(layers, given, q, checks, keepEnds)) {
                ++given.barCount;
                break;
            }
        }
        if (given.barCount < kept && roomGrew()) {
            if (checked != given.barCount) {
                runBending(checks, memo);
            }
            return true;
        }
        given.barCount = kept;
        if (checked != kept) {
            runBending(checks, memo);
        }
    }
    return giveBackTogether(records, layers, checks, r, beside, memo, keepEnds);
}

int32_t FewestBars(const LayerMap& layers, const RebarRecord* records, int32_t number) {
    return fewestBars(layers, records, number - 1);
}

namespace {

// One increase step: every record at most once, and only a count that grew is a change.
class Increases {
public:
    Increases(RebarRecord* records, int32_t count, const LayerMap* layers)
        : records_(records), layers_(layers), done_(static_cast<std::size_t>(count), false) {}

    bool increase(int32_t number) {
        full_ = false;
        if (number <= 0 || done_[static_cast<std::size_t>(number - 1)]) {
            return false;
        }
        done_[static_cast<std::size_t>(number - 1)] = true;
        RebarRecord& r = recordOf(records_, number);
        if (r.barCount >= RebarRecord::MaxBars) {
            return false;
        }
        if (r.barCount >= mostBars(layers_, records_, number)) {
            full_ = true;
            return false;
        }
        ++r.barCount;
        return true;
    }
    // Whether the last increase was refused because a layer of the record is full.
    bool refusedFull() const { return full_; }
    // After room was made: the record may be increased again in this step.
    void allowAgain(int32_t number) { done_[static_cast<std::size_t>(number - 1)] = false; }
    void nextStep() { std::fill(done_.begin(), done_.end(), false); }

private:
    RebarRecord* records_;
    const LayerMap* layers_;
    std::vector<bool> done_;
    bool full_ = false;
};

void noteFull(CountDesignLog* log, int32_t span, int32_t station, const LayerMap& layers,
              const RebarRecord* records, int32_t number) {
    const int32_t face = LayerFace(records[number - 1]);
    if (log == nullptr) {
        return;
    }
    for (const LayerShortfall& f : log->full) {
        if (f.face == face) {
            return;
        }
    }
    LayerTrim full = TrimOf(layers, records, number, LayerRoom(layers, records, number),
                            (span - 1) * Stations + station - 1);
    ++full.needed; // one bar more than it has
    log->full.push_back({span, station, face, full});
}

bool unreachable(const StationTable& table, int32_t span, int32_t station) {
    return !table.unreachable.empty() && table.unreachable[areaIndex(span, station)] != 0;
}

int32_t spanCountOf(StationChecks checks) {
    return static_cast<int32_t>(checks.size() / Stations);
}

StationCheck& checkAt(StationChecks checks, int32_t span, int32_t station) {
    return checks[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
}

void supportCountsFromSpans(RebarRecord* records, int32_t count,
                            const std::vector<int32_t>& spanCounts, const LayerMap* layers) {
    const auto n = static_cast<int32_t>(spanCounts.size());
    for (int32_t i = 0; i < count; ++i) {
        RebarRecord& r = records[i];
        if (r.designGroup != 12 || n == 0) {
            continue;
        }
        const int32_t j = r.designSpan;
        const auto at = [&](int32_t span) {
            return spanCounts[static_cast<std::size_t>(std::clamp(span, 1, n) - 1)];
        };
        const int32_t value = j <= 1 ? at(1) : j >= n + 1 ? at(n) : std::max(at(j - 1), at(j));
        // A span without its interrupted bar gives nothing to copy.
        if (value > 0) {
            r.barCount = std::min(value, std::max(mostBars(layers, records, i + 1), 1));
        }
    }
}

// Visits the bottom records of groups 10, then 11, of spans 1..n; the group 11 counts after
// the visit become the span counts that the group 12 records take over the supports.
template <class Visit>
void bottomRecords(RebarRecord* records, int32_t count, int32_t n, const LayerMap* layers,
                   Visit visit) {
    std::vector<int32_t> spanCounts(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (int32_t group : {10, 11}) {
        for (int32_t i = 0; i < count; ++i) {
            RebarRecord& r = records[i];
            const int32_t u = r.designSpan;
            if (r.designGroup != group || u < 1 || u > n) {
                continue;
            }
            visit(i, r, u);
            if (group == 11) {
                spanCounts[static_cast<std::size_t>(u - 1)] = r.barCount;
            }
        }
    }
    supportCountsFromSpans(records, count, spanCounts, layers);
}

// Effectiveness of the record at z: the largest over its counted segments there.
double effectivenessAt(const RebarRecord& r, double z) {
    double most = 0.0;
    const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
    for (int32_t j = 0; j + 1 < points; ++j) {
        const int32_t code = r.placedSegmentCodes[j];
        const double z1 = r.placedZ[j], z2 = r.placedZ[j + 1];
        if (columnOf(r.designGroup, code) == 0 || !(z1 <= z && z <= z2)) {
            continue;
        }
        const double t = z2 - z1 > 0.001 ? (z - z1) / (z2 - z1) : 0.0;
        most =
            std::max(most, r.effectiveness[j] + t * (r.effectiveness[j + 1] - r.effectiveness[j]));
    }
    return most;
}

bool noTopEntry(const std::array<int32_t, StationEntries>& e) {
    return LaterColumnCovers(e, 1) == 0;
}

// Supports with a hogging moment at their axis that no top bar of the layout reaches; from
// each, the stations of the neighbouring spans up to the first one where a top bar is fully
// anchored are marked unreachable.
void markBareSupports(const RebarRecord* records, StationTable& table, StationChecks checks,
                      CountDesignLog* log) {
    const int32_t n = table.spans;
    table.unreachable.assign(table.entries.size(), 0);
    const auto fullyAnchored = [&](int32_t u, int32_t k) {
        double z = 0.0;
        GetStationZ(z, u, k);
        const auto& e = table.at(u, k);
        for (int32_t number : e) {
            if (number > 0 && effectivenessAt(records[number - 1], z) >= 1.0 - 1e-9) {
                return true;
            }
        }
        return false;
    };
    for (int32_t j = 1; j <= n + 1; ++j) {
        bool demand = false, bare = true;
        for (const auto& [u, k] : {std::pair{j, 1}, std::pair{j - 1, Stations}}) {
            if (u < 1 || u > n) {
                continue;
            }
            demand = demand || checkAt(checks, u, k).momentMin < 0.0;
            bare = bare && noTopEntry(table.at(u, k));
        }
        if (!demand || !bare) {
            continue;
        }
        if (log != nullptr) {
            log->bareSupports.push_back(j);
        }
        if (j <= n) {
            for (int32_t k = 1; k <= Stations && !fullyAnchored(j, k); ++k) {
                table.unreachable[areaIndex(j, k)] = 1;
            }
        }
        if (j >= 2) {
            for (int32_t k = Stations; k >= 1 && !fullyAnchored(j - 1, k); --k) {
                table.unreachable[areaIndex(j - 1, k)] = 1;
            }
        }
    }
}

} // namespace

int32_t LaterColumnCovers(const std::array<int32_t, StationEntries>& entries, int32_t column) {
    for (int32_t i = entryIndex(std::max(column, 1), 1); i < StationEntries; ++i) {
        if (entries[static_cast<std::size_t>(i)] != 0) {
            return -1;
        }
    }
    return 0;
}

void ArmCountForArea(double diameter, int32_t& count, double area, int32_t most) {
    const double a = barArea(diameter);
    if (!(a > 0.0) || !(area > count * a)) {
        return;
    }
    const double bars = area / a;
    const int32_t needed =
        bars >= RebarRecord::MaxBars ? RebarRecord::MaxBars : static_cast<int32_t>(bars) + 1;
    count = std::max(count, std::min(needed, std::min(most, RebarRecord::MaxBars)));
}

void BuildStationTable(const RebarRecord* records, int32_t count, StationTable& table) {
    const int32_t spans = table.spans;
    table.entries.assign(static_cast<std::size_t>(spans * Stations), {});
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
            if (column == 0 || !(std::fabs(z2 - z1) >= 0.01)) {
                continue;
            }
            for (int32_t u = 1; u <= spans; ++u) {
                for (int32_t k = 1; k <= Stations; ++k) {
                    const double t = stationZ[areaIndex(u, k)];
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

void ArmMin(double& top, double& bottom, double fctm, double fyk, int32_t sectionType, double b,
            double h, double ban, double hal, double d) {
    top = bottom = 0.0;
    const bool rectangle = sectionType == SectionRecord::TypeRectangle;
    const bool topFlange =
        sectionType == SectionRecord::TypeT || sectionType == SectionRecord::TypeInvertedL;
    const bool bottomFlange =
        sectionType == SectionRecord::TypeInvertedT || sectionType == SectionRecord::TypeL;
    if (!rectangle && !topFlange && !bottomFlange) {
        FatalStop("ArmMin");
    }
    const int32_t method = Document().block.CalcMethod;
    if (method == 1) {
        // The gross area of the outline: flange and web.
        const double area = rectangle ? b * h : b * hal + ban * (h - hal);
        top = bottom = 0.0015 * area;
    } else if (method == 2) {
        const double factor = static_cast<double>(0.26f);
        const double rho = std::max(0.0013, factor * fctm / fyk);
        const double topWidth = rectangle || topFlange ? b : ban;
        const double bottomWidth = rectangle || bottomFlange ? b : ban;
        top = rho * topWidth * d;
        bottom = rho * bottomWidth * d;
    }
}

void MinimumSteel(const SectionRecord& section, double& top, double& bottom) {
    top = bottom = 0.0;
    if (Document().block.MinLongitudinal != 1) {
        return;
    }
    double fyk = 0.0, fctm = 0.0;
    if (Document().block.CalcMethod == 2) {
        SteelSLU steelValues{};
        GetMatArmSLU(steelValues);
        ConcreteSLU concreteValues{};
        GetMatClsSLU(concreteValues);
        fyk = steelValues[steel::Fyk];
        fctm = concreteValues[concrete::Fctm];
    }
    double b = 0.0, h = 0.0, ban = 0.0, hal = 0.0, d = 0.0, z = 0.0;
    GetSezDims(section, b, h, ban, hal);
    GetSezDZ(section, d, z);
    ArmMin(top, bottom, fctm, fyk, section.SectionType, b, h, ban, hal, d);
}

void ArmDiamsTop(RebarRecord* records, StationTable& table, const StationAreas& top,
                 const LayerMap* layers) {
    const int32_t n = table.spans;
    for (int32_t u = 1; u <= n; ++u) {
        for (int32_t k = 1; k <= Stations; ++k) {
            auto& e = table.at(u, k);
            if (singleTopBar(e) && !unreachable(table, u, k)) {
                const int32_t number = entryOf(e, 1, 1);
                RebarRecord& r = recordOf(records, number);
                int32_t bars = r.barCount;
                ArmCountForArea(r.diameter, bars, top[areaIndex(u, k)],
                                mostBars(layers, records, number));
                r.barCount = bars;
            }
        }
    }
    const std::vector<int32_t> spanOrder = spansInwards(n);
    int32_t shared = 0;
    for (int32_t u : spanOrder) {
        for (int32_t k : stationsOutwards()) {
            auto& e = table.at(u, k);
            const double required = top[areaIndex(u, k)];
            if (!twoTopBars(e) || unreachable(table, u, k)) {
                continue;
            }
            const int32_t p = entryOf(e, 1, 1), q = entryOf(e, 1, 2);
            if (!(required > recordArea(records, p) + recordArea(records, q))) {
                continue;
            }
            const double f = 0.5 * required;
            const double a = barArea(recordOf(records, p).diameter);
            if (a > 0.0 && f > shared * a) {
                const double bars = f / a;
                const int32_t needed = bars >= RebarRecord::MaxBars
                                           ? RebarRecord::MaxBars
                                           : static_cast<int32_t>(bars) + 1;
                shared = std::min(std::max(needed, shared), RebarRecord::MaxBars);
            }
            for (int32_t number : {p, q}) {
                RebarRecord& r = recordOf(records, number);
                r.barCount =
                    std::max(r.barCount, std::min(shared, mostBars(layers, records, number)));
            }
        }
    }
    for (int32_t c = 2; c <= StationColumns; ++c) {
        for (int32_t u : spanOrder) {
            for (int32_t k : stationsOutwards()) {
                auto& e = table.at(u, k);
                if (!lastHairpin(e, c) || unreachable(table, u, k)) {
                    continue;
                }
                double total =
                    recordArea(records, entryOf(e, 1, 1)) + recordArea(records, entryOf(e, 1, 2));
                for (int32_t c2 = 2; c2 <= StationColumns; ++c2) {
                    total += recordArea(records, entryOf(e, c2, 1));
                }
                const double required = top[areaIndex(u, k)];
                if (required > total) {
                    const int32_t h = entryOf(e, c, 1);
                    RebarRecord& r = recordOf(records, h);
                    int32_t bars = r.barCount;
                    ArmCountForArea(r.diameter, bars, required - (total - recordArea(records, h)),
                                    mostBars(layers, records, h));
                    r.barCount = bars;
                }
            }
        }
    }
}

void ArmDiamsBottom(RebarRecord* records, int32_t count, const StationAreas& bottom,
                    const LayerMap* layers) {
    if (Document().block.BeamType == static_cast<int32_t>(BeamType::PrecastJoists)) {
        return;
    }
    const auto n = static_cast<int32_t>(bottom.size() / Stations);
    bottomRecords(records, count, n, layers, [&](int32_t i, RebarRecord& r, int32_t u) {
        double least = 0.0, most = 0.0;
        MinMaxReal8(&bottom[areaIndex(u, 1)], least, most, Stations, sizeof(double));
        int32_t bars = r.barCount;
        ArmCountForArea(r.diameter, bars, most, mostBars(layers, records, i + 1));
        r.barCount = bars;
    });
}

void ArmDiamsIncrease(RebarRecord* records, int32_t count, StationTable& table,
                      StationChecks checks, int32_t& phase, const LayerMap* layers,
                      CountDesignLog* log, BendingMemo* memo) {
    const int32_t phaseIn = phase;
    const int32_t n = std::min(table.spans, spanCountOf(checks));
    Increases increases(records, count, layers);
    bool changed = false;
    int32_t marker = 0;
    // at: the failing station that asked for the bar, named when its layer is full.
    const auto grow = [&](int32_t number, int32_t value, int32_t span, int32_t station) {
        if (increases.increase(number)) {
            changed = true;
            marker = value;
            return true;
        }
        if (increases.refusedFull() && layers != nullptr &&
            GiveBackBeside(records, *layers, checks, number, memo)) {
            increases.allowAgain(number);
            if (increases.increase(number)) {
                changed = true;
                marker = value;
                return true;
            }
        }
        if (increases.refusedFull()) {
            noteFull(log, span, station, *layers, records, number);
        }
        return false;
    };

    // Bottom: every bar of a span with a sagging failure.
    std::vector<int32_t> saggingFails(static_cast<std::size_t>(n + 1), 0);
    for (int32_t u = 1; u <= n; ++u) {
        for (int32_t k = Stations; k >= 1; --k) {
            const StationCheck& c = checkAt(checks, u, k);
            if (c.momentMax > c.resistingSagging) {
                saggingFails[static_cast<std::size_t>(u)] = k;
            }
        }
    }
    bottomRecords(records, count, n, layers, [&](int32_t i, RebarRecord&, int32_t u) {
        if (const int32_t k = saggingFails[static_cast<std::size_t>(u)]; k != 0) {
            grow(i + 1, -1, u, k);
        }
    });

    // Top: the failing stations, span by span, but for those no top bar can help.
    std::vector<std::pair<int32_t, int32_t>> failing;
    for (int32_t u = 1; u <= n; ++u) {
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& c = checkAt(checks, u, k);
            if (c.resistingHogging < -c.momentMin && !unreachable(table, u, k)) {
                failing.emplace_back(u, k);
            }
        }
    }
    int32_t step = phaseIn <= 1 ? 1 : phaseIn;
    if (step == 1) {
        increases.nextStep();
        bool top = false;
        for (const auto& [u, k] : failing) {
            auto& e = table.at(u, k);
            if (singleTopBar(e)) {
                top = grow(entryOf(e, 1, 1), 1, u, k) || top;
            }
        }
        if (top) {
            phase = 1;
            return;
        }
        step = 2;
    }
    if (step == 2) {
        increases.nextStep();
        for (const auto& [u, k] : failing) {
            auto& e = table.at(u, k);
            if (twoTopBars(e)) {
                grow(entryOf(e, 1, 1), 2, u, k);
                grow(entryOf(e, 1, 2), 2, u, k);
            }
        }
        if (changed) {
            phase = marker;
            return;
        }
    }
    for (int32_t c = std::max(step, 2); c <= StationColumns; ++c) {
        increases.nextStep();
        bool hairpin = false;
        for (const auto& [u, k] : failing) {
            auto& e = table.at(u, k);
            if (lastHairpin(e, c)) {
                hairpin = grow(entryOf(e, c, 1), c, u, k) || hairpin;
            }
        }
        if (changed) {
            phase = c == StationColumns && hairpin ? 2 : marker;
            return;
        }
    }
    phase = 0;
}

void ProjectArmDiams(RebarRecord* records, int32_t count, StationChecks checks, CountDesignLog* log,
                     const LayerMap* layers, BendingMemo* memo) {
    StationTable table;
    table.spans = spanCountOf(checks);
    const int32_t n = table.spans;
    BuildStationTable(records, count, table);
    markBareSupports(records, table, checks, log);

    const int32_t method = Document().block.CalcMethod;
    double sigma = 0.0;
    if (method == 1) {
        MatTA steelTA{};
        GetMatTA(steelTA, MaterialRecord::SteelPacket);
        sigma = steelTA[allowable::TensileStress];
    } else if (method == 2) {
        SteelSLU steelValues{};
        GetMatArmSLU(steelValues);
        sigma = steelValues[steel::Fyd];
    }

    StationAreas top(static_cast<std::size_t>(n * Stations), 0.0);
    StationAreas bottom(top.size(), 0.0);
    for (int32_t u = 1; u <= n; ++u) {
        SectionRecord section{};
        GetSezRuv(section, u);
        double d = 0.0, z = 0.0;
        GetSezDZ(section, d, z);
        double minTop = 0.0, minBottom = 0.0;
        MinimumSteel(section, minTop, minBottom);
        const double capacity = sigma * z;
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& c = checkAt(checks, u, k);
            const double hogging = capacity > 0.0 ? 0.5 * c.momentMin / -capacity : 0.0;
            const double sagging = capacity > 0.0 ? 0.8 * c.momentMax / capacity : 0.0;
            top[areaIndex(u, k)] = std::max(minTop, hogging);
            bottom[areaIndex(u, k)] = std::max(minBottom, sagging);
        }
    }
    ArmDiamsTop(records, table, top, layers);
    ArmDiamsBottom(records, count, bottom, layers);

    int32_t phase = 0;
    for (int32_t r = 1; r <= MaxCountIterations; ++r) {
        if (log != nullptr) {
            log->iterations = r;
        }
        if (!runBending(checks, memo)) {
            return;
        }
        CheckOutcome found;
        CheckMomentOutcome(checks, found);
        if (found.message == 0) {
            return;
        }
        ArmDiamsIncrease(records, count, table, checks, phase, layers, log, memo);
        if (log != nullptr) {
            log->phases.push_back(phase);
        }
        if (phase == 0) {
            return;
        }
    }
}

} // namespace ruv
