// Limit-state bending of a section: the stress laws, the integration over the compressed
// concrete and the bars, and the search of the zero-force plane along the fence of the strain
// domain (StrainDomain.cpp) from each extreme curvature towards zero curvature. A value that
// turns non-finite anywhere fails the analysis with its message: it never yields a resisting
// moment.
#include "rcdesign/SectionSLU.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "rcdesign/SectionParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace ruv {

namespace {

using sectionparts::countWithin;
using sectionparts::failWith;

constexpr int32_t SimpsonIntervals = 8;
constexpr double SimpsonWeights[SimpsonIntervals + 1] = {1, 4, 2, 4, 2, 4, 2, 4, 1};

// Tolerance of the zero-force search, relative to the spread of N over the bracket; the
// first steps never stop on it, so the bracket is narrowed before it is trusted.
constexpr double ForceTolerance = 1e-5;
constexpr int32_t BisectionSteps = 100;
constexpr int32_t FirstToleranceStep = 11;

bool finiteState(const SectionState& s) {
    return std::isfinite(s.e0) && std::isfinite(s.k) && std::isfinite(s.axial) &&
           std::isfinite(s.moment);
}

// Adds the concrete law's stress and tangent over the Simpson points of one edge.
void integrateEdge(SectionState& state, const PolygonVertex& p, const PolygonVertex& q, double e0,
                   double k, const ConcreteSLU& concrete) {
    const double dy = (q.y - p.y) / SimpsonIntervals;
    const double dx = (q.x - p.x) / SimpsonIntervals;
    if (dy == 0.0) {
        return;
    }
    for (int32_t j = 0; j <= SimpsonIntervals; ++j) {
        const double x = p.x + j * dx;
        const double y = p.y + j * dy;
        double stress = 0.0;
        double tangent = 0.0;
        ConcreteStressSLU(concrete, e0 + k * y, stress, tangent);
        const double w = SimpsonWeights[j] * (dy / 3.0) * x;
        state.axial += stress * w;
        state.moment += stress * w * y;
        state.ea += tangent * w;
        state.es += tangent * w * y;
        state.esAgain += tangent * w * y;
        state.ei += tangent * w * y * y;
    }
}

// The values of the section and of the material arrays that the analysis reads.
bool finiteInput(std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
                 const ConcreteSLU& concrete, const SteelSLU& steel, int32_t vertexCount,
                 int32_t barCount) {
    for (int32_t i = 0; i < vertexCount; ++i) {
        const PolygonVertex& v = polygon[static_cast<std::size_t>(i)];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            return false;
        }
    }
    for (int32_t i = 0; i < barCount; ++i) {
        const BarLayer& bar = bars[static_cast<std::size_t>(i)];
        if (!std::isfinite(bar.x) || !std::isfinite(bar.y) || !std::isfinite(bar.area)) {
            return false;
        }
    }
    for (int32_t index : {concrete::Exponent, concrete::Fcd, concrete::EpsPeak,
                          concrete::EpsUltimate, concrete::MaxTensileStrain}) {
        if (!std::isfinite(concrete[static_cast<std::size_t>(index)])) {
            return false;
        }
    }
    for (int32_t index : {steel::Es, steel::EpsUk, steel::FtkDesign, steel::Fyd, steel::EpsLimit}) {
        if (!std::isfinite(steel[static_cast<std::size_t>(index)])) {
            return false;
        }
    }
    return true;
}

// The two bound lists of one analysis, held in allocator blocks for its duration; freed
// also when a fatal stop unwinds through the analysis.
class DomainLists {
public:
    explicit DomainLists(int32_t capacity) {
        const auto bytes =
            static_cast<int32_t>(capacity * static_cast<int32_t>(sizeof(StrainLimit)));
        Allocate(lowerBlock_, bytes);
        Allocate(upperBlock_, bytes);
        const auto size = static_cast<std::size_t>(capacity);
        domain.lower = {reinterpret_cast<StrainLimit*>(BlockAddress(lowerBlock_)), size};
        domain.upper = {reinterpret_cast<StrainLimit*>(BlockAddress(upperBlock_)), size};
    }
    ~DomainLists() {
        if (lowerBlock_ != 0) {
            Deallocate(lowerBlock_);
        }
        if (upperBlock_ != 0) {
            Deallocate(upperBlock_);
        }
    }
    DomainLists(const DomainLists&) = delete;
    DomainLists& operator=(const DomainLists&) = delete;

    StrainDomain domain;

private:
    int32_t lowerBlock_ = 0;
    int32_t upperBlock_ = 0;
};

} // namespace

void ConcreteStressSLU(const ConcreteSLU& concrete, double strain, double& stress,
                       double& tangent) {
    const double fcd = concrete[concrete::Fcd];
    const double peak = concrete[concrete::EpsPeak];
    const double exponent = concrete[concrete::Exponent];
    stress = 0.0;
    tangent = 0.0;
    if (strain > 0.0) {
        return; // no tension
    }
    if (strain <= peak) {
        stress = fcd; // no descending branch: the domain keeps the strain within eps_cu
        return;
    }
    const double r = strain / peak;
    switch (static_cast<ConcreteLaw>(Document().block.ConcreteLaw)) {
    case ConcreteLaw::ParabolaRectangle:
        stress = fcd * (2.0 * r - r * r);
        tangent = fcd * (2.0 - 2.0 * r) / peak;
        break;
    case ConcreteLaw::ParabolaRectangleExponent:
        stress = fcd * (1.0 - std::pow(1.0 - r, exponent));
        tangent = fcd * exponent * std::pow(1.0 - r, exponent - 1.0) / peak;
        break;
    case ConcreteLaw::TriangleRectangle:
        stress = fcd * strain / peak;
        tangent = fcd / peak;
        break;
    }
}

void SteelStressSLU(const SteelSLU& steel, double strain, double& stress, double& tangent) {
    const double es = steel[steel::Es];
    const double fyd = steel[steel::Fyd];
    const double s = std::fabs(strain);
    const double yieldStrain = fyd / es;
    double magnitude = 0.0;
    tangent = 0.0;
    const int32_t law = Document().block.SteelLaw;
    if (law == static_cast<int32_t>(SteelLaw::HorizontalTop) ||
        law == static_cast<int32_t>(SteelLaw::InclinedTop)) {
        if (s < yieldStrain) {
            magnitude = es * s;
            tangent = es;
        } else if (law == static_cast<int32_t>(SteelLaw::HorizontalTop)) {
            magnitude = fyd;
        } else {
            tangent = (steel[steel::FtkDesign] - fyd) / (steel[steel::EpsUk] - yieldStrain);
            magnitude = fyd + (s - yieldStrain) * tangent;
        }
    }
    stress = strain < 0.0 ? -magnitude : magnitude;
}

void ClipCompressed(double a, double b, double c, std::span<const PolygonVertex> polygon,
                    int32_t count, std::span<PolygonVertex> clipped, int32_t& clippedCount) {
    clippedCount = 0;
    const int32_t n = countWithin(count, polygon.size());
    const auto append = [&](double x, double y) {
        if (static_cast<std::size_t>(clippedCount) < clipped.size()) {
            clipped[static_cast<std::size_t>(clippedCount++)] = {x, y};
        }
    };
    for (int32_t i = 0; i < n; ++i) {
        const PolygonVertex& p = polygon[static_cast<std::size_t>(i)];
        const PolygonVertex& q = polygon[static_cast<std::size_t>((i + 1) % n)];
        const double fp = a * p.x + c + b * p.y;
        const double fq = a * q.x + c + b * q.y;
        if (fp <= 0.0) {
            append(p.x, p.y);
        }
        if (fp * fq < 0.0) {
            append((p.x * fq - q.x * fp) / (fq - fp), (p.y * fq - q.y * fp) / (fq - fp));
        }
    }
}

void IntegrateSLU(SectionState& state, double e0, double k, std::span<const PolygonVertex> polygon,
                  std::span<const BarLayer> bars, const ConcreteSLU& concrete,
                  const SteelSLU& steel, int32_t vertexCount, int32_t barCount) {
    state = SectionState{};
    state.e0 = e0;
    state.k = k;
    if (vertexCount > 0) {
        IntegrateConcreteSLU(state, e0, k, polygon, concrete, vertexCount);
    }
    if (barCount > 0) {
        IntegrateBarsSLU(state, e0, k, bars, steel, barCount);
    }
}

void IntegrateConcreteSLU(SectionState& state, double e0, double k,
                          std::span<const PolygonVertex> polygon, const ConcreteSLU& concrete,
                          int32_t vertexCount) {
    const int32_t n = countWithin(vertexCount, polygon.size());
    if (n <= 0) {
        return;
    }
    // The boundary integral of x f(y) dy over the compressed part equals the area integral of
    // f; with y downwards the polygon's positive orientation makes it come out with its sign.
    // Room for 2 n vertices; on the stack for the outlines of the sections, as this runs
    // thousands of times per section check.
    const auto room = static_cast<std::size_t>(2 * n);
    std::array<PolygonVertex, 2 * SectionMaxVertices> onStack{};
    std::vector<PolygonVertex> onHeap;
    if (room > onStack.size()) {
        onHeap.resize(room);
    }
    const std::span<PolygonVertex> compressed =
        onHeap.empty() ? std::span<PolygonVertex>(onStack).first(room) : std::span(onHeap);
    int32_t count = 0;
    ClipCompressed(0.0, k, e0, polygon, n, compressed, count);
    for (int32_t i = 0; i < count; ++i) {
        integrateEdge(state, compressed[static_cast<std::size_t>(i)],
                      compressed[static_cast<std::size_t>((i + 1) % count)], e0, k, concrete);
    }
}

void IntegrateBarsSLU(SectionState& state, double e0, double k, std::span<const BarLayer> bars,
                      const SteelSLU& steel, int32_t barCount) {
    const int32_t m = countWithin(barCount, bars.size());
    for (int32_t i = 0; i < m; ++i) {
        const BarLayer& bar = bars[static_cast<std::size_t>(i)];
        double stress = 0.0;
        double tangent = 0.0;
        SteelStressSLU(steel, e0 + k * bar.y, stress, tangent);
        state.axial += stress * bar.area;
        state.moment += stress * bar.area * bar.y;
        state.ea += tangent * bar.area;
        state.es += tangent * bar.area * bar.y;
        state.esAgain += tangent * bar.area * bar.y;
        state.ei += tangent * bar.area * bar.y * bar.y;
    }
}

void MomResSLU(SectionState& state, std::span<const PolygonVertex> polygon,
               std::span<const BarLayer> bars, const ConcreteSLU& concrete, const SteelSLU& steel,
               int32_t vertexCount, int32_t barCount, const StrainDomain& domain, int32_t& error) {
    error = 0;
    if (!finiteState(state)) {
        failWith(TextNoStrainStates, error);
        return;
    }
    const double extremeForce = state.axial;
    if (extremeForce == 0.0) {
        return;
    }
    // A compressive resultant at the extreme curvature is balanced on the tension side of the
    // region, a tensile one on the compression side.
    const bool compressive = extremeForce < 0.0;
    const int32_t side = compressive ? strainlimit::Upper : strainlimit::Lower;

    double e0 = 0.0;
    double y = 0.0;
    SectionState flat;
    BoundaryE0(domain, 0.0, side, e0, y);
    IntegrateSLU(flat, e0, 0.0, polygon, bars, concrete, steel, vertexCount, barCount);
    if (!finiteState(flat)) {
        failWith(TextNoStrainStates, error);
        return;
    }
    const double tolerance =
        (compressive ? flat.axial - extremeForce : extremeForce - flat.axial) * ForceTolerance;

    double kExtreme = state.k; // the end of the bracket on the side of the extreme curvature
    double kFlat = 0.0;
    for (int32_t step = 1; step <= BisectionSteps; ++step) {
        const double k = (kExtreme + kFlat) / 2.0;
        BoundaryE0(domain, k, side, e0, y);
        IntegrateSLU(state, e0, k, polygon, bars, concrete, steel, vertexCount, barCount);
        if (!finiteState(state)) {
            failWith(TextNoStrainStates, error);
            return;
        }
        const double force = state.axial;
        if (force == 0.0) {
            return;
        }
        if ((force < 0.0) == compressive) {
            kExtreme = k;
        } else {
            kFlat = k;
        }
        if (step >= FirstToleranceStep && std::fabs(force) < tolerance) {
            return;
        }
    }
    // Materials far outside any real one (a strength of 1e16 Pa) leave the search short of
    // its tolerance: the analysis of this section fails, the program goes on.
    failWith(TextNoEquilibrium, error);
}

void ResistingMomentsSLU(std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
                         const ConcreteSLU& concrete, const SteelSLU& steel, int32_t vertexCount,
                         int32_t barCount, const StrainDomain& domain, double kmin, double kmax,
                         double& momentKmin, double& momentKmax, int32_t& codeKmin,
                         int32_t& codeKmax, int32_t& error) {
    momentKmin = 0.0;
    momentKmax = 0.0;
    codeKmin = 0;
    codeKmax = 0;
    error = 0;
    // At an extreme curvature the lower and the upper boundary meet.
    const auto resisting = [&](double k, double& moment, int32_t& code) {
        double e0 = 0.0;
        double y = 0.0;
        BoundaryE0(domain, k, strainlimit::Lower, e0, y);
        SectionState state;
        IntegrateSLU(state, e0, k, polygon, bars, concrete, steel, vertexCount, barCount);
        code = state.axial < 0.0 ? GovernsTension : GovernsCompression;
        MomResSLU(state, polygon, bars, concrete, steel, vertexCount, barCount, domain, error);
        moment = state.moment;
        return error == 0;
    };
    if (!resisting(kmin, momentKmin, codeKmin) || !resisting(kmax, momentKmax, codeKmax)) {
        momentKmin = 0.0;
        momentKmax = 0.0;
        codeKmin = 0;
        codeKmax = 0;
    }
}

void SectionSLU(std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
                const ConcreteSLU& concrete, const SteelSLU& steel, int32_t vertexCount,
                int32_t barCount, double& momentKmin, double& momentKmax, int32_t& codeKmin,
                int32_t& codeKmax, int32_t& error) {
    momentKmin = 0.0;
    momentKmax = 0.0;
    codeKmin = 0;
    codeKmax = 0;
    error = 0;
    const int32_t n = countWithin(vertexCount, polygon.size());
    const int32_t m = countWithin(barCount, bars.size());
    if (!finiteInput(polygon, bars, concrete, steel, n, m)) {
        failWith(TextNoStrainStates, error);
        return;
    }
    int32_t capacity = 0;
    StrainDomainSize(n, m, capacity);
    DomainLists lists(capacity);
    StrainDomain& domain = lists.domain;
    BuildStrainDomain(domain, polygon, bars, concrete, steel, n, m);
    double kmin = 0.0;
    double kmax = 0.0;
    CurvatureRange(domain, kmin, kmax, error);
    if (error != 0) {
        return;
    }
    double e0min = 0.0;
    double e0max = 0.0;
    CheckE0Range(domain, kmin, kmax, e0min, e0max, error);
    if (error != 0) {
        return;
    }
    ResistingMomentsSLU(polygon, bars, concrete, steel, n, m, domain, kmin, kmax, momentKmin,
                        momentKmax, codeKmin, codeKmax, error);
}

} // namespace ruv
