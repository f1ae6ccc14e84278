// The give-back at a full layer: the records beside a record that cannot grow give back the
// bars their own stations do not need, one at a time or one each in turn, and keep out only
// what the room needs; the floor of bars each record keeps.
#include "rcdesign/BarCounts.h"

#include "core/Regions.h"
#include "model/BarsAtStation.h"
#include "model/ModelTables.h"
#include "rcdesign/CheckOutcomes.h"
#include "rcdesign/CountParts.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <vector>

namespace ruv {

namespace countparts {

int32_t mostBars(const LayerMap* layers, const RebarRecord* records, int32_t number) {
    return layers == nullptr ? RebarRecord::MaxBars : LayerRoom(*layers, records, number);
}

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

} // namespace countparts

namespace {

using countparts::runBending;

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

// The bar counts with the resistances of the checks kept in step by construction: a count
// changes only through set(), which marks the resistances stale, and they are read only
// through checks(), which runs the bending check first where a count changed since. What the
// checks held when it was made is taken as being for the counts as they were.
class CountedChecks {
public:
    CountedChecks(RebarRecord* records, StationChecks checks, BendingMemo* memo)
        : records_(records), checks_(checks), memo_(memo) {}
    CountedChecks(const CountedChecks&) = delete;
    CountedChecks& operator=(const CountedChecks&) = delete;

    int32_t count(int32_t q) const { return records_[q].barCount; }
    const RebarRecord& record(int32_t q) const { return records_[q]; }
    const RebarRecord* records() const { return records_; }
    void set(int32_t q, int32_t bars) {
        if (records_[q].barCount != bars) {
            records_[q].barCount = bars;
            stale_ = true;
        }
    }
    // False where the bending check on the counts as they are reports an error.
    bool refresh() {
        if (stale_) {
            stale_ = false;
            ok_ = runBending(checks_, memo_);
        }
        return ok_;
    }
    StationChecks checks() {
        refresh();
        return checks_;
    }

private:
    RebarRecord* records_;
    StationChecks checks_;
    BendingMemo* memo_;
    bool stale_ = false;
    bool ok_ = true;
};

bool stationsPass(CountedChecks& counts, const LayerMap& layers, int32_t q, bool keepEnds) {
    const StationChecks checks = counts.checks();
    return stationsOfRecordPass(layers, counts.record(q), q, checks, keepEnds);
}

// Where no record beside r (0-based) makes room alone, those records give one bar each in
// turn (the span bars on both sides of a hairpin), each while every station of every record
// that gave still passes and the bending check reports no error; then the bars that the room
// does not need go back. With no room made, every count is as it was.
bool giveBackTogether(CountedChecks& counts, const LayerMap& layers, int32_t r,
                      const std::vector<int32_t>& beside, bool keepEnds) {
    if (beside.size() < 2) {
        return false;
    }
    const auto roomGrew = [&] {
        return LayerRoom(layers, counts.records(), r + 1) > counts.count(r);
    };
    std::vector<int32_t> kept, givers;
    for (int32_t q : beside) {
        kept.push_back(counts.count(q));
        if (stationsPass(counts, layers, q, keepEnds)) {
            givers.push_back(q);
        }
    }
    const auto allPass = [&] {
        for (std::size_t i = 0; i < beside.size(); ++i) {
            const int32_t q = beside[i];
            if (counts.count(q) < kept[i] && !stationsPass(counts, layers, q, keepEnds)) {
                return false;
            }
        }
        return true;
    };
    std::vector<char> done(givers.size(), 0);
    for (bool gave = true; gave && !roomGrew();) {
        gave = false;
        for (std::size_t i = 0; i < givers.size() && !roomGrew(); ++i) {
            const int32_t q = givers[i];
            const int32_t bars = counts.count(q);
            if (done[i] != 0 || bars <= fewestBars(layers, counts.records(), q)) {
                continue;
            }
            counts.set(q, bars - 1);
            if (!counts.refresh() || !allPass()) {
                counts.set(q, bars);
                done[i] = 1;
                continue;
            }
            gave = true;
        }
    }
    const bool grew = roomGrew();
    for (std::size_t i = 0; i < beside.size(); ++i) {
        const int32_t q = beside[i];
        while (counts.count(q) < kept[i]) {
            counts.set(q, counts.count(q) + 1);
            if (grew && !roomGrew()) {
                counts.set(q, counts.count(q) - 1);
                break;
            }
        }
    }
    return grew;
}

// A bar is kept out only while every station of its record still passes.
bool giveBackBeside(CountedChecks& counts, const LayerMap& layers, int32_t r, bool keepEnds) {
    const RebarRecord* records = counts.records();
    const auto roomGrew = [&] { return LayerRoom(layers, records, r + 1) > counts.count(r); };
    const std::vector<int32_t>& beside = layers.meets[static_cast<std::size_t>(r)];
    for (int32_t q : beside) {
        const int32_t kept = counts.count(q);
        const int32_t fewest = fewestBars(layers, records, q);
        if (!stationsPass(counts, layers, q, keepEnds)) {
            continue;
        }
        while (counts.count(q) > fewest && !roomGrew()) {
            counts.set(q, counts.count(q) - 1);
            if (!counts.refresh() || !stationsPass(counts, layers, q, keepEnds)) {
                counts.set(q, counts.count(q) + 1);
                break;
            }
        }
        if (counts.count(q) < kept && roomGrew()) {
            return true;
        }
        counts.set(q, kept);
    }
    return giveBackTogether(counts, layers, r, beside, keepEnds);
}

} // namespace

bool GiveBackBeside(RebarRecord* records, const LayerMap& layers, StationChecks checks,
                    int32_t number, BendingMemo* memo, bool keepEnds) {
    const int32_t r = number - 1;
    if (r < 0 || r >= layers.count || layers.group[static_cast<std::size_t>(r)] == 0) {
        return false;
    }
    CountedChecks counts(records, checks, memo);
    const bool grew = giveBackBeside(counts, layers, r, keepEnds);
    // The checks it leaves are for the counts it leaves, whichever way it ended.
    counts.refresh();
    return grew;
}

int32_t FewestBars(const LayerMap& layers, const RebarRecord* records, int32_t number) {
    return fewestBars(layers, records, number - 1);
}

} // namespace ruv
