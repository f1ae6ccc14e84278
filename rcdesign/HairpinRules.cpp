// The detailing rules of the hairpins over the supports, straight and bent: their arms into
// both spans, their legs at the beam's ends, and the bottom runs of the bent ones, none past
// an end face.
#include "rcdesign/BarLayout.h"
#include "rcdesign/DetailingRules.h"

#include "rcdesign/LayerParts.h"
#include "rcdesign/RuleParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ruv {

using namespace ruleparts;

namespace {

// pastStart, pastEnd: the arm runs to that end face whatever its reach.
void straightHairpinRule(RebarRecord& record, int32_t number, int32_t support, bool pastStart,
                         bool pastEnd) {
    const RuleFrame f = RuleFrame::ofSupport(support);
    const DesignSpans& spans = f.spans;
    const int32_t n = f.n;
    const double dTp = f.dTp;
    const double cD = barCover();
    const Anchorage an =
        withLegWithin(record, anchorageOf(record, f.h, cD),
                      legRoom(f.s, true, cD, true) - topLegShortening(record.diameter));
    startRule(record, number, f.s, an.la);
    const double reach = hairpinReach(spans, support, an.la);
    const double inset = topLegInset(record.diameter);
    // Over an inner support an arm that would pass the beam's end face (a cantilever's free
    // end, a short end span) runs to it instead, anchored there by a leg as at a beam end.
    const bool inner = support > 1 && support <= n;
    const double toStart = inner ? toBeamStart(spans, support) - inset : 0.0;
    const double toEnd = inner ? toBeamEnd(spans, support) - inset : 0.0;
    const bool toStartFace = inner && (pastStart || reach > toStart);
    const bool toEndFace = inner && (pastEnd || reach > toEnd);
    if (toStartFace && toEndFace) {
        finishRule(record, 2, barcodes::TopStartStart, cD, -toStart,
                   {an.a, toCoverLimit(toStart + toEnd), an.a});
        record.startNotCounted = an.notCounted();
        record.endNotCounted = an.notCounted();
    } else if (toStartFace) {
        finishRule(record, 2, barcodes::TopStartStart, cD, -toStart, {an.a, toStart + reach, 0.0});
        record.startNotCounted = an.notCounted();
    } else if (toEndFace) {
        finishRule(record, 2, barcodes::TopEndEnd, cD, toEnd - spans.length(support),
                   {0.0, reach + toEnd, an.a});
        record.endNotCounted = an.notCounted();
    } else if (support == 1 || support == n + 1) {
        // An end hairpin whose arm would pass the far end face runs to it with a leg there.
        const bool first = support == 1;
        const double own = (first ? f.o : f.v) - inset;
        const double arm = spans.length(first ? 1 : n) / 5 + an.la;
        const double far = (first ? toBeamEnd(spans, 1) : toBeamStart(spans, n + 1)) - inset;
        const bool both = arm > far || (first ? pastEnd : pastStart);
        const Dimension run = both ? toCoverLimit(own + far) : Dimension(own + arm);
        if (first) {
            finishRule(record, 2, barcodes::TopStartStart, cD, -own,
                       {an.a, run, both ? an.a : 0.0});
        } else {
            finishRule(record, 2, barcodes::TopEndEnd, cD, own, {both ? an.a : 0.0, run, an.a});
        }
        record.startNotCounted = first || both ? an.notCounted() : 0.0;
        record.endNotCounted = !first || both ? an.notCounted() : 0.0;
    } else {
        finishRule(record, 1, barcodes::TopStartMiddle, dTp > 0.0 ? cD + dTp : cD, 0.0,
                   {2 * reach});
    }
}

} // namespace

void ArmRuleStraightHairpin(RebarRecord& record, int32_t number, int32_t support) {
    straightHairpinRule(record, number, support, false, false);
}

namespace {

// How far a bar as its rule laid it reaches past the beam's start and end faces less the
// cover (0 where it does not).
std::pair<double, double> pastTheEndFaces(const RebarRecord& record) {
    const DesignSpans spans;
    RebarRecord laid = record;
    ArmYZtr(laid);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int32_t p = 0; p < std::clamp(laid.vertexCount, 0, RebarRecord::MaxPlacedPoints); ++p) {
        lo = std::min(lo, laid.placedZ[p]);
        hi = std::max(hi, laid.placedZ[p]);
    }
    return {std::max(0.0, -toBeamStart(spans, 1) - lo), std::max(0.0, hi - toBeamEnd(spans, 1))};
}

// A bent hairpin's run along the bottom that would pass an end face is cut to end inside it,
// the rest of the bar where it was; false where the run cannot take the whole excess.
bool cutBottomRuns(RebarRecord& record) {
    constexpr double Tolerance = 1e-9;
    const int32_t last = record.dimensionCount - 1;
    const int32_t startRun = record.shape == 4 || record.shape == 11 ? 0 : -1;
    const int32_t endRun = record.shape == 4 || record.shape == 10 ? last : -1;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const auto [before, after] = pastTheEndFaces(record);
        if (before <= Tolerance && after <= Tolerance) {
            return true;
        }
        const int32_t run = after > Tolerance ? endRun : startRun;
        // It stops short of the bottom bars' legs at the end face by their clear gap.
        RebarDesignParams params{};
        GetPAM(params);
        const double d = record.diameter, legs = params.bottomDiameter;
        const double gap = std::max({d, legs, 0.02}) + (d + legs) / 2;
        const double excess = (after > Tolerance ? after : before) + gap;
        if (run < 0) {
            return false;
        }
        double& length = record.dimensions[run];
        const double cut = std::floor(100.0 * (length - excess) + 1e-6) / 100.0;
        if (cut < 0.0) {
            return false;
        }
        // Keep the other end where it stands: the rule may place the bar by its middle.
        RebarRecord laid = record;
        ArmYZtr(laid);
        const double keep =
            after > Tolerance ? laid.placedZ[0] : laid.placedZ[laid.vertexCount - 1];
        length = cut;
        laid = record;
        ArmYZtr(laid);
        const double moved =
            (after > Tolerance ? laid.placedZ[0] : laid.placedZ[laid.vertexCount - 1]) - keep;
        record.longitudinalDistance -= moved;
    }
    const auto [before, after] = pastTheEndFaces(record);
    return before <= Tolerance && after <= Tolerance;
}

void bentHairpinRule(RebarRecord& record, int32_t number, int32_t support, int32_t kind) {
    const RuleFrame fr = RuleFrame::ofSupport(support);
    const int32_t n = fr.n;
    const double h = fr.h, dTp = fr.dTp, dBp = fr.dBp;
    const double cD = barCover();
    const Anchorage top =
        withLegWithin(record, anchorageOf(record, h, cD),
                      legRoom(fr.s, true, cD) - topLegShortening(record.diameter));
    const Anchorage bottom = anchorageOf(record, h, h - cD);
    startRule(record, number, fr.s, top.la);
    const double g = h > 0.25 && Document().sameSectionFlag == 1 ? 0.6 : 1.0;
    double f = 0.6 - 0.4 * g;
    if (kind == 2 || kind == 3) {
        f += 0.6 * (1 + g);
    }
    if (kind == 3) {
        f += 0.6 * (1 + g);
    }
    const double w = fr.w1;
    // The run along the bottom lies a bar pitch above the bottom bars, clear of them wherever
    // either stands across: beside them in their layer it would need room the layer does not
    // keep for it.
    RebarDesignParams params{};
    GetPAM(params);
    const double lift = BarPitch(params.bottomDiameter, record.diameter);
    if (support == 1) {
        const double o = fr.o - topLegInset(record.diameter);
        finishRule(record, 10, barcodes::TopStartStart, cD, -o,
                   {top.a, o + w / 2 + f * (h - cD), g * (h - 2 * cD),
                    toCoverLimit(h - 2 * cD - lift), bottom.la});
        record.startAnchorage = top.la;
        record.startNotCounted = top.notCounted();
        record.endAnchorage = bottom.la;
    } else if (support == n + 1) {
        const double v = fr.v - topLegInset(record.diameter);
        finishRule(record, 11, barcodes::TopEndEnd, cD, v,
                   {bottom.la, toCoverLimit(h - 2 * cD - lift), g * (h - 2 * cD),
                    f * (h - cD) + w / 2 + v, top.a});
        record.startAnchorage = bottom.la;
        record.endAnchorage = top.la;
        record.endNotCounted = top.notCounted();
    } else {
        const double t = std::max(0.0, dTp);
        const double p = dBp + h - t - cD;
        finishRule(record, 4, barcodes::TopStartMiddle, t + cD, (f * (h - t - cD) - f * p) / 2,
                   {bottom.la, g * (p - cD), toCoverLimit(p - cD - lift),
                    f * p + w + f * (h - t - cD), toCoverLimit(h - t - 2 * cD - lift),
                    g * (h - t - 2 * cD), bottom.la});
        record.startAnchorage = bottom.la;
        record.endAnchorage = bottom.la;
    }
}

// The bent form over a support: over a short end span or a cantilever's root the run along
// the bottom ends inside the end face; false where even the bend would leave the beam, how
// far it would then pass each end face.
bool bentForm(RebarRecord& record, int32_t number, int32_t support, int32_t kind,
              std::pair<double, double>& past) {
    bentHairpinRule(record, number, support, kind);
    past = pastTheEndFaces(record);
    return cutBottomRuns(record);
}

// Whether the bent hairpins of one kind over support j and the support beside it, laid at one
// place across, would come nearer than a bar pitch anywhere (in a span too short for both
// bends the run along the bottom of each passes the slope of the other).
bool nearTheNeighbours(const RebarRecord& bent, int32_t number, int32_t j, int32_t kind) {
    const int32_t supports = DesignSpans{}.n + 1;
    RebarRecord own = bent;
    ArmYZtr(own);
    for (const int32_t other : {j - 1, j + 1}) {
        int32_t typed = 0;
        if (other >= 1 && other <= supports) {
            HasSupportType(other, typed);
        }
        if (typed == 0) {
            continue; // no hairpin stands there
        }
        RebarRecord beside = bent;
        std::pair<double, double> past;
        if (!bentForm(beside, number, other, kind, past)) {
            continue;
        }
        ArmYZtr(beside);
        if (layerparts::lineDistance(own, own.vertexCount, beside, beside.vertexCount) <
            BarPitch(bent.diameter, bent.diameter)) {
            return true;
        }
    }
    return false;
}

} // namespace

void ArmRuleBentHairpin(RebarRecord& record, int32_t number, int32_t support, int32_t kind) {
    // Where even the bend would leave the beam, the straight form runs to the end face with
    // the ends' leg; where the bent hairpins of two supports would stand in one another's
    // place, both are laid straight.
    std::pair<double, double> past;
    if (!bentForm(record, number, support, kind, past)) {
        straightHairpinRule(record, number, support, past.first > 0.0, past.second > 0.0);
    } else if (nearTheNeighbours(record, number, support, kind)) {
        straightHairpinRule(record, number, support, false, false);
    }
}

} // namespace ruv
