// The bars a station needs in one layer of a face, by the section analysis of the method on
// the station's outline, and the bars one layer of that face holds; the minimum steel of a
// section's two faces.
#include "rcdesign/StationNeed.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "model/BarsAtStation.h"
#include "model/Materials.h"
#include "model/SectionGeometry.h"
#include "rcdesign/BarCounts.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/SectionSLU.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

// SezForStation works on the record GetSezRuv has just filled, so the span's section must be read
// before it is fitted to the station.
SectionRecord sectionOf(int32_t span, int32_t station) {
    SectionRecord s{};
    GetSezRuv(s, span);
    SezForStation(s, span, station);
    return s;
}

// Whether the face of the section is that of its flange.
bool flangeFace(int32_t type, bool top) {
    // A rectangle has one width, so both faces count as the flange and the callers take b for
    // either.
    if (type == SectionRecord::TypeRectangle) {
        return true;
    }
    // Every type other than these two is taken to have its flange at the bottom. For a T the top
    // face gives true and the bottom face false, which leaves the bottom with the web's width.
    const bool flangeOnTop = type == SectionRecord::TypeT || type == SectionRecord::TypeInvertedL;
    return flangeOnTop == top;
}

// Whether n bars at the face, two at the other, resist the station's moment on that side.
class Trial {
public:
    // Everything that does not depend on the number of bars is prepared here once, so that resists
    // can be called for n = 1, 2, 3 and so on with only the steel area of the face changing.
    Trial(const StationCheck& check, const SectionRecord& section, bool top, double diameter)
        : check_(check), top_(top), area_(std::numbers::pi * diameter * diameter / 4) {
        GetSezRuvDMtoXY(section, vertexCount_, polygon_);
        double yMin = 0.0, yMax = 0.0;
        GetSezYRange(section, yMin, yMax);
        const double cover = CageCover();
        // The top face lies at yMin and the bottom at yMax, so the cover is added going inwards
        // from the top and subtracted going inwards from the bottom.
        faceY_ = top ? yMin + cover : yMax - cover;
        otherY_ = top ? yMax - cover : yMin + cover;
        method_ = Document().block.CalcMethod;
        if (method_ == 2) {
            GetMatClsSLU(concrete_);
            GetMatArmSLU(steel_);
            // Heights from the centroid of the outline, as the bending check takes them.
            double a = 0.0, fx = 0.0, fy = 0.0, xx = 0.0, xy = 0.0, yy = 0.0;
            PolygonProps(a, fx, fy, xx, xy, yy, polygon_, vertexCount_);
            const double yG = a > 0.0 ? fy / a : 0.0;
            for (int32_t i = 0; i < vertexCount_; ++i) {
                polygon_[static_cast<std::size_t>(i)].y -= yG;
            }
            // The bar heights must move with the outline; shifting only one of them would change
            // the distance between the steel and the concrete edge.
            faceY_ -= yG;
            otherY_ -= yG;
        } else if (method_ == 1) {
            GetMatTA(concreteTA_, MaterialRecord::ConcretePacket);
            GetMatTA(steelTA_, MaterialRecord::SteelPacket);
        }
    }

    bool resists(int32_t n) {
        // Each layer is lumped into one area at x = 0. With a diameter of 0.02 one bar has
        // 3.14e-4, so n = 3 gives 9.42e-4 at the face against 6.28e-4 at the other.
        const std::vector<BarLayer> bars = {{0.0, faceY_, n * area_}, {0.0, otherY_, 2 * area_}};
        const auto count = static_cast<int32_t>(bars.size());
        if (method_ == 2) {
            double hogging = 0.0, sagging = 0.0;
            int32_t codeHogging = 0, codeSagging = 0, failed = 0;
            SectionSLU(polygon_, bars, concrete_, steel_, vertexCount_, count, hogging, sagging,
                       codeHogging, codeSagging, failed);
            // An analysis that fails or gives no finite moment counts as not resisting, so the
            // caller goes on to the next number of bars.
            if (failed != 0 || !std::isfinite(hogging) || !std::isfinite(sagging)) {
                return false;
            }
            // Hogging moments are negative, so both sides change sign before they are compared: a
            // resistance of -120 against momentMin = -100 becomes 120 >= 100 and passes.
            return top_ ? -hogging >= -check_.momentMin : sagging >= check_.momentMax;
        }
        // Without a known method there is nothing to compare, so the first trial passes and only
        // the minimum count decides.
        if (method_ != 1) {
            return true;
        }
        const double ec = concreteTA_[allowable::ElasticModulus];
        const double ratio = steelTA_[allowable::Homogenisation];
        StrainPlane plane{};
        int32_t code = 0;
        // The section is loaded with a unit moment and no axial force, negative when the top is in
        // tension. The stresses found are therefore stresses per unit moment and can be scaled.
        StressTA({0.0, 0.0, top_ ? -1.0 : 1.0}, ec, plane, ratio * ec, polygon_, bars, vertexCount_,
                 count, code);
        // Strain varies linearly over the height, so the extreme concrete stress is at a vertex of
        // the outline; the steel is read at its two layers.
        double smin = 1e100, smax = -1e100;
        for (int32_t i = 0; i < vertexCount_; ++i) {
            smin = std::min(smin,
                            ec * (plane[0] + plane[2] * polygon_[static_cast<std::size_t>(i)].y));
        }
        for (const BarLayer& bar : bars) {
            smax = std::max(smax, ratio * ec * (plane[0] + plane[2] * bar.y));
        }
        // Each quotient is the moment at which one material reaches its limit, and the smaller one
        // governs: a steel limit of 200 with 0.5 per unit moment gives d = 400. A side without
        // compression or without tension gives 0, which covers only a zero demand.
        const double c = smin < 0.0 ? concreteTA_[allowable::CompressiveStress] / smin : 0.0;
        const double d = smax > 0.0 ? steelTA_[allowable::TensileStress] / smax : 0.0;
        // A moment of the opposite sign asks nothing of this face, so the demand is cut off at
        // zero.
        const double moment =
            top_ ? std::max(0.0, -check_.momentMin) : std::max(0.0, check_.momentMax);
        return code == stress::Converged && std::isfinite(std::min(c, d)) &&
               std::min(c, d) >= moment;
    }

private:
    // Held by reference, so the check record must outlive the trial.
    const StationCheck& check_;
    bool top_;
    double area_;
    std::array<PolygonVertex, PolygonCapacity> polygon_{};
    int32_t vertexCount_ = 0;
    double faceY_ = 0.0, otherY_ = 0.0;
    int32_t method_ = 0;
    ConcreteSLU concrete_{};
    SteelSLU steel_{};
    MatTA concreteTA_{};
    MatTA steelTA_{};
};

// A whole count from a real that may be no number (a record without a diameter gives one): 0
// then, and never beyond what an int holds.
int32_t countOf(double bars) {
    return std::isfinite(bars) ? static_cast<int32_t>(std::clamp(bars, -1e6, 1e6)) : 0;
}

// The bars of the diameter that the minimum steel of the face asks for, where the options ask.
int32_t minimumBars(const SectionRecord& s, bool top, double diameter) {
    double minTop = 0.0, minBottom = 0.0;
    MinimumSteel(s, minTop, minBottom);
    const double area = std::numbers::pi * diameter * diameter / 4;
    // The 1e-9 keeps an exact multiple, computed a hair too large, from costing one more bar. An
    // area of 9.0e-4 with bars of 3.14e-4 gives 2.86 and so 3 bars; a zero diameter gives no
    // finite quotient and so 0.
    return countOf(std::ceil((top ? minTop : minBottom) / area - 1e-9));
}

} // namespace

int32_t OneLayerHolds(int32_t span, int32_t station, int32_t face, double diameter) {
    const SectionRecord s = sectionOf(span, station);
    double b = 0.0, h = 0.0, web = 0.0, hal = 0.0;
    GetSezDims(s, b, h, web, hal);
    const double width = flangeFace(s.SectionType, face == face::Top) ? b : web;
    // Counts the spaces between bar centres, not the bars. A width of 0.30 with a cover of 0.05
    // and a pitch of 0.05 leaves 0.20, which is 4 spaces and 5 bars.
    const double across = (width - 2 * CageCover()) / BarPitch(diameter, diameter);
    // The 1e-9 saves a space that rounding left just below a whole number. A face narrower than
    // two covers gives a negative quotient, and the outer max turns the result into 0 at the
    // least.
    return std::max(countOf(std::floor(across + 1e-9)) + 1, 0);
}

int32_t BarsStationNeeds(const StationCheck& check, int32_t span, int32_t station, int32_t face,
                         double diameter) {
    const SectionRecord s = sectionOf(span, station);
    const bool top = face == face::Top;
    const int32_t fewest = std::max(2, minimumBars(s, top, diameter));
    Trial trial(check, s, top, diameter);
    // Tries rising counts, so the first that resists is the smallest. The minimum is applied only
    // to the result: if one bar resists and the minimum steel asks for 3, the answer is 3.
    for (int32_t n = 1; n <= RebarRecord::MaxBars; ++n) {
        if (trial.resists(n)) {
            return std::max(n, fewest);
        }
    }
    return RebarRecord::MaxBars + 1;
}

// For each face a first pass picks, per station, the covering record with the largest diameter,
// and a second walks the stations in order until one needs more than a layer holds. The result has
// at most one entry per face, the top one first.
std::vector<LayerTrim>
LayerShortfalls(StationChecks checks, const LayerMap& layers, const RebarRecord* rows,
                const std::function<bool(int32_t face, const StationCheck&)>& fails) {
    std::vector<LayerTrim> out;
    const auto stations = static_cast<int32_t>(checks.size());
    if (rows == nullptr) {
        return out;
    }
    for (int32_t f : {face::Top, face::Bottom}) {
        std::vector<int32_t> widest(static_cast<std::size_t>(stations), 0); // 1-based records
        for (int32_t r = 0; r < layers.count; ++r) {
            if (LayerFace(rows[r]) != f) {
                continue;
            }
            for (int32_t s : layers.covered[static_cast<std::size_t>(r)]) {
                // The layer map may name stations beyond the check records given; those are left
                // out.
                if (s >= stations) {
                    continue;
                }
                int32_t& w = widest[static_cast<std::size_t>(s)];
                // The strict comparison keeps the earlier record when diameters are equal.
                if (w == 0 || rows[r].diameter > rows[w - 1].diameter) {
                    w = r + 1;
                }
            }
        }
        for (int32_t s = 0; s < stations; ++s) {
            const int32_t r = widest[static_cast<std::size_t>(s)];
            const StationCheck& c = checks[static_cast<std::size_t>(s)];
            // Stations without a bar on this face and records without a positive diameter are
            // passed over before fails is asked.
            if (r == 0 || !(rows[r - 1].diameter > 0.0) || !fails(f, c)) {
                continue;
            }
            // Turns the flat 0-based index into 1-based span and station: with 81 stations per
            // span, index 100 is station 20 of span 2.
            const int32_t span = s / StationCheck::PerMember + 1;
            const int32_t station = s % StationCheck::PerMember + 1;
            const double d = rows[r - 1].diameter;
            const int32_t needed = BarsStationNeeds(c, span, station, f, d);
            const int32_t holds = OneLayerHolds(span, station, f, d);
            // A failing station whose bars would fit in one layer is no shortfall, so the walk
            // goes on to later stations.
            if (needed > holds) {
                out.push_back({r, span, station, f, needed, holds});
                break;
            }
        }
    }
    return out;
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
        // The constant is the single-precision 0.26 widened to double, which differs from the
        // double 0.26 in the later digits; writing 0.26 instead would shift the results slightly.
        const double factor = static_cast<double>(0.26f);
        // Only the ratio of fctm to fyk counts, so both must be in the same unit. With 2.6 and 450
        // rho is 0.0015; with 2.2 and 450 it would be 0.00127, so 0.0013 holds.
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
    // Both stay zero outside method 2, which is harmless because ArmMin divides by fyk only under
    // that method.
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

} // namespace ruv
