// Detailing of the designed bars and stirrups. Every rule reads the span table, the sections
// and the beam ends afresh, writes only the record it is given, and rounds the dimensions to
// whole centimetres as the bar pages show them.
#include "rcdesign/DetailingRules.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/SpanRecord.h"
#include "model/BarGeometry.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/DesignSpans.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace ruv {

namespace {

constexpr double FaceGap = 0.03; // beam ends and far support faces stop 3 cm short

double sectionHeight(int32_t span) {
    SectionRecord section{};
    GetSezRuv(section, span);
    double b = 0.0, h = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    return h;
}

// o: from the first support's axis back to 3 cm inside the beam start (or short of the far
// face of an inner support); v likewise at the end.
// At the beam's end faces the gap is the cover, which moves the whole cage.
double startReach(bool first, double halfWidth) {
    return first ? Document().block.BeamEndLeft - CageCover() + halfWidth : halfWidth - FaceGap;
}
double endReach(bool last, double halfWidth) {
    return last ? Document().block.BeamEndRight - CageCover() + halfWidth : halfWidth - FaceGap;
}

// One cover for every bar, the cage's (a document's cover of 0 takes the standard one).
double barCover() {
    return CageCover();
}

// What the rule of one span or one support reads: the span table, the height and level
// differences of the section, the support widths and the reaches o and v.
struct RuleFrame {
    DesignSpans spans;
    int32_t n = spans.n;
    int32_t s = 1; // the span whose section the rule uses
    double h = 0.0, dTp = 0.0, dBp = 0.0, dTn = 0.0, dBn = 0.0;
    double w1 = 0.0, w2 = 0.0; // the supports of a span; for a support rule both its own
    double o = 0.0, v = 0.0;

    static RuleFrame ofSpan(int32_t i) {
        RuleFrame f;
        f.s = i;
        f.w1 = f.spans.width(i);
        f.w2 = f.spans.width(i + 1);
        f.depths(i == 1, i == f.n);
        return f;
    }
    static RuleFrame ofSupport(int32_t j) {
        RuleFrame f;
        f.s = f.spans.sectionSpan(j);
        f.w1 = f.w2 = f.spans.width(j);
        f.depths(j == 1, j == f.n + 1);
        return f;
    }

private:
    void depths(bool first, bool last) {
        AdjacentSectionDepths(s, h, dTp, dBp, dTn, dBn);
        o = startReach(first, w1 / 2);
        v = endReach(last, w2 / 2);
    }
};

// From the axis of support j back to the beam's start face less the cover, and on to its
// end face less the cover: no bar reaches further.
double toBeamStart(const DesignSpans& spans, int32_t j) {
    double reach = startReach(true, spans.width(1) / 2);
    for (int32_t k = 1; k < j; ++k) {
        reach += spans.length(k);
    }
    return reach;
}
double toBeamEnd(const DesignSpans& spans, int32_t j) {
    double reach = endReach(true, spans.width(spans.n + 1) / 2);
    for (int32_t k = j; k <= spans.n; ++k) {
        reach += spans.length(k);
    }
    return reach;
}

// At the beam's end faces the bottom bars' legs go up at the cover: the top bars' legs come
// down one diameter further in, beside them, never in their place, and stop one diameter
// short of the bottom bars' runs; the web bars end one diameter inside the legs.
double topLegInset(double diameter) {
    RebarDesignParams params{};
    GetPAM(params);
    return (params.bottomDiameter + diameter) / 2;
}
double webEndInset(double diameter) {
    RebarDesignParams params{};
    GetPAM(params);
    return (std::max({params.bottomDiameter, params.topDiameter, params.hairpinDiameter}) +
            diameter) /
           2;
}

double roundCentimetres(double x) {
    return x >= 0.0 ? std::trunc(100.0 * x + 0.5) / 100.0 : std::trunc(100.0 * x - 0.5) / 100.0;
}

struct Anchorage {
    double la = 0.0;
    double a = 0.0;
    double r = 0.0;
    // Never below 0: with a leg cut to its room, a - r la is 0 give or take a rounding.
    double notCounted() const { return std::max(0.0, a - r * la); }
};

Anchorage anchorageOf(const RebarRecord& record, double h, double y) {
    Anchorage out;
    ArmAnchorage(record.diameter, h, y, out.la, out.a, out.r);
    return out;
}

// Room for the end leg of a top or bottom bar of a span's section whose own cover is given:
// across the section to the cover of the opposite face, or, where the face is a flange whose
// bars stand beside the web, to the cover of the flange's other face. A hairpin over an end
// support keeps the whole leg down its web, where the placement then keeps its bars: it is
// the steel of a clamped end, and a flange's leg would leave it hardly anchored there.
double legRoom(int32_t span, bool top, double cover, bool overTheWeb = false) {
    SectionRecord section{};
    GetSezRuv(section, span);
    double b = 0.0, h = 0.0, w = 0.0, hal = 0.0;
    GetSezDims(section, b, h, w, hal);
    const int32_t type = section.SectionType;
    const bool flange = top ? type == SectionRecord::TypeT || type == SectionRecord::TypeInvertedL
                            : type == SectionRecord::TypeInvertedT || type == SectionRecord::TypeL;
    return (flange && !overTheWeb ? hal : h) - cover - barCover();
}

// An end leg reaches no further than its room (whole centimetres), and anchors as it then
// lies.
Anchorage withLegWithin(const RebarRecord& record, Anchorage an, double room) {
    room = std::floor(100.0 * room + 1e-9) / 100.0;
    if (an.a > room && an.la > 0.0) {
        an.a = std::max(room, 0.0);
        an.r = std::min(1.0, std::min(20 * record.diameter, an.a) / an.la);
    }
    return an;
}

// What every rule shares: label, reference spans, anchorage at both ends.
void startRule(RebarRecord& record, int32_t number, int32_t referenceSpan, double la) {
    ArmLabel(record, number);
    record.transverseReferenceSpan = referenceSpan;
    record.longitudinalReferenceSpan = referenceSpan;
    record.startAnchorage = la;
    record.endAnchorage = la;
    record.startNotCounted = 0.0;
    record.endNotCounted = 0.0;
}

// A dimension of a rule: rounded to the centimetre, halves away from zero, or, where the
// length ends at a cover limit (a run between two legs at the cover), down, so that the bar
// ends inside the limit.
struct Dimension {
    double value;
    bool inwards = false;
    Dimension(double v) : value(v) {} // NOLINT(google-explicit-constructor)
    Dimension(double v, bool in) : value(v), inwards(in) {}
};

Dimension toCoverLimit(double length) {
    return {length, true};
}

void finishRule(RebarRecord& record, int32_t shape, int32_t codes, double vertical,
                double longitudinal, std::initializer_list<Dimension> dimensions) {
    record.shape = shape;
    record.positionCodes = codes;
    record.verticalDistance = vertical;
    record.longitudinalDistance = longitudinal;
    std::fill(std::begin(record.dimensions), std::end(record.dimensions), 0.0);
    bool inwards[RebarRecord::MaxDimensions] = {};
    int32_t i = 0;
    for (const Dimension& d : dimensions) {
        inwards[i] = d.inwards;
        record.dimensions[i++] = d.value;
    }
    int32_t dimensionCount = 0, vertexCount = 0;
    ArmGetNumDim(shape, dimensionCount, vertexCount);
    record.dimensionCount = dimensionCount;
    record.vertexCount = vertexCount;
    for (int32_t k = 0; k < dimensionCount && k < RebarRecord::MaxDimensions; ++k) {
        const double d = record.dimensions[k];
        record.dimensions[k] =
            inwards[k] && d >= 0.0 ? std::floor(100.0 * d + 1e-6) / 100.0 : roundCentimetres(d);
    }
}

// A straight bar between the faces of the span's supports, 2.5 cm short of each.
void interruptedRule(RebarRecord& record, int32_t number, int32_t span, int32_t codes,
                     double vertical, double h, double depth) {
    const DesignSpans spans;
    const Anchorage anchorage = anchorageOf(record, h, depth);
    startRule(record, number, span, anchorage.la);
    const double w1 = spans.width(span), w2 = spans.width(span + 1);
    finishRule(record, 1, codes, vertical, (w1 - w2) / 4,
               {spans.length(span) - 0.05 - (w1 + w2) / 2});
}

void checkStirrupShape(int32_t shape) {
    if (shape < StirrupRecord::MinShape || shape > StirrupRecord::MaxShape) {
        FatalStop("*");
    }
}

void stirrupSize(StirrupRecord& stirrup, double d1, double d2) {
    checkStirrupShape(stirrup.shape);
    const double d3 = stirrup.shape <= 2 ? 0.1 : std::min(0.5 * d1 + 0.1, d1);
    stirrup.dimensionCount = StirrupRecord::MaxDimensions;
    stirrup.dimensions[0] = roundCentimetres(d1);
    stirrup.dimensions[1] = roundCentimetres(d2);
    stirrup.dimensions[2] = roundCentimetres(d3);
}

struct StirrupSection {
    int32_t type = 0;
    double b = 0.0, h = 0.0, ban = 0.0, hal = 0.0;
};

StirrupSection stirrupSectionOf(int32_t span) {
    StirrupSection s;
    SectionRecord section{};
    GetSezRuv(section, span);
    s.type = section.SectionType;
    if (s.type != SectionRecord::TypeRectangle && s.type != SectionRecord::TypeT &&
        s.type != SectionRecord::TypeInvertedT && s.type != SectionRecord::TypeL &&
        s.type != SectionRecord::TypeInvertedL) {
        FatalStop("*");
    }
    GetSezDims(section, s.b, s.h, s.ban, s.hal);
    return s;
}

} // namespace

void ArmAnchorage(double phi, double h, double y, double& la, double& a, double& r) {
    const int32_t method = Document().block.CalcMethod;
    if (method == 1) {
        MatTA concreteTA{};
        GetMatTA(concreteTA, MaterialRecord::ConcretePacket);
        MatTA steelTA{};
        GetMatTA(steelTA, MaterialRecord::SteelPacket);
        const bool good = y >= h / 2 || y >= 0.3;
        double fb = concreteTA[good ? allowable::BondGood : allowable::BondPoor];
        if (fb == 0.0) {
            fb = 1.0;
        }
        double lb = phi / 4 * steelTA[allowable::TensileStress] / fb;
        if (lb == 0.0) {
            lb = 1.0;
        }
        const double x = std::min(h - 0.03, std::max(20 * phi, 0.2));
        a = x - std::fmod(x, 0.05);
        la = std::max({lb, 20 * phi, 0.15});
        RoundReal8(la, 2);
    } else if (method == 2) {
        ConcreteSLU concreteValues{};
        GetMatClsSLU(concreteValues);
        SteelSLU steelValues{};
        GetMatArmSLU(steelValues);
        const bool good = h < 0.2501 || y >= h / 2 || y >= 0.3;
        double fbd = concreteValues[good ? concrete::FbdGood : concrete::FbdPoor];
        if (fbd == 0.0) {
            fbd = 1.0;
        }
        const double lbRequired = phi / 4 * steelValues[steel::Fyd] / fbd;
        double coefficient = concreteValues[concrete::AnchorageCoefficient];
        if (coefficient == 0.0) {
            coefficient = 1.0;
        }
        const double lbd = coefficient * lbRequired;
        const double x = h - 0.03;
        a = x - std::fmod(x, 0.05);
        la = std::max({lbd, 10 * phi, 0.1, 0.3 * lbRequired});
        RoundReal8(la, 2);
    } else {
        return;
    }
    r = std::min(1.0, std::min(20 * phi, a) / la);
}

void AdjacentSectionDepths(int32_t span, double& h, double& dTp, double& dBp, double& dTn,
                           double& dBn) {
    dTp = dBp = dTn = dBn = 0.0;
    const int32_t n = DesignSpans{}.n;
    SectionRecord section{};
    GetSezRuv(section, span);
    double b = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    if (Document().sameSectionFlag == 1) {
        return;
    }
    double top = 0.0, bottom = 0.0;
    GetSezYRange(section, top, bottom);
    const auto levels = [](int32_t other, double& otherTop, double& otherBottom) {
        SectionRecord s{};
        GetSezRuv(s, other);
        GetSezYRange(s, otherTop, otherBottom);
    };
    double t = 0.0, u = 0.0;
    if (span > 1) {
        levels(span - 1, t, u);
        dTp = t - top;
        dBp = u - bottom;
    }
    if (span < n) {
        levels(span + 1, t, u);
        dTn = t - top;
        dBn = u - bottom;
    }
}

void ArmLabel(RebarRecord& record, int32_t number) {
    std::fill(std::begin(record.label), std::end(record.label), u'\0');
    if (number < 1 || number > 999) {
        return;
    }
    char16_t digits[4] = {};
    Int4ToUString(number, digits, 3);
    int32_t out = 0;
    for (char16_t unit : digits) {
        if (unit >= u'0' && unit <= u'9') {
            record.label[out++] = unit;
        }
    }
}

void ArmRuleTopPassing(RebarRecord& record, int32_t number, int32_t span) {
    const RuleFrame f = RuleFrame::ofSpan(span);
    const double cD = barCover();
    const Anchorage an = withLegWithin(record, anchorageOf(record, f.h, cD),
                                       legRoom(span, true, cD) - topLegInset(record.diameter));
    startRule(record, number, span, an.la);
    const double l = f.spans.length(span);
    const double lp = f.spans.length(span - 1), ln = f.spans.length(span + 1);
    const double es = std::max(lp, l) / 6 + an.la;
    const double ee = std::max(l, ln) / 6 + an.la;
    // Where the neighbour's top lies lower the bar cannot pass on: it ends at the support
    // axis, the cover short of it, with its leg as at a beam end. A bar that would pass the
    // beam's end face through a short end span ends there, with the leg of the beam's ends.
    const bool pastStart = span > 1 && f.dTp <= 0.0 && es > toBeamStart(f.spans, span);
    const bool pastEnd = span < f.n && f.dTn <= 0.0 && ee > toBeamEnd(f.spans, span + 1);
    const double inset = topLegInset(record.diameter);
    const double o = pastStart                 ? toBeamStart(f.spans, span) - inset
                     : span > 1 && f.dTp > 0.0 ? -cD
                     : span == 1               ? f.o - inset
                                               : f.o;
    const double v = pastEnd                     ? toBeamEnd(f.spans, span + 1) - inset
                     : span < f.n && f.dTn > 0.0 ? -cD
                     : span == f.n               ? f.v - inset
                                                 : f.v;
    const bool startLeg = span == 1 || f.dTp > 0.0 || pastStart;
    const bool endLeg = span == f.n || f.dTn > 0.0 || pastEnd;
    if (!startLeg && !endLeg) {
        finishRule(record, 1, barcodes::TopMiddleMiddle, cD, (ee - es) / 2, {es + l + ee});
    } else if (!endLeg) {
        finishRule(record, 2, barcodes::TopStartStart, cD, -o, {an.a, o + l + ee, 0.0});
        record.startNotCounted = an.notCounted();
    } else if (!startLeg) {
        finishRule(record, 2, barcodes::TopEndEnd, cD, v, {0.0, es + l + v, an.a});
        record.endNotCounted = an.notCounted();
    } else {
        finishRule(record, 2, barcodes::TopStartStart, cD, -o,
                   {an.a, toCoverLimit(o + l + v), an.a});
        record.startNotCounted = an.notCounted();
        record.endNotCounted = an.notCounted();
    }
}

// The arm of a straight hairpin over inner support j into either span.
double hairpinReach(const DesignSpans& spans, int32_t j, double la) {
    return std::max(spans.length(j - 1), spans.length(j)) / 5 + la;
}

// From the root of a cantilever to its free end less the cover; 0 where span i is none.
double cantileverReach(const DesignSpans& spans, int32_t i) {
    if (i == 1 && spans.freeEnd(1)) {
        return spans.length(1) + startReach(true, spans.width(1) / 2);
    }
    if (i == spans.n && spans.freeEnd(spans.n + 1)) {
        return spans.length(spans.n) + endReach(true, spans.width(spans.n + 1) / 2);
    }
    return 0.0;
}

// Whether the straight hairpin the design lays over the root of cantilever span i runs to its
// free end.
bool rootHairpinRunsToTheEnd(const DesignSpans& spans, int32_t i) {
    RebarDesignParams params{};
    GetPAM(params);
    const int32_t root = i == 1 ? 2 : spans.n;
    if ((params.hairpins & RebarDesignParams::HairpinStraight) == 0 ||
        spans.supportWord(root) == 0) {
        return false;
    }
    double la = 0.0, a = 0.0, r = 0.0;
    ArmAnchorage(params.hairpinDiameter, sectionHeight(spans.sectionSpan(root)), barCover(), la, a,
                 r);
    return hairpinReach(spans, root, la) > cantileverReach(spans, i);
}

void ArmRuleTopInterrupted(RebarRecord& record, int32_t number, int32_t span) {
    const double cD = barCover();
    const RuleFrame f = RuleFrame::ofSpan(span);
    if (cantileverReach(f.spans, span) <= 0.0) {
        interruptedRule(record, number, span, barcodes::TopMiddleMiddle, cD, f.h, cD);
        return;
    }
    if (rootHairpinRunsToTheEnd(f.spans, span)) {
        // The hairpin over the root runs to the free end: bars of the cantilever's own would
        // lie wholly within it and do its work. None, a record of no length the layout drops.
        interruptedRule(record, number, span, barcodes::TopMiddleMiddle, cD, f.h, cD);
        record.dimensions[0] = 0.0;
        return;
    }
    // A cantilever's top steel runs to its free end and is anchored there by a leg; at the
    // root it stops short of the support face, as elsewhere, where the hairpin laps it.
    const Anchorage an = withLegWithin(record, anchorageOf(record, f.h, cD),
                                       legRoom(span, true, cD) - topLegInset(record.diameter));
    startRule(record, number, span, an.la);
    const double l = f.spans.length(span);
    constexpr double RootGap = 0.025;
    const double o = f.o - topLegInset(record.diameter), v = f.v - topLegInset(record.diameter);
    if (span == 1) {
        finishRule(record, 2, barcodes::TopStartStart, cD, -o,
                   {an.a, o + l - f.w2 / 2 - RootGap, 0.0});
        record.startNotCounted = an.notCounted();
    } else {
        finishRule(record, 2, barcodes::TopEndEnd, cD, v, {0.0, l - f.w1 / 2 - RootGap + v, an.a});
        record.endNotCounted = an.notCounted();
    }
}

namespace {

// pastStart, pastEnd: the arm runs to that end face whatever its reach.
void straightHairpinRule(RebarRecord& record, int32_t number, int32_t support, bool pastStart,
                         bool pastEnd) {
    const RuleFrame f = RuleFrame::ofSupport(support);
    const DesignSpans& spans = f.spans;
    const int32_t n = f.n;
    const double dTp = f.dTp;
    const double cD = barCover();
    const Anchorage an = withLegWithin(record, anchorageOf(record, f.h, cD),
                                       legRoom(f.s, true, cD, true) - topLegInset(record.diameter));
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
    const Anchorage top = withLegWithin(record, anchorageOf(record, h, cD),
                                        legRoom(fr.s, true, cD) - topLegInset(record.diameter));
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
    if (support == 1) {
        const double o = fr.o - topLegInset(record.diameter);
        finishRule(record, 10, barcodes::TopStartStart, cD, -o,
                   {top.a, o + w / 2 + f * (h - cD), g * (h - 2 * cD), toCoverLimit(h - 2 * cD),
                    bottom.la});
        record.startAnchorage = top.la;
        record.startNotCounted = top.notCounted();
        record.endAnchorage = bottom.la;
    } else if (support == n + 1) {
        const double v = fr.v - topLegInset(record.diameter);
        finishRule(record, 11, barcodes::TopEndEnd, cD, v,
                   {bottom.la, toCoverLimit(h - 2 * cD), g * (h - 2 * cD), f * (h - cD) + w / 2 + v,
                    top.a});
        record.startAnchorage = bottom.la;
        record.endAnchorage = top.la;
        record.endNotCounted = top.notCounted();
    } else {
        const double t = std::max(0.0, dTp);
        const double p = dBp + h - t - cD;
        finishRule(record, 4, barcodes::TopStartMiddle, t + cD, (f * (h - t - cD) - f * p) / 2,
                   {bottom.la, g * (p - cD), toCoverLimit(p - cD), f * p + w + f * (h - t - cD),
                    toCoverLimit(h - t - 2 * cD), g * (h - t - 2 * cD), bottom.la});
        record.startAnchorage = bottom.la;
        record.endAnchorage = bottom.la;
    }
}

} // namespace

void ArmRuleBentHairpin(RebarRecord& record, int32_t number, int32_t support, int32_t kind) {
    bentHairpinRule(record, number, support, kind);
    // Over a short end span or a cantilever's root the run along the bottom ends inside the
    // end face; where even the bend would leave the beam, the straight form runs to the end
    // face with the ends' leg.
    RebarRecord bent = record;
    if (!cutBottomRuns(record)) {
        const auto [before, after] = pastTheEndFaces(bent);
        straightHairpinRule(record, number, support, before > 0.0, after > 0.0);
    }
}

void ArmRuleWebPassing(RebarRecord& record, int32_t number, int32_t span, double y) {
    const RuleFrame f = RuleFrame::ofSpan(span);
    const int32_t n = f.n;
    const Anchorage an = anchorageOf(record, f.h, 0.0);
    startRule(record, number, span, an.la);
    const double l = f.spans.length(span);
    const double o = f.o - webEndInset(record.diameter), v = f.v - webEndInset(record.diameter);
    // Into a shallower neighbour only at a height its section holds; else the bar stops past
    // the support's axis inside its own span's concrete, inside the legs standing there.
    const auto into = [&](int32_t neighbour) {
        return y <= sectionHeight(neighbour) - CageCover()
                   ? an.la / 2
                   : -(CageCover() + webEndInset(record.diameter));
    };
    const double back = span > 1 ? into(span - 1) : 0.0;
    const double ahead = span < n ? into(span + 1) : 0.0;
    if (n == 1) {
        finishRule(record, 1, barcodes::TopStartStart, y, -o, {toCoverLimit(l + o + v)});
    } else if (span == 1) {
        finishRule(record, 1, barcodes::TopStartStart, y, -o, {l + o + ahead});
    } else if (span == n) {
        finishRule(record, 1, barcodes::TopEndEnd, y, v, {l + back + v});
    } else if (back != ahead) {
        finishRule(record, 1, barcodes::TopStartStart, y, -back, {l + back + ahead});
    } else {
        finishRule(record, 1, barcodes::TopMiddleMiddle, y, 0.0, {l + an.la});
    }
}

void ArmRuleWebInterrupted(RebarRecord& record, int32_t number, int32_t span, double y) {
    interruptedRule(record, number, span, barcodes::TopMiddleMiddle, y, sectionHeight(span), 0.0);
}

void ArmRuleWebStitch(RebarRecord& record, int32_t number, int32_t support, double y) {
    const RuleFrame f = RuleFrame::ofSupport(support);
    const Anchorage an = anchorageOf(record, f.h, 0.0);
    startRule(record, number, f.s, an.la);
    const double w = f.w1;
    if (support == 1) {
        const double o = f.o - webEndInset(record.diameter);
        finishRule(record, 1, barcodes::TopStartStart, y, -o, {o + (w + an.la) / 2});
    } else if (support == f.n + 1) {
        const double v = f.v - webEndInset(record.diameter);
        finishRule(record, 1, barcodes::TopEndEnd, y, v, {(w + an.la) / 2 + v});
    } else {
        finishRule(record, 1, barcodes::TopStartMiddle, y, 0.0, {w + an.la});
    }
}

void ArmRuleBottomPassing(RebarRecord& record, int32_t number, int32_t span, double cover) {
    const RuleFrame f = RuleFrame::ofSpan(span);
    const Anchorage an =
        withLegWithin(record, anchorageOf(record, f.h, f.h - cover), legRoom(span, false, cover));
    startRule(record, number, span, an.la);
    const double l = f.spans.length(span);
    const double e = std::max(0.5 * an.la, 0.3);
    // Where the neighbour's bottom lies higher the bar ends at the support axis, the cover
    // short of it, with its leg as at a beam end; where it would pass the beam's end face
    // through a short end span, at that face with the leg of the beam's ends.
    const bool pastStart = span > 1 && f.dBp >= 0.0 && e > toBeamStart(f.spans, span);
    const bool pastEnd = span < f.n && f.dBn >= 0.0 && e > toBeamEnd(f.spans, span + 1);
    const double o = pastStart                 ? toBeamStart(f.spans, span)
                     : span > 1 && f.dBp < 0.0 ? -cover
                                               : f.o;
    const double v = pastEnd                     ? toBeamEnd(f.spans, span + 1)
                     : span < f.n && f.dBn < 0.0 ? -cover
                                                 : f.v;
    const bool startLeg = span == 1 || f.dBp < 0.0 || pastStart;
    const bool endLeg = span == f.n || f.dBn < 0.0 || pastEnd;
    if (!startLeg && !endLeg) {
        finishRule(record, 1, barcodes::BottomMiddleMiddle, -cover, 0.0, {l + 2 * e});
    } else if (!endLeg) {
        finishRule(record, 3, barcodes::BottomStartStart, -cover, -o, {an.a, o + l + e, 0.0});
        record.startNotCounted = an.notCounted();
    } else if (!startLeg) {
        finishRule(record, 3, barcodes::BottomEndEnd, -cover, v, {0.0, e + l + v, an.a});
        record.endNotCounted = an.notCounted();
    } else {
        finishRule(record, 3, barcodes::BottomStartStart, -cover, -o,
                   {an.a, toCoverLimit(o + l + v), an.a});
        record.startNotCounted = an.notCounted();
        record.endNotCounted = an.notCounted();
    }
}

void ArmRuleBottomInterrupted(RebarRecord& record, int32_t number, int32_t span, double cover) {
    const double h = sectionHeight(span);
    interruptedRule(record, number, span, barcodes::BottomMiddleMiddle, -cover, h, h - cover);
}

void ArmRuleBottomSupport(RebarRecord& record, int32_t number, int32_t support, double cover) {
    const DesignSpans spans;
    const int32_t n = spans.n;
    const int32_t s = spans.sectionSpan(support);
    double h = 0.0, dTp = 0.0, dBp = 0.0, dTn = 0.0, dBn = 0.0;
    AdjacentSectionDepths(s, h, dTp, dBp, dTn, dBn);
    const Anchorage an =
        withLegWithin(record, anchorageOf(record, h, h - cover), legRoom(s, false, cover));
    startRule(record, number, s, an.la);
    const double w = spans.width(support);
    if (support == 1) {
        const double o = startReach(true, w / 2);
        finishRule(record, 12, barcodes::BottomStartStart, -cover, -o,
                   {an.a, o + w / 2 + 0.1 + an.la});
        record.startNotCounted = an.notCounted();
    } else if (support == n + 1) {
        const double v = endReach(true, w / 2);
        finishRule(record, 13, barcodes::BottomEndEnd, -cover, v, {w / 2 + 0.1 + an.la + v, an.a});
        record.endNotCounted = an.notCounted();
    } else {
        // A bar over an inner support whose arm would pass the beam's end face (beside a
        // short end span) runs to it instead, anchored there by a leg up as at a beam end.
        const double vertical = dBp < 0.0 ? -cover + dBp : -cover;
        const double reach = w / 2 + 0.1 + an.la;
        const double toStart = toBeamStart(spans, support), toEnd = toBeamEnd(spans, support);
        const bool toStartFace = reach > toStart, toEndFace = reach > toEnd;
        const Anchorage leg =
            withLegWithin(record, an, legRoom(s, false, cover) + std::min(0.0, dBp));
        if (toStartFace && toEndFace) {
            finishRule(record, 3, barcodes::BottomStartStart, vertical, -toStart,
                       {leg.a, toCoverLimit(toStart + toEnd), leg.a});
            record.startNotCounted = record.endNotCounted = leg.notCounted();
        } else if (toStartFace) {
            finishRule(record, 12, barcodes::BottomStartStart, vertical, -toStart,
                       {leg.a, toStart + reach});
            record.startNotCounted = leg.notCounted();
        } else if (toEndFace) {
            finishRule(record, 13, barcodes::BottomEndEnd, vertical, toEnd - spans.length(s),
                       {reach + toEnd, leg.a});
            record.endNotCounted = leg.notCounted();
        } else {
            finishRule(record, 1, barcodes::BottomStartMiddle, vertical, 0.0, {2 * reach});
        }
    }
}

void ArmRuleJoist(RebarRecord& record, int32_t number, int32_t span, double cover, int32_t group) {
    const DesignSpans spans;
    const double h = sectionHeight(span);
    const Anchorage an = anchorageOf(record, h, h - cover);
    startRule(record, number, span, an.la);
    const double l = spans.length(span);
    const double w1 = spans.width(span), w2 = spans.width(span + 1);
    double d1 = l - (w1 + w2) / 2;
    if (group == 14) {
        d1 -= 0.05;
    } else if (group == 15) {
        d1 = std::min(d1, 0.6 * l + an.la);
    } else if (group == 16) {
        d1 += 0.4;
    }
    finishRule(record, 1, barcodes::BottomMiddleMiddle, -cover, (w1 - w2) / 4, {d1});
}

void StringCodes(char16_t* text, int32_t value, double realValue, int32_t code) {
    constexpr int32_t Capacity = 64;
    std::string_view codeText;
    switch (code) {
    case drawcode::Order:
        codeText = "ORDINA=[\xA7V]";
        break;
    case drawcode::Align:
        codeText = "ALLINEA=[\xA7V]";
        break;
    case drawcode::AlignOffset:
        codeText = "ALLINEA=[\xA7V],[\xA7V]";
        break;
    case drawcode::Merge:
        codeText = "UNISCI=[\xA7V]";
        break;
    default:
        FatalStop("StringCodes");
    }
    int32_t n = LengthUCString(text, Capacity);
    const bool separated = n > 0;
    if (separated) {
        n += 2;
    }
    const auto length = static_cast<int32_t>(codeText.size());
    if (length >= Capacity - n) {
        FatalStop("StringCodes1");
    }
    if (separated) {
        text[n - 2] = u';';
        text[n - 1] = u' ';
    }
    MultiByteToUCString(codeText.data(), text + n, length);
    text[n + length] = u'\0';
    InsertValuesToUCString(text, Capacity, &value, 1);
    if (code == drawcode::AlignOffset) {
        InsertRValuesToUCString(text, Capacity, &realValue, 1, 1, 2);
    }
}

// The stirrups hold the bars in their corners: a cover other than 0.03 m moves them inwards
// with the bars, on every side.
double stirrupInset() {
    return 2 * (CageCover() - SectionCover);
}

void StaRuleWebOuter(StirrupRecord& stirrup, int32_t span) {
    const StirrupSection s = stirrupSectionOf(span);
    checkStirrupShape(stirrup.shape);
    const double width = s.type == SectionRecord::TypeRectangle ? s.b : s.ban;
    stirrupSize(stirrup, width - 0.03 - stirrupInset(), s.h - 0.03 - stirrupInset());
}

void StaRuleWebInner(StirrupRecord& stirrup, int32_t span) {
    const StirrupSection s = stirrupSectionOf(span);
    checkStirrupShape(stirrup.shape);
    const double width = s.type == SectionRecord::TypeRectangle ? s.b : s.ban;
    stirrupSize(stirrup, 0.4 * width + 0.03, s.h - 0.03 - stirrupInset());
}

void StaRuleFlange(StirrupRecord& stirrup, int32_t span) {
    const StirrupSection s = stirrupSectionOf(span);
    checkStirrupShape(stirrup.shape);
    if (s.type == SectionRecord::TypeRectangle) {
        stirrup.dimensionCount = 0;
        return;
    }
    const bool topFlange = s.type == SectionRecord::TypeT || s.type == SectionRecord::TypeInvertedL;
    stirrup.positionCodes |=
        topFlange ? StirrupRecord::PlacementTopFlange << StirrupRecord::PlacementShift
                  : StirrupRecord::PlacementBottomFlange << StirrupRecord::PlacementShift;
    stirrupSize(stirrup, s.b - 0.03 - stirrupInset(), s.hal - 0.03 - stirrupInset());
}

} // namespace ruv
