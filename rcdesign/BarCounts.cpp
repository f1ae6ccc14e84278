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
#include "rcdesign/CountParts.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ruv {

namespace {

using countparts::mostBars;
using countparts::runBending;

using countparts::areaIndex;
using countparts::columnOf;
using countparts::entryOf;
using countparts::Stations;

// Gives 0 for a diameter of 0; the code that divides by this area tests for that first.
double barArea(double diameter) {
    return std::numbers::pi * diameter * diameter / 4;
}

// Number 0 marks an empty table entry and counts as no area, so sums can run over entries without
// testing them.
double recordArea(const RebarRecord* records, int32_t number) {
    if (number <= 0) {
        return 0.0;
    }
    const RebarRecord& r = records[number - 1];
    return r.barCount * barArea(r.diameter);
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
    // Built once on first use. Step d fills two places: d = 1 puts 42 and 40 at indices 1 and 2, d
    // = 40 puts 81 and 1 at 79 and 80.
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

// True where one top bar stands alone, with no second entry and no hairpin, so that only its count
// can raise the top steel here.
bool singleTopBar(std::array<int32_t, StationEntries>& e) {
    return entryOf(e, 1, 1) != 0 && entryOf(e, 1, 2) == 0 && LaterColumnCovers(e, 2) == 0;
}

bool twoTopBars(std::array<int32_t, StationEntries>& e) {
    return entryOf(e, 1, 1) != 0 && entryOf(e, 1, 2) != 0 && LaterColumnCovers(e, 2) == 0;
}

// The test for the last column comes first, since there is no column after it to ask about. A
// station thus belongs to the last column that covers it, and only that hairpin grows for it.
bool lastHairpin(std::array<int32_t, StationEntries>& e, int32_t column) {
    return entryOf(e, column, 1) != 0 &&
           (column == StationColumns || LaterColumnCovers(e, column + 1) == 0);
}

// Numbers are 1-based. Callers must rule out 0, which would index before the array.
RebarRecord& recordOf(RebarRecord* records, int32_t number) {
    return records[number - 1];
}

} // namespace

namespace {

// One increase step: every record at most once, and only a count that grew is a change.
class Increases {
public:
    // Keeps pointers to the caller's records and layers, which must outlive this object; done_
    // holds one flag per record.
    Increases(RebarRecord* records, int32_t count, const LayerMap* layers)
        : records_(records), layers_(layers), done_(static_cast<std::size_t>(count), false) {}

    // The record is marked done before its limits are tested, so a refused one is not tried again
    // for the next failing station of the same step. full_ is cleared first, so refusedFull speaks
    // of this call alone.
    bool increase(int32_t number) {
        full_ = false;
        if (number <= 0 || done_[static_cast<std::size_t>(number - 1)]) {
            return false;
        }
        done_[static_cast<std::size_t>(number - 1)] = true;
        RebarRecord& r = recordOf(records_, number);
        // At the record's own maximum full_ stays false: room in the layer would not help, so none
        // is sought.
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
    // Called before each column is tried, so a record raised or refused for one column can be
    // tried again for the next.
    void nextStep() { std::fill(done_.begin(), done_.end(), false); }

private:
    RebarRecord* records_;
    const LayerMap* layers_;
    std::vector<bool> done_;
    bool full_ = false;
};

// Keeps one entry per face, that of the first station reported; later ones on the same face are
// dropped.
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
    // The last argument is the zero-based station index: span 2, station 1 gives 81.
    LayerTrim full = TrimOf(layers, records, number, LayerRoom(layers, records, number),
                            (span - 1) * Stations + station - 1);
    ++full.needed; // one bar more than it has
    log->full.push_back({span, station, face, full});
}

// An empty list means nothing is marked, so a table on which markBareSupports has not run still
// works.
bool unreachable(const StationTable& table, int32_t span, int32_t station) {
    return !table.unreachable.empty() && table.unreachable[areaIndex(span, station)] != 0;
}

// The checks hold 81 stations per span, so 162 entries make 2 spans.
int32_t spanCountOf(StationChecks checks) {
    return static_cast<int32_t>(checks.size() / Stations);
}

StationCheck& checkAt(StationChecks checks, int32_t span, int32_t station) {
    return checks[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
}

// Support j lies between spans j - 1 and j and takes the larger of their counts; the end supports
// take that of their only span. With span counts 3 and 5, supports 1, 2 and 3 get 3, 5 and 5.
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
            // Sets the count outright, so it can also go down. The layer's room limits it, but at
            // least one bar stays.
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
            // Records outside the spans are left out, because the visitors and spanCounts index by
            // span without a further test.
            if (r.designGroup != group || u < 1 || u > n) {
                continue;
            }
            visit(i, r, u);
            // Read after the visit, so the supports see the count just changed. If a span has
            // several group 11 records, the last one counts.
            if (group == 11) {
                spanCounts[static_cast<std::size_t>(u - 1)] = r.barCount;
            }
        }
    }
    // Must wait until both groups are done, as a support needs the counts of the spans on both
    // sides.
    supportCountsFromSpans(records, count, spanCounts, layers);
}

// Effectiveness of the record at z: the largest over its counted segments there.
double effectivenessAt(const RebarRecord& r, double z) {
    double most = 0.0;
    // Keeps the loop inside the fixed point arrays whatever pointCount says.
    const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
    for (int32_t j = 0; j + 1 < points; ++j) {
        const int32_t code = r.placedSegmentCodes[j];
        const double z1 = r.placedZ[j], z2 = r.placedZ[j + 1];
        // Skips segments that columnOf assigns to no column and those that do not contain z.
        if (columnOf(r.designGroup, code) == 0 || !(z1 <= z && z <= z2)) {
            continue;
        }
        // Position within the segment, for linear interpolation: from 0 at z1 = 0 to 1 at z2 =
        // 100, z = 25 gives 0.25. A segment of 0.001 or less takes the value at its start, which
        // avoids dividing by nearly zero.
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
    // One record with full effectiveness at the station is enough. The small tolerance absorbs
    // rounding from the interpolation.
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
        // Support j is met at the first station of span j and the last station of span j - 1. At
        // the two ends of the beam one of these lies outside and is skipped. Hogging on either
        // side makes a demand, but a top bar on either side means the support is not bare.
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
            // Walks from the support into the span and stops before the first fully anchored
            // station; if there is none, the whole span is marked.
            for (int32_t k = 1; k <= Stations && !fullyAnchored(j, k); ++k) {
                table.unreachable[areaIndex(j, k)] = 1;
            }
        }
        if (j >= 2) {
            // The same walk in the span to the left, from its last station backwards.
            for (int32_t k = Stations; k >= 1 && !fullyAnchored(j - 1, k); --k) {
                table.unreachable[areaIndex(j - 1, k)] = 1;
            }
        }
    }
}

} // namespace

// Raises count to what the area needs and never lowers it. An area worth 2.4 bars gives 3; a whole
// ratio also goes one up, so 2.0 with a count of 1 gives 3. A zero diameter or an area already
// covered leaves count as it is.
void ArmCountForArea(double diameter, int32_t& count, double area, int32_t most) {
    const double a = barArea(diameter);
    if (!(a > 0.0) || !(area > count * a)) {
        return;
    }
    const double bars = area / a;
    // The ratio is compared with the maximum before the cast, because converting a double too
    // large for int32_t is undefined.
    const int32_t needed =
        bars >= RebarRecord::MaxBars ? RebarRecord::MaxBars : static_cast<int32_t>(bars) + 1;
    count = std::max(count, std::min(needed, std::min(most, RebarRecord::MaxBars)));
}

// Sets the first top counts in three passes: stations with a single bar, then those with a pair,
// then the hairpins column by column. The order matters, because a hairpin is sized for what the
// bars before it leave uncovered. Counts only grow here, and unreachable stations are passed by.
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
    // One count for the pairs of all spans. It only rises along the visiting order, so a pair
    // raised later gets at least what earlier stations asked for.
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
            // Each bar of the pair takes half the area, measured with the first bar's diameter.
            // For a required area of 10 and a bar area of 2, half is 5, or 2.5 bars, so shared
            // becomes 3.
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
                // Each record is held to its own layer's room, so the two counts of a pair can
                // differ; a count already higher stays.
                r.barCount =
                    std::max(r.barCount, std::min(shared, mostBars(layers, records, number)));
            }
        }
    }
    // Columns go upwards, so a later hairpin finds the counts of the earlier ones already raised.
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
                    // The hairpin must bring what the other bars leave open. With 13 required, 10
                    // present and 4 of that its own, the others give 6 and it is sized for 7.
                    ArmCountForArea(r.diameter, bars, required - (total - recordArea(records, h)),
                                    mostBars(layers, records, h));
                    r.barCount = bars;
                }
            }
        }
    }
}

// Sizes each bottom record of groups 10 and 11 for the largest area within its span; bottomRecords
// then passes the group 11 counts on to the supports.
void ArmDiamsBottom(RebarRecord* records, int32_t count, const StationAreas& bottom,
                    const LayerMap* layers) {
    // Beams on precast joists keep their bottom counts as they are.
    if (Document().block.BeamType == static_cast<int32_t>(BeamType::PrecastJoists)) {
        return;
    }
    const auto n = static_cast<int32_t>(bottom.size() / Stations);
    bottomRecords(records, count, n, layers, [&](int32_t i, RebarRecord& r, int32_t u) {
        double least = 0.0, most = 0.0;
        // Takes the extremes over the span's 81 consecutive areas; only the largest is used.
        MinMaxReal8(&bottom[areaIndex(u, 1)], least, most, Stations, sizeof(double));
        int32_t bars = r.barCount;
        ArmCountForArea(r.diameter, bars, most, mostBars(layers, records, i + 1));
        r.barCount = bars;
    });
}

// One round of increases after a failed check. Bottom records of failing spans grow first, then
// the top bars, beginning at the step named by phase and stopping at the first step with a change.
// On return phase names where the next round begins; 0 means that nothing could grow.
void ArmDiamsIncrease(RebarRecord* records, int32_t count, StationTable& table,
                      StationChecks checks, int32_t& phase, const LayerMap* layers,
                      CountDesignLog* log, BendingMemo* memo) {
    const int32_t phaseIn = phase;
    // The smaller span count keeps the loops inside both the table and the checks.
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
        // When the layer is full, neighbouring records are asked to give bars back. The record was
        // already marked done, so it needs allowAgain before its one further try.
        if (increases.refusedFull() && layers != nullptr &&
            GiveBackBeside(records, *layers, checks, number, memo)) {
            increases.allowAgain(number);
            if (increases.increase(number)) {
                changed = true;
                marker = value;
                return true;
            }
        }
        // The second try sets the flag anew, so only a record that is still refused is logged.
        if (increases.refusedFull()) {
            noteFull(log, span, station, *layers, records, number);
        }
        return false;
    };

    // Bottom: every bar of a span with a sagging failure.
    std::vector<int32_t> saggingFails(static_cast<std::size_t>(n + 1), 0);
    for (int32_t u = 1; u <= n; ++u) {
        // Runs backwards so that the lowest failing station is the one kept for the log; 0 means
        // the span has no sagging failure.
        for (int32_t k = Stations; k >= 1; --k) {
            const StationCheck& c = checkAt(checks, u, k);
            if (c.momentMax > c.resistingSagging) {
                saggingFails[static_cast<std::size_t>(u)] = k;
            }
        }
    }
    // Besides growing the failing spans, this renews the support counts in every round. The marker
    // -1 makes the next round start at step 1 if no top bar grows after it.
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
            // Hogging moments are negative: with momentMin -50 and a resistance of 40, 40 < 50 is
            // a failure.
            if (c.resistingHogging < -c.momentMin && !unreachable(table, u, k)) {
                failing.emplace_back(u, k);
            }
        }
    }
    // Phases -1, 0 and 1 all start with the single bars.
    int32_t step = phaseIn <= 1 ? 1 : phaseIn;
    if (step == 1) {
        increases.nextStep();
        bool top = false;
        for (const auto& [u, k] : failing) {
            auto& e = table.at(u, k);
            if (singleTopBar(e)) {
                // grow stands before the || so that it runs for every failing station; the other
                // way round, the first success would keep the rest from growing.
                top = grow(entryOf(e, 1, 1), 1, u, k) || top;
            }
        }
        // Only top growth ends the round here. If just bottom bars grew, step 2 still gets its
        // turn.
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
                // Both bars of the pair are tried, even if the first was refused.
                grow(entryOf(e, 1, 1), 2, u, k);
                grow(entryOf(e, 1, 2), 2, u, k);
            }
        }
        // changed may come from the bottom bars alone; marker is then still -1.
        if (changed) {
            phase = marker;
            return;
        }
    }
    // Starts at the column where the last round left off; earlier columns are not visited again in
    // this call.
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
            // After growth in the last column the next round goes back to the pairs, so that the
            // steel is spread over the columns in turn. Otherwise it resumes at the column that
            // grew, or at step 1 when only bottom bars did.
            phase = c == StationColumns && hairpin ? 2 : marker;
            return;
        }
    }
    // No count grew from the starting step on, which tells ProjectArmDiams to stop.
    phase = 0;
}

// Chooses the counts in place: required areas from the moments, first counts from these areas,
// then rounds of check and increase. The moments in checks must be filled on entry, since they are
// read before the first bending run. The result is the records themselves; whether the design
// passes is not returned.
void ProjectArmDiams(RebarRecord* records, int32_t count, StationChecks checks, CountDesignLog* log,
                     const LayerMap* layers, BendingMemo* memo) {
    StationTable table;
    table.spans = spanCountOf(checks);
    const int32_t n = table.spans;
    // The table is built once, as later steps change counts only. Marking the bare supports needs
    // its entries, so it comes second.
    BuildStationTable(records, count, table);
    markBareSupports(records, table, checks, log);

    const int32_t method = Document().block.CalcMethod;
    // Stays 0 for any other method; the capacity is then 0 and only the minimum areas count.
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
        // Moment that a unit of steel area carries at lever arm z; dividing a moment by it gives
        // the area.
        const double capacity = sigma * z;
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& c = checkAt(checks, u, k);
            // The first areas cover only half the hogging and 0.8 of the sagging moment, and the
            // increases add what the check still misses. With a capacity of 10, momentMin -80
            // gives 4 and momentMax 80 gives 6.4.
            const double hogging = capacity > 0.0 ? 0.5 * c.momentMin / -capacity : 0.0;
            const double sagging = capacity > 0.0 ? 0.8 * c.momentMax / capacity : 0.0;
            top[areaIndex(u, k)] = std::max(minTop, hogging);
            bottom[areaIndex(u, k)] = std::max(minBottom, sagging);
        }
    }
    ArmDiamsTop(records, table, top, layers);
    ArmDiamsBottom(records, count, bottom, layers);

    // Kept across the rounds, so each increase carries on from the step where the one before
    // ended.
    int32_t phase = 0;
    for (int32_t r = 1; r <= MaxCountIterations; ++r) {
        if (log != nullptr) {
            log->iterations = r;
        }
        // If the check cannot run, the counts reached so far stay.
        if (!runBending(checks, memo)) {
            return;
        }
        CheckOutcome found;
        CheckMomentOutcome(checks, found);
        // Message 0 means no failure was found, so the counts are final.
        if (found.message == 0) {
            return;
        }
        ArmDiamsIncrease(records, count, table, checks, phase, layers, log, memo);
        if (log != nullptr) {
            log->phases.push_back(phase);
        }
        // With no count changed, another check would find the same failures.
        if (phase == 0) {
            return;
        }
    }
}

} // namespace ruv
