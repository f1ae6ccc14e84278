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
#include "rcdesign/RuleParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace ruv {

using namespace ruleparts;

namespace {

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

namespace {
DetailingAsks asked;
} // namespace

DetailingAsked::DetailingAsked(DetailingAsks asks) {
    asked = asks;
}
DetailingAsked::~DetailingAsked() {
    asked = DetailingAsks{};
}

namespace {

void topPassingRule(RebarRecord& record, int32_t number, int32_t span) {
    const RuleFrame f = RuleFrame::ofSpan(span);
    const double cD = barCover();
    const Anchorage an = withLegWithin(record, anchorageOf(record, f.h, cD),
                                       legRoom(span, true, cD) - topLegShortening(record.diameter));
    startRule(record, number, span, an.la);
    const double l = f.spans.length(span);
    const double lp = f.spans.length(span - 1), ln = f.spans.length(span + 1);
    const double es = std::max(lp, l) / 6 + an.la;
    const double ee = std::max(l, ln) / 6 + an.la;
    // Where the neighbour's top lies lower the bar cannot pass on: it ends at the support
    // axis, the cover short of it, with its leg as at a beam end. A bar that would pass the
    // beam's end face through a short end span ends there, with the leg of the beam's ends.
    const bool joined = asked.barsJoined;
    const bool pastStart =
        span > 1 && (joined || (f.dTp <= 0.0 && es > toBeamStart(f.spans, span)));
    const bool pastEnd =
        span < f.n && (joined || (f.dTn <= 0.0 && ee > toBeamEnd(f.spans, span + 1)));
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

// The extent along the beam of a record as its rule laid it.
std::pair<double, double> extentOf(RebarRecord record) {
    ArmYZtr(record);
    const int32_t points = std::clamp(record.vertexCount, 0, RebarRecord::MaxPlacedPoints);
    const auto [lo, hi] = std::minmax_element(record.placedZ, record.placedZ + points);
    return points > 0 ? std::make_pair(*lo, *hi) : std::make_pair(0.0, 0.0);
}

// Whether the record a passing rule laid for span lies wholly within the one the same rule
// lays for another span (a bar that passes through a short end span to the end face): it
// would do that record's work. Of two alike, the later one.
template <class Rule> bool withinANeighbour(const RebarRecord& own, int32_t span, Rule rule) {
    // Lengths are rounded to the centimetre: two bars to one end face may end a rounding apart.
    constexpr double Tolerance = 0.01;
    const auto [lo, hi] = extentOf(own);
    for (int32_t j = 1; j <= DesignSpans{}.n; ++j) {
        if (j == span) {
            continue;
        }
        RebarRecord other = own;
        rule(other, j);
        const auto [from, to] = extentOf(other);
        const bool holds = from <= lo + Tolerance && hi <= to + Tolerance;
        const bool alike = std::fabs(from - lo) <= Tolerance && std::fabs(to - hi) <= Tolerance;
        if (holds && (!alike || j < span)) {
            return true;
        }
    }
    return false;
}

} // namespace

// A span whose passing bars would lie within those of a neighbour gets a record of no length,
// which the layout drops.
void ArmRuleTopPassing(RebarRecord& record, int32_t number, int32_t span) {
    topPassingRule(record, number, span);
    if (withinANeighbour(record, span,
                         [&](RebarRecord& r, int32_t j) { topPassingRule(r, number, j); })) {
        finishRule(record, 1, barcodes::TopMiddleMiddle, barCover(), 0.0, {0.0});
    }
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
                                       legRoom(span, true, cD) - topLegShortening(record.diameter));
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

namespace {

void bottomPassingRule(RebarRecord& record, int32_t number, int32_t span, double cover) {
    const RuleFrame f = RuleFrame::ofSpan(span);
    const Anchorage an =
        withLegWithin(record, anchorageOf(record, f.h, f.h - cover), legRoom(span, false, cover));
    // A leg up at a change of depth stops short of the top bars that pass over the support,
    // and where asked a pitch below the runs of the shallower span's bars that pass it.
    const auto step = [&](double dB) {
        const double room = legRoom(span, false, cover) - bottomLegShortening(record.diameter);
        return withLegWithin(record, anchorageOf(record, f.h, f.h - cover),
                             asked.legsBelowRuns
                                 ? std::min(room, -dB - BarPitch(record.diameter, record.diameter))
                                 : room);
    };
    startRule(record, number, span, an.la);
    const double l = f.spans.length(span);
    const double e = std::max(0.5 * an.la, 0.3);
    // Where the neighbour's bottom lies higher the bar ends at the support axis, the cover
    // short of it, with its leg as at a beam end; where it would pass the beam's end face
    // through a short end span, at that face with the leg of the beam's ends.
    const bool joined = asked.barsJoined;
    const bool pastStart = span > 1 && (joined || (f.dBp >= 0.0 && e > toBeamStart(f.spans, span)));
    const bool pastEnd =
        span < f.n && (joined || (f.dBn >= 0.0 && e > toBeamEnd(f.spans, span + 1)));
    const double o = pastStart                 ? toBeamStart(f.spans, span)
                     : span > 1 && f.dBp < 0.0 ? -cover
                                               : f.o;
    const double v = pastEnd                     ? toBeamEnd(f.spans, span + 1)
                     : span < f.n && f.dBn < 0.0 ? -cover
                                                 : f.v;
    const bool startLeg = span == 1 || f.dBp < 0.0 || pastStart;
    const bool endLeg = span == f.n || f.dBn < 0.0 || pastEnd;
    const Anchorage first = span > 1 && !pastStart ? step(f.dBp) : an;
    const Anchorage last = span < f.n && !pastEnd ? step(f.dBn) : an;
    if (!startLeg && !endLeg) {
        finishRule(record, 1, barcodes::BottomMiddleMiddle, -cover, 0.0, {l + 2 * e});
    } else if (!endLeg) {
        finishRule(record, 3, barcodes::BottomStartStart, -cover, -o, {first.a, o + l + e, 0.0});
        record.startNotCounted = first.notCounted();
    } else if (!startLeg) {
        finishRule(record, 3, barcodes::BottomEndEnd, -cover, v, {0.0, e + l + v, last.a});
        record.endNotCounted = last.notCounted();
    } else {
        finishRule(record, 3, barcodes::BottomStartStart, -cover, -o,
                   {first.a, toCoverLimit(o + l + v), last.a});
        record.startNotCounted = first.notCounted();
        record.endNotCounted = last.notCounted();
    }
}

} // namespace

void ArmRuleBottomPassing(RebarRecord& record, int32_t number, int32_t span, double cover) {
    bottomPassingRule(record, number, span, cover);
    if (withinANeighbour(record, span, [&](RebarRecord& r, int32_t j) {
            bottomPassingRule(r, number, j, cover);
        })) {
        finishRule(record, 1, barcodes::BottomMiddleMiddle, -cover, 0.0, {0.0});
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
    // An end support's bar whose arm would pass the beam's far end face (a lintel shorter
    // than the arm) runs from face to face with a leg up at each.
    const bool end = support == 1 || support == n + 1;
    const double across = toBeamStart(spans, support) + toBeamEnd(spans, support);
    if (end &&
        w / 2 + 0.1 + an.la > (support == 1 ? toBeamEnd(spans, 1) : toBeamStart(spans, support))) {
        const Anchorage both =
            withLegWithin(record, an, std::min(legRoom(1, false, cover), legRoom(n, false, cover)));
        finishRule(record, 3, barcodes::BottomStartStart, -cover, -toBeamStart(spans, s),
                   {both.a, toCoverLimit(across), both.a});
        record.startNotCounted = record.endNotCounted = both.notCounted();
    } else if (support == 1) {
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
