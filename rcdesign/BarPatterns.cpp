// The layout patterns of a face: runs of equally spaced bars, denser at the faces and flange
// ends, looser in the middle, the web layers and the joist bars; the face and section each
// designed record lies in. A pattern that cannot split a small count still writes every run
// of positive length, so more positions than bars may be filled.
#include "rcdesign/BarPlacement.h"
#include "rcdesign/LayerParts.h"

#include "core/records/SectionRecord.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/DesignSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ruv {

namespace layerparts {

// The design's bar cover moves the whole cage.
double placementCover() {
    return CageCover();
}

// Writes runs one after the other; positions past the 19th are dropped.
class Positions {
public:
    explicit Positions(RebarRecord& record) : record_(record) {}

    // A k of zero or less writes nothing and uses up no position. The patterns rely on this when
    // their edge runs leave no bars for the middle.
    void run(int32_t k, double start, double step) {
        for (int32_t j = 0; j < k; ++j) {
            put(start + j * step);
        }
    }
    // A run of k bars of the given step that ends at end.
    void runEndingAt(int32_t k, double end, double step) { run(k, end - (k - 1) * step, step); }
    // The index keeps rising past the limit, so once the array is full later runs cannot overwrite
    // earlier places.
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

// The 0.01 keeps a product that falls a rounding error short of a whole number from losing a bar.
// Real fractions still round down: 0.25 of 6 gives 1.51, so 1.
int32_t part(double fraction, int32_t n) {
    return static_cast<int32_t>(std::trunc(fraction * n + 0.01));
}

// k bars have k - 1 gaps between them; a single bar gets step 0 in place of a division by zero.
double middleStep(double width, int32_t k) {
    return k <= 1 ? 0.0 : width / (k - 1);
}

// R(w): a quarter of the bars at each face, the rest over the middle 40 %.
void patternR(RebarRecord& record, double w) {
    const double cover = placementCover();
    const int32_t n = record.barCount;
    // With 2 or 3 bars the quarter is 0: the edge runs are empty and all bars spread over the
    // middle band.
    const int32_t q25 = part(0.25, n);
    // Divides by q25, not q25 - 1, so one more step from the last edge bar lands on the first
    // middle bar. For w = 0.5, cover 0.04 and 8 bars: q25 = 2 and t = 0.055, giving -0.21 and
    // -0.155, their mirror images, and four bars from -0.1 to 0.1.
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
    // At least one bar per run keeps the divisions below valid and puts a bar at the flange tips
    // and web faces even for small counts.
    const int32_t k1 = std::max(1, part(0.2, n));
    const int32_t k2 = std::max(1, part(0.15, n));
    // Each step leads on to the start of the next run. For b = 1.0, w = 0.3, cover 0.04 and 10
    // bars: k1 = 2 and t1 = 0.175 give -0.46 and -0.285, the next step being the web bar at -0.11;
    // k2 = 1 and t2 = 0.05 lead to the middle run at -0.06.
    const double t1 = (b - w) / (2 * k1);
    const double t2 = (0.3 * w - cover) / k2;
    // Places are stored run by run, not from left to right, so neighbouring array entries need not
    // be neighbouring bars.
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
    // The web stays centred on x = 0 and the whole overhang b - w lies to its left, so the flange
    // tip is at w / 2 - b. With b = 0.6, w = 0.3 and cover 0.04 the first bar is at -0.41.
    p.run(k1, cover + w / 2 - b, t1);
    p.run(k2, cover - w / 2, t2);
    p.runEndingAt(k2, w / 2 - cover, t2);
    const int32_t k3 = n - k1 - 2 * k2;
    p.run(k3, -0.2 * w, middleStep(0.4 * w, k3));
}

void placeFace(RebarRecord& record, Pattern pattern, double b, double w) {
    // A lone bar goes to the middle of the web whatever the pattern. Without this case the F and L
    // patterns would write their minimum runs and put it at a flange tip.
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

// Picks the pattern by what the section has at its top: a flange on both sides, a flange on one
// side, or the bare web. bottomPattern is the same choice for the other face, so a new section
// type needs an entry in both.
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
    // The bar counts are those WebLayerRule hands out: 2 at the web faces, 4 with two flange tips,
    // 3 with one. Any other pairing of count and type leaves the positions as they were.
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
    // The pair of group 14 sits 0.01 from the sides, independent of the cage cover.
    if (record.designGroup == 14) {
        x[0] = 0.01 - w / 2;
        x[1] = w / 2 - 0.01;
    } else {
        const double side = (w - 0.02) / 6;
        // Groups 15 and 16 lie on opposite sides of the middle, a sixth of the reduced width away:
        // for w = 0.14 at -0.02 and 0.02. Both entries get the same place.
        x[0] = x[1] = record.designGroup == 15 ? -side : side;
    }
}

namespace {

bool inGroups(const RebarRecord& record, std::initializer_list<int32_t> groups) {
    return std::find(groups.begin(), groups.end(), record.designGroup) != groups.end();
}

} // namespace

// The groups whose designSpan holds a support number. The list must agree with the groups
// BarLayout.cpp lays per support, or sections are looked up for the wrong span.
bool supportGroup(int32_t group) {
    return group == 3 || group == 4 || group == 5 || group == 6 || group == 9 || group == 12 ||
           group == 13;
}

// The span whose section holds a designed record.
int32_t sectionSpanOf(const RebarRecord& record, int32_t spans) {
    const int32_t at = record.designSpan;
    // Support n + 1 falls back to span n: with 3 spans, support 4 uses span 3. The inner max keeps
    // the upper bound from dropping below 1, since std::clamp is undefined for crossed bounds.
    return std::clamp(supportGroup(record.designGroup) ? std::min(at, spans) : at, 1,
                      std::max(spans, 1));
}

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
    // patternOf returns None for web layers, so their extent is chosen from the bar count instead:
    // 4 reach both flange tips, 3 one tip, others the web faces.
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
    // Where the cover takes more than half the width the limits cross; both collapse to the
    // midpoint so that the caller gets an ordered range. With w = 0.06 and cover 0.04, 0.01 and
    // -0.01 become 0.
    if (hi < lo) {
        lo = hi = (lo + hi) / 2;
    }
}

// Where the face's pattern would put n bars of the record.
std::vector<double> patternTargets(const RebarRecord& record, int32_t n, const FaceSection& s) {
    // The pattern is tried on a scratch record, so the real one keeps its places and count.
    RebarRecord scratch{};
    scratch.designGroup = record.designGroup;
    scratch.barCount = n;
    if (LayerFace(record) == face::Web) {
        placeWebLayer(scratch, s.type, s.b, s.w);
    } else {
        placeFace(scratch, patternOf(record, s.type), s.b, s.w);
    }
    // Takes the first n places, at most 19, which cuts off the surplus that the F and L patterns
    // write for small counts.
    return {scratch.transversePositions, scratch.transversePositions + std::clamp(n, 0, 19)};
}

} // namespace layerparts

using namespace layerparts;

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
                // Matches span numbers directly, which is why the support groups 3 to 6, 9, 12 and
                // 13 are absent from the passes below: their designSpan counts supports, and their
                // positions are left untouched here.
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

// The joist groups 14 to 16 belong to no face and return None, as does a record with a group
// outside the design range.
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

} // namespace ruv
