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

} // namespace ruv
