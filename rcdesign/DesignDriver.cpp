// Design driver: layout, storage, geometry, bar counts, codes and placement of the bars; then
// the stirrups and the bottom bars at the beam ends; then a closing check of the designed
// beam as the section-check command runs it, so that a design stopped short (a full layer,
// 32 iterations, the strut limit) never ends silently.
#include "rcdesign/DesignDriver.h"

#include "core/DialogServices.h"
#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarsAtStation.h"
#include "model/DrawCodes.h"
#include "model/JobLists.h"
#include "model/ModelTables.h"
#include "model/TextByCode.h"
#include "rcdesign/BarCounts.h"
#include "rcdesign/BarLayout.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/CornerBars.h"
#include "rcdesign/DriverParts.h"
#include "rcdesign/StationChecks.h"
#include "rcdesign/StationNeed.h"
#include "rcdesign/StirrupDesign.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Stations = StationCheck::PerMember;

// Codes the design wrote that the drawing-code parser refuses are a fault of the design.
void stopOnRefusedCodes(void (*check)(int32_t, int32_t&)) {
    int32_t errors = 0;
    check(1, errors);
    if (errors == 1) {
        FatalStop("ProgettoArmature");
    }
}

StationCheck& checkAt(StationChecks checks, int32_t span, int32_t station) {
    return checks[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
}

bool failsHogging(const StationCheck& c) {
    return c.resistingHogging == 0.0 || !(-c.momentMin <= c.resistingHogging);
}

bool failsSagging(const StationCheck& c) {
    return c.resistingSagging == 0.0 || !(c.momentMax <= c.resistingSagging);
}

// What the section-check command finds on a copy of the records.
struct ClosingCheck {
    std::vector<StationCheck> copy;
    int32_t failed = 0;
    int32_t failedSpan = 0;
    int32_t failedStation = 0;
    CheckOutcome moment;
    CheckOutcome shear;
    EndBarDemand ends[2];

    StationChecks checks() { return StationChecks(copy); }
    bool passes() const {
        return failed == 0 && moment.message == 0 && shear.message == 0 &&
               !ends[0].insufficient() && !ends[1].insufficient();
    }
};

// The bending check of the method on the records.
void runBending(StationChecks records, int32_t& failed, int32_t& span, int32_t& station,
                BendingMemo* memo) {
    if (Document().block.CalcMethod == 1) {
        BendingTA(records, failed, span, station, memo);
    } else if (Document().block.CalcMethod == 2) {
        BendingSLU(records, failed, span, station, memo);
    }
}

// The bending and shear checks of the method run on the records themselves, so that they
// hold the resistances of the bars as they lie; the smoothing and the searches of the
// section-check command then run on a copy.
void runClosingCheck(StationChecks records, ClosingCheck& out, BendingMemo* memo = nullptr) {
    runBending(records, out.failed, out.failedSpan, out.failedStation, memo);
    if (Document().block.CalcMethod == 1) {
        ShearTA(records);
    } else if (Document().block.CalcMethod == 2) {
        ShearSLU(records);
    }
    out.copy.assign(records.begin(), records.end());
    const StationChecks checks = out.checks();
    SmoothCheckPeaks(checks);
    CheckMomentOutcome(checks, out.moment);
    CheckShearOutcome(checks, out.shear);
    EndBarCheck(checks, true, out.ends[0]);
    EndBarCheck(checks, false, out.ends[1]);
}

// The bottom records that reach the end's weakest station, each visited with its number.
template <class Visit>
void endBarRecords(RebarRecord* rows, int32_t count, const EndBarDemand& d, Visit visit) {
    double z = 0.0;
    GetStationZ(z, d.span, d.station);
    for (int32_t i = 0; i < count; ++i) {
        if (LayerFace(rows[i]) == face::Bottom &&
            RecordAreaBelow(rows[i], z, d.lowerY, d.upperY, d.level) > 0.0) {
            visit(rows[i], i + 1);
        }
    }
}

// Bars reach the end but none of them may grow: their layer is full there. The record with
// the most bars is named where its layer is full, with the bars the end asks of it.
bool endLayerFull(RebarRecord* rows, int32_t count, const LayerMap& layers, const EndBarDemand& d,
                  LayerTrim& named) {
    bool reached = false, full = true;
    endBarRecords(rows, count, d, [&](const RebarRecord& r, int32_t number) {
        reached = true;
        full = full && r.barCount >= LayerRoom(layers, rows, number);
        if (named.record == 0 || r.barCount > rows[named.record - 1].barCount) {
            named = TrimOf(layers, rows, number, LayerRoom(layers, rows, number));
            named.needed =
                d.area > 0.0
                    ? static_cast<int32_t>(std::ceil(r.barCount * d.required / d.area - 1e-9))
                    : r.barCount + 1;
        }
    });
    return reached && full;
}

// A layer finding held to the station it names: where the station needs more bars than one
// layer of its face holds, those two. Else the layer is full there by the records that lie in
// it (a hairpin's arm, a lap, the bars an end asks for), and the finding keeps the bars its
// record needed against those the layer left it.
LayerTrim heldToStation(LayerTrim t, const RebarRecord* rows, StationChecks checks) {
    const int32_t spans = static_cast<int32_t>(checks.size()) / Stations;
    if (rows == nullptr || t.record < 1 || t.span < 1 || t.span > spans || t.station < 1 ||
        t.station > Stations || (t.face != face::Top && t.face != face::Bottom)) {
        return t;
    }
    const double diameter = rows[t.record - 1].diameter;
    const int32_t needed =
        BarsStationNeeds(checkAt(checks, t.span, t.station), t.span, t.station, t.face, diameter);
    const int32_t holds = OneLayerHolds(t.span, t.station, t.face, diameter);
    if (needed > holds) {
        t.needed = needed;
        t.fits = holds;
    }
    return t;
}

// Whether a record whose count a layer cut explains a failure of the designed beam: a
// station of its own fails on its face's side, or, for bottom bars, an end it reaches lacks
// bars. A cut that leaves every station of the record passing is no failure.
bool explainsFailure(const LayerTrim& t, RebarRecord* rows, int32_t count, const LayerMap& layers,
                     ClosingCheck& closing) {
    if (rows == nullptr || t.record < 1 || t.record > layers.count) {
        return true;
    }
    const StationChecks checks = closing.checks();
    for (int32_t s : layers.covered[static_cast<std::size_t>(t.record - 1)]) {
        const StationCheck& c = checkAt(checks, s / Stations + 1, s % Stations + 1);
        const bool hogging = failsHogging(c), sagging = failsSagging(c);
        if (t.face == face::Top ? hogging : t.face == face::Bottom ? sagging : hogging || sagging) {
            return true;
        }
    }
    bool reaches = false;
    for (const EndBarDemand& end : closing.ends) {
        if (t.face == face::Bottom && end.insufficient()) {
            endBarRecords(rows, count, end, [&](const RebarRecord&, int32_t number) {
                reaches |= number == t.record;
            });
        }
    }
    return reaches;
}

// A layer finding, once for each place.
void addOnce(std::vector<DesignFinding>& out, const DesignFinding& f) {
    const bool named = std::any_of(out.begin(), out.end(), [&](const DesignFinding& g) {
        return g.message == f.message && g.span == f.span && g.station == f.station;
    });
    if (!named) {
        out.push_back(f);
    }
}

// The finding of a layer that does not hold a record's bars. Where a station of its face
// needs more than one layer holds (held), that is the face's finding: a limit that the
// records beside this one set is then no finding of its own.
void addLayerFinding(std::vector<DesignFinding>& out, LayerTrim t, const RebarRecord* rows,
                     const LayerMap* layers = nullptr, StationChecks checks = {},
                     const std::vector<LayerTrim>& held = {}) {
    const LayerTrim asFound = t;
    t = heldToStation(t, rows, checks);
    const bool limitedBeside = t.needed == asFound.needed && t.fits == asFound.fits;
    if (limitedBeside && std::any_of(held.begin(), held.end(),
                                     [&](const LayerTrim& s) { return s.face == t.face; })) {
        return;
    }
    const int32_t beside =
        limitedBeside && layers != nullptr && t.span >= 1 && t.station >= 1
            ? RecordBeside(*layers, rows, t.record, (t.span - 1) * Stations + t.station - 1)
            : 0;
    addOnce(out, {DoNotFitText(t.face), t.span, t.station, t.needed, t.fits,
                  rows != nullptr ? rows[t.record - 1].diameter : 0.0, beside});
}

// The findings of the closing check, then what explains them; shown as one list.
std::vector<DesignFinding> findingsOf(ClosingCheck& closing, const CountDesignLog& log,
                                      const std::vector<LayerTrim>& trims, RebarRecord* rows,
                                      int32_t count, const LayerMap& layers,
                                      const std::vector<LayerTrim>& floors = {}) {
    std::vector<DesignFinding> out;
    if (closing.failed != 0) {
        out.push_back(
            {Document().block.CalcMethod == 1 ? textcode::StressFailed : textcode::MomentFailed,
             closing.failedSpan, closing.failedStation});
    }
    for (const CheckOutcome* found : {&closing.moment, &closing.shear}) {
        if (found->message != 0) {
            out.push_back({found->message, found->span, found->station});
        }
    }
    for (bool left : {true, false}) {
        const EndBarDemand& end = closing.ends[left ? 0 : 1];
        if (end.insufficient()) {
            out.push_back({end.message(left), end.span, end.station});
        }
    }
    const StationChecks checks = closing.checks();
    for (const LayerTrim& t : floors) {
        addLayerFinding(out, t, rows, &layers, checks);
    }
    if (closing.passes()) {
        return out;
    }
    const auto failsOnFace = [](int32_t f, const StationCheck& c) {
        return f == face::Top ? failsHogging(c) : failsSagging(c);
    };
    const std::vector<LayerTrim> held = count == layers.count
                                            ? LayerShortfalls(checks, layers, rows, failsOnFace)
                                            : std::vector<LayerTrim>{};
    for (bool left : {true, false}) {
        const EndBarDemand& end = closing.ends[left ? 0 : 1];
        LayerTrim named;
        if (end.insufficient() && rows != nullptr && count == layers.count &&
            endLayerFull(rows, count, layers, end, named)) {
            addLayerFinding(out, named, rows, &layers, checks, held);
        }
    }
    for (const LayerShortfall& full : log.full) {
        const StationCheck& c = checkAt(checks, full.span, full.station);
        if (full.face == face::Bottom ? failsSagging(c) : failsHogging(c)) {
            addLayerFinding(out, full.full, rows, &layers, checks, held);
        }
    }
    for (const LayerTrim& trim : trims) {
        if (explainsFailure(trim, rows, count, layers, closing)) {
            addLayerFinding(out, trim, rows, &layers, checks, held);
        }
    }
    for (const LayerTrim& s : held) {
        addLayerFinding(out, s, rows, &layers, checks);
    }
    const int32_t spans = static_cast<int32_t>(closing.copy.size()) / Stations;
    for (int32_t j : log.bareSupports) {
        const bool fails =
            (j <= spans && failsHogging(checkAt(checks, j, 1))) ||
            (j >= 2 && j - 1 <= spans && failsHogging(checkAt(checks, j - 1, Stations)));
        if (fails) {
            out.push_back({finding::SupportWithoutTopBars, j, 0});
        }
    }
    return out;
}

void showFindings(const std::vector<DesignFinding>& findings,
                  const std::vector<int32_t>& notices = {}) {
    MessageList list;
    MessageListInit(list);
    for (int32_t text : notices) {
        MessageListAdd(list, text, msg::Warning);
    }
    for (const DesignFinding& f : findings) {
        const bool endBars =
            f.message == outcome::LeftEndBars || f.message == outcome::RightEndBars;
        if (endBars) {
            MessageListAdd(list, f.message, msg::Warning);
            MessageListAddValues(list, outcome::StationOf, f.station, Stations, msg::Heading);
        } else {
            AddDesignFinding(list, f);
        }
    }
    MessageListShow(list, textcode::CheckResultsTitle, 0);
    MessageListFree(list);
}

// Records of one design group are the same bar in different spans or supports. Where two of
// them meet in a layer and both hold more bars than its slots leave them (the layout's counts
// of two spans meeting over a support), those with the most bars lose one each, equal counts
// alike, until they fit. No record loses a bar below its floor (FewestBars): one at its floor
// leaves the bars to the others, and where they cannot make room its layer is full, which
// the design reports after the placement. Run on the layout, so that the count design checks
// the bars that can be placed, and again before the placement, which goes from the start of
// the beam and would cut the later record alone: a beam and its mirror image would differ.
// Any other overflow is left to the placement.
void shareFullLayers(RebarRecord* rows, int32_t count, const LayerMap& layers,
                     std::vector<LayerTrim>& trims) {
    if (count != layers.count) {
        return;
    }
    std::vector<bool> cut(static_cast<std::size_t>(count), false);
    for (const std::vector<int32_t>& members : layers.members) {
        for (;;) {
            std::vector<int32_t> over;
            for (int32_t r : members) {
                if (rows[r].barCount > LayerRoom(layers, rows, r + 1)) {
                    over.push_back(r);
                }
            }
            std::vector<int32_t> shared;
            int32_t most = 0;
            for (int32_t r : over) {
                const auto& at = layers.covered[static_cast<std::size_t>(r)];
                const bool partner = std::any_of(over.begin(), over.end(), [&](int32_t q) {
                    return q != r && rows[q].designGroup == rows[r].designGroup &&
                           std::any_of(at.begin(), at.end(),
                                       [&](int32_t s) { return layers.together(r, q, s); });
                });
                if (!partner || rows[r].barCount < most ||
                    rows[r].barCount <= FewestBars(layers, rows, r + 1)) {
                    continue;
                }
                if (rows[r].barCount > most) {
                    shared.clear();
                    most = rows[r].barCount;
                }
                shared.push_back(r);
            }
            if (shared.empty()) {
                break;
            }
            for (int32_t r : shared) {
                if (!cut[static_cast<std::size_t>(r)]) {
                    cut[static_cast<std::size_t>(r)] = true;
                    trims.push_back(TrimOf(layers, rows, r + 1, 0));
                }
                --rows[r].barCount;
                for (LayerTrim& t : trims) {
                    if (t.record == r + 1) {
                        t.fits = rows[r].barCount;
                    }
                }
            }
        }
    }
}

// Records laid with fewer bars than their floor (FewestBars): the layer could not hold the
// corner bars. Each is named where its layer is full, with its floor as the bars needed.
// So is a record whose bars found no place at all: it keeps one bar, never none.
std::vector<LayerTrim> belowFloor(const RebarRecord* rows, int32_t count, const LayerMap& layers,
                                  const std::vector<LayerTrim>& trims) {
    std::vector<LayerTrim> out;
    for (const LayerTrim& t : trims) {
        if (t.fits <= 0) {
            out.push_back(t);
        }
    }
    for (int32_t i = 0; i < count && count == layers.count; ++i) {
        if (layers.group[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        const int32_t kind =
            (rows[i].positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
        if (kind == RebarRecord::KindDisabled) {
            // Laid disabled by the placement, which found its bars no place.
            LayerTrim t = TrimOf(layers, rows, i + 1, 0);
            t.needed = std::max(FewestBars(layers, rows, i + 1), 1);
            out.push_back(t);
            continue;
        }
        const int32_t fewest = FewestBars(layers, rows, i + 1);
        if (rows[i].barCount < fewest) {
            LayerTrim t = TrimOf(layers, rows, i + 1, rows[i].barCount);
            t.needed = fewest;
            out.push_back(t);
        }
    }
    return out;
}

// The patterns of the faces first, then places for what collides.
void placeBars(RebarRecord* rows, int32_t count, const LayerMap& layers,
               std::vector<LayerTrim>& trims) {
    trims.clear();
    shareFullLayers(rows, count, layers, trims);
    PlaceLayerBars(rows, count);
    SeparateLayerBars(rows, count, layers, trims);
}

// Gives each beam end the bottom steel that the end-bar check asks for: the records that
// reach the weakest station grow in proportion to the shortfall, as far as their layers hold
// them. The check reads cot(theta) of the end stations from the shear check of the method,
// which runs on a copy. True when a count changed.
bool designEndBars(RebarRecord* rows, int32_t count, StationChecks records,
                   const LayerMap& layers) {
    bool changed = false;
    for (int32_t round = 0; round < 3; ++round) {
        std::vector<StationCheck> copy(records.begin(), records.end());
        const StationChecks checks(copy);
        if (Document().block.CalcMethod == 1) {
            ShearTA(checks);
        } else if (Document().block.CalcMethod == 2) {
            ShearSLU(checks);
        }
        bool grewThisRound = false;
        for (int32_t pass = 0; pass < RebarRecord::MaxBars; ++pass) {
            // Both ends from the same counts: where their records meet in a layer, neither end
            // is served first (what the layer cannot hold, the placement shares out).
            std::vector<std::pair<int32_t, int32_t>> grown; // record number, count
            for (bool left : {true, false}) {
                EndBarDemand d;
                EndBarCheck(checks, left, d);
                if (!d.insufficient() || !(d.area > 0.0)) {
                    continue;
                }
                const double factor = d.required / d.area;
                endBarRecords(rows, count, d, [&](RebarRecord& r, int32_t number) {
                    const double wanted = std::ceil(r.barCount * factor - 1e-9);
                    // A full layer first takes back the bars its other records do not need.
                    if (r.barCount >= LayerRoom(layers, rows, number)) {
                        GiveBackBeside(rows, layers, checks, number, nullptr, true);
                    }
                    const int32_t most =
                        std::min(LayerRoom(layers, rows, number), RebarRecord::MaxBars);
                    const int32_t next = std::min(
                        std::max(r.barCount + 1, static_cast<int32_t>(std::min(wanted, 99.0))),
                        most);
                    if (next > r.barCount) {
                        grown.emplace_back(number, next);
                    }
                });
            }
            if (grown.empty()) {
                break;
            }
            for (const auto& [number, bars] : grown) {
                RebarRecord& r = rows[number - 1];
                r.barCount = std::max(r.barCount, bars);
            }
            grewThisRound = changed = true;
        }
        if (!grewThisRound) {
            break;
        }
    }
    return changed;
}

} // namespace

int32_t DoNotFitText(int32_t face) {
    return face == face::Top      ? finding::TopBarsDoNotFit
           : face == face::Bottom ? finding::BottomBarsDoNotFit
                                  : finding::WebBarsDoNotFit;
}

void AddDesignFinding(MessageList& list, const DesignFinding& f) {
    if (f.needed <= 0) {
        MessageListAddValues(list, f.message, f.span, f.station, msg::Warning);
        return;
    }
    constexpr int32_t Units = 512;
    char16_t text[Units];
    LoadUCString(f.message, text, Units);
    const int32_t place[2] = {f.span, f.station};
    int32_t length = InsertValuesToUCString(text, Units, place, 2);
    // Each further text joins the finding after a semicolon, as far as the line holds it.
    const auto append = [&](int32_t code, const int32_t* values, int32_t count) {
        char16_t part[Units];
        LoadUCString(code, part, Units);
        const int32_t partLength = InsertValuesToUCString(part, Units, values, count);
        const int32_t joined = std::min(partLength + 2, Units - 1 - length);
        if (joined > 2) {
            text[length] = u';';
            text[length + 1] = u' ';
            std::copy_n(part, joined - 2, text + length + 2);
            length += joined;
        }
    };
    const int32_t bars[3] = {f.needed, static_cast<int32_t>(std::lround(f.diameter * 1000)),
                             f.fits};
    append(finding::BarsNeededAndHeld, bars, 3);
    if (f.beside > 0) {
        append(finding::FullBeside, &f.beside, 1);
    }
    MessageListAddUCString(list, text, length, msg::Warning);
}

void DesignClosingCheck(StationChecks records, CheckOutcome& moment, CheckOutcome& shear) {
    std::vector<StationCheck> own(records.begin(), records.end());
    ClosingCheck closing;
    runClosingCheck(own, closing);
    moment = closing.moment;
    shear = closing.shear;
    showFindings(findingsOf(closing, CountDesignLog{}, {}, nullptr, 0, LayerMap{}));
}

namespace driverparts {

void DesignOnce(StationChecks records, DesignSummary& out, BendingMemo* memo) {
    out = DesignSummary{};

    std::vector<RebarRecord> bars(RebarRecord::MaxRecords, RebarRecord{});
    int32_t n = 0;
    ProjectArmDrive(bars, n);
    BoxPacketPut(bars.data(), n * static_cast<int32_t>(sizeof(RebarRecord)), n, RebarRecord::Packet,
                 0);
    int32_t stored = 0;
    RebarRecord* barRows = GetArmListPtr(stored);
    LayerMap layers;
    CountDesignLog log;
    std::vector<LayerTrim> trims, layoutCuts;
    if (barRows != nullptr && stored > 0) {
        ArmGeometryBends(barRows, stored);
        BuildLayerMap(barRows, stored, layers);
        shareFullLayers(barRows, stored, layers, layoutCuts);
        ProjectArmDiams(barRows, stored, records, &log, &layers, memo);
        // The corner bars with the resistances of the counts as they are.
        int32_t failed = 0, span = 0, station = 0;
        runBending(records, failed, span, station, memo);
        RaiseToFloors(barRows, stored, layers, records, memo);
        out.countIterations = log.iterations;
        out.phases = log.phases;
        ProjectArmCodes(barRows, stored);
        placeBars(barRows, stored, layers, trims);
        // The placement may cut counts: the stirrups and the end bars read the bending
        // resistances of the bars it laid.
        runBending(records, failed, span, station, memo);
    }
    out.bars = stored;
    stopOnRefusedCodes(ControlArmDrawCodes);

    std::vector<StirrupRecord> stirrups(StirrupRecord::MaxRecords, StirrupRecord{});
    int32_t m = 0;
    ProjectStaDrive(stirrups, m);
    BoxPacketPut(stirrups.data(), m * static_cast<int32_t>(sizeof(StirrupRecord)), m,
                 StirrupRecord::Packet, 0);
    int32_t storedStirrups = 0;
    StirrupRecord* stirrupRows = GetStaListPtr(storedStirrups);
    if (stirrupRows != nullptr && storedStirrups > 0) {
        ProjectStaShear(stirrupRows, storedStirrups, records, &out.shearPasses);
        ProjectStaCodes(stirrupRows, storedStirrups);
    }
    out.stirrups = storedStirrups;
    stopOnRefusedCodes(ControlStaDrawCodes);

    // The end bars after the stirrups: the angle of the struts at the ends depends on them.
    barRows = GetArmListPtr(stored);
    if (barRows != nullptr && stored == layers.count && stored > 0 &&
        designEndBars(barRows, stored, records, layers)) {
        // The cuts of the first placement stay named: the second finds the counts cut.
        std::vector<LayerTrim> again;
        placeBars(barRows, stored, layers, again);
        trims.insert(trims.end(), again.begin(), again.end());
    }

    ClosingCheck closing;
    runClosingCheck(records, closing, memo);
    out.moment = closing.moment;
    out.shear = closing.shear;
    barRows = GetArmListPtr(stored);
    trims.insert(trims.begin(), layoutCuts.begin(), layoutCuts.end());
    const std::vector<LayerTrim> floors =
        barRows != nullptr ? belowFloor(barRows, stored, layers, trims) : std::vector<LayerTrim>{};
    out.findings = findingsOf(closing, log, trims, barRows, stored, layers, floors);
    out.success = closing.passes() && floors.empty();
}

void ShowDesignFindings(const std::vector<DesignFinding>& findings,
                        const std::vector<int32_t>& notices) {
    showFindings(findings, notices);
}

} // namespace driverparts

} // namespace ruv
