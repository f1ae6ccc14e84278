// What the detailing rules of the bars all read: the spans' reaches to the beam's ends and
// faces, the cover, the frame of a rule, the anchorage of a record with its leg, and the first
// and last steps every rule takes (DetailingRules.cpp, HairpinRules.cpp).
#pragma once

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarGeometry.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/DesignSpans.h"
#include "rcdesign/DetailingRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace ruv::ruleparts {

constexpr double FaceGap = 0.03; // beam ends and far support faces stop 3 cm short

inline double sectionHeight(int32_t span) {
    SectionRecord section{};
    GetSezRuv(section, span);
    double b = 0.0, h = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    return h;
}

// o: from the first support's axis back to 3 cm inside the beam start (or short of the far
// face of an inner support); v likewise at the end.
// At the beam's end faces the gap is the cover, which moves the whole cage.
inline double startReach(bool first, double halfWidth) {
    return first ? Document().block.BeamEndLeft - CageCover() + halfWidth : halfWidth - FaceGap;
}
inline double endReach(bool last, double halfWidth) {
    return last ? Document().block.BeamEndRight - CageCover() + halfWidth : halfWidth - FaceGap;
}

// One cover for every bar, the cage's (a document's cover of 0 takes the standard one).
inline double barCover() {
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
inline double toBeamStart(const DesignSpans& spans, int32_t j) {
    double reach = startReach(true, spans.width(1) / 2);
    for (int32_t k = 1; k < j; ++k) {
        reach += spans.length(k);
    }
    return reach;
}
inline double toBeamEnd(const DesignSpans& spans, int32_t j) {
    double reach = endReach(true, spans.width(spans.n + 1) / 2);
    for (int32_t k = j; k <= spans.n; ++k) {
        reach += spans.length(k);
    }
    return reach;
}

// At the beam's end faces the bottom bars' legs go up at the cover. The top bars' legs come
// down a bar pitch further in, so that they keep the clear gap to the bottom legs whatever
// their places across (a diameter in would only suit legs in one plane), and stop one
// diameter short of the bottom bars' runs; the web bars end one diameter inside the top
// legs, as they cannot pass them.
inline double topLegInset(double diameter) {
    RebarDesignParams params{};
    GetPAM(params);
    // And a centimetre: a bottom bar's run, rounded down to it, may end that much further in.
    return BarPitch(params.bottomDiameter, diameter) + 0.01;
}
inline double topLegShortening(double diameter) {
    RebarDesignParams params{};
    GetPAM(params);
    return (params.bottomDiameter + diameter) / 2;
}
// A bottom bar's leg up at a change of depth stops one diameter short of the top bars (or
// hairpins) that pass over the support.
// (The options are a packed record: their values are copied before std::max binds them.)
inline double topBarsDiameter() {
    RebarDesignParams params{};
    GetPAM(params);
    const double top = params.topDiameter, hairpin = params.hairpinDiameter;
    return std::max(top, hairpin);
}
inline double bottomLegShortening(double diameter) {
    return (topBarsDiameter() + diameter) / 2;
}
inline double webEndInset(double diameter) {
    RebarDesignParams params{};
    GetPAM(params);
    const double top = topBarsDiameter(), bottom = params.bottomDiameter;
    return std::max(topLegInset(top) + (top + diameter) / 2,
                    (std::max(bottom, top) + diameter) / 2);
}

inline double roundCentimetres(double x) {
    return x >= 0.0 ? std::trunc(100.0 * x + 0.5) / 100.0 : std::trunc(100.0 * x - 0.5) / 100.0;
}

struct Anchorage {
    double la = 0.0;
    double a = 0.0;
    double r = 0.0;
    // Never below 0: with a leg cut to its room, a - r la is 0 give or take a rounding.
    double notCounted() const { return std::max(0.0, a - r * la); }
};

inline Anchorage anchorageOf(const RebarRecord& record, double h, double y) {
    Anchorage out;
    ArmAnchorage(record.diameter, h, y, out.la, out.a, out.r);
    return out;
}

// Room for the end leg of a top or bottom bar of a span's section whose own cover is given:
// across the section to the cover of the opposite face, or, where the face is a flange whose
// bars stand beside the web, to the cover of the flange's other face. A hairpin over an end
// support keeps the whole leg down its web, where the placement then keeps its bars: it is
// the steel of a clamped end, and a flange's leg would leave it hardly anchored there.
inline double legRoom(int32_t span, bool top, double cover, bool overTheWeb = false) {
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
inline Anchorage withLegWithin(const RebarRecord& record, Anchorage an, double room) {
    room = std::floor(100.0 * room + 1e-9) / 100.0;
    if (an.a > room && an.la > 0.0) {
        an.a = std::max(room, 0.0);
        an.r = std::min(1.0, std::min(20 * record.diameter, an.a) / an.la);
    }
    return an;
}

// What every rule shares: label, reference spans, anchorage at both ends.
inline void startRule(RebarRecord& record, int32_t number, int32_t referenceSpan, double la) {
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

inline Dimension toCoverLimit(double length) {
    return {length, true};
}

inline void finishRule(RebarRecord& record, int32_t shape, int32_t codes, double vertical,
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
inline void interruptedRule(RebarRecord& record, int32_t number, int32_t span, int32_t codes,
                            double vertical, double h, double depth) {
    const DesignSpans spans;
    const Anchorage anchorage = anchorageOf(record, h, depth);
    startRule(record, number, span, anchorage.la);
    const double w1 = spans.width(span), w2 = spans.width(span + 1);
    finishRule(record, 1, codes, vertical, (w1 - w2) / 4,
               {spans.length(span) - 0.05 - (w1 + w2) / 2});
}

// The arm of a straight hairpin over inner support j into either span.
inline double hairpinReach(const DesignSpans& spans, int32_t j, double la) {
    return std::max(spans.length(j - 1), spans.length(j)) / 5 + la;
}

// From the root of a cantilever to its free end less the cover; 0 where span i is none.
inline double cantileverReach(const DesignSpans& spans, int32_t i) {
    if (i == 1 && spans.freeEnd(1)) {
        return spans.length(1) + startReach(true, spans.width(1) / 2);
    }
    if (i == spans.n && spans.freeEnd(spans.n + 1)) {
        return spans.length(spans.n) + endReach(true, spans.width(spans.n + 1) / 2);
    }
    return 0.0;
}

} // namespace ruv::ruleparts
