// Fixed-end values of one load on the shear-flexible bar with both ends fixed, in closed form.
// Each value at the start node is the same expression as the one at the end node, written for
// the load seen from the end (ξ -> η, D -> E, slope and origin measured from the end), with
// the sign reversed for the axial force and the couple; so each is written once, per side.
// Also the input checks and the finiteness checks that guard them.
#include "analysis/BarLoadKernels.h"

#include "analysis/StationVectors.h"
#include "core/DialogServices.h"
#include "model/DataStops.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ruv::barkernel {
namespace {

// The loaded stretch seen from one node: x = ξa seen from the start node, ηa seen from the
// end node; other = the complement of x as the opposite side holds it; P[k] = Dk (or Ek); and
// the intensity of a linear load as origin + slope·(ξ or η).
struct Side {
    double x = 0.0;
    double other = 0.0;
    double P[6] = {};
    double origin = 0.0;
    double slope = 0.0;
};

struct Sides {
    Side end;   // as seen from the start node: ξ, D, q0, s; gives NL, WL, ML
    Side start; // as seen from the end node: η, E, q0', s'; gives N0, V0, M0
};

// The loaded stretch as the start node sees it from the end (ξ, D, q0, s).
Side EndSideOf(const BarLoad& load, double L) {
    Side s;
    const double xa = load.a / L;
    const double xb = load.b / L;
    s.x = xa;
    s.other = 1.0 - xa;
    double pa = xa * xa;
    double pb = xb * xb;
    for (int k = 2; k <= 5; ++k) {
        s.P[k] = pb - pa;
        pa *= xa;
        pb *= xb;
    }
    if (load.type == LoadType::Linear) {
        // The slope per unit ratio is taken as k·L rather than as a quotient of ratio
        // differences: a piece of a load shorter than the rounding of ξ (split off at a
        // station one unit in the last place from an edge of the load) would otherwise divide
        // by zero.
        const double perRatio = LinearSlope(load) * L;
        s.slope = perRatio;
        s.origin = load.q1 - xa * perRatio;
    }
    return s;
}

// The loaded stretch as the end node sees it (η, E, q0', s').
Side StartSideOf(const BarLoad& load, double L) {
    Side s;
    const double xa = load.a / L;
    const double xb = load.b / L;
    const double ea = 1.0 - xa;
    const double eb = 1.0 - xb;
    s.x = ea;
    s.other = xa;
    double ra = ea * ea;
    double rb = eb * eb;
    for (int k = 2; k <= 5; ++k) {
        s.P[k] = ra - rb;
        ra *= ea;
        rb *= eb;
    }
    if (load.type == LoadType::Linear) {
        const double perRatio = LinearSlope(load) * L;
        s.slope = -perRatio;
        s.origin = load.q2 - eb * s.slope;
    }
    return s;
}

Sides SidesOf(const BarLoad& load, double L) {
    return {EndSideOf(load, L), StartSideOf(load, L)};
}

double AxialEnd(const BarLoad& load, const Side& s, double L) {
    switch (load.type) {
    case LoadType::Concentrated:
        return -load.q1 * s.x;
    case LoadType::Uniform:
        return -load.q1 * L * s.P[2] / 2.0;
    case LoadType::Linear:
        return -L * (s.origin * s.P[2] / 2.0 + s.slope * s.P[3] / 3.0);
    }
    return 0.0;
}

struct EndPair {
    double W = 0.0;
    double M = 0.0;
};

UniformEndFactors uniformFactors(const Side& s, double g) {
    const double c = 1.0 - 6.0 * g;
    const double* P = s.P;
    return {P[3] - P[4] / 2.0 + 6.0 * g * P[2], P[4] / 4.0 - c * P[3] / 3.0 - 3.0 * g * P[2]};
}

EndPair ForceEnd(const BarLoad& load, const Side& s, double L, double g) {
    const double phi = 1.0 / (1.0 + 12.0 * g);
    const double c = 1.0 - 6.0 * g;
    const double* P = s.P;
    EndPair e;
    switch (load.type) {
    case LoadType::Concentrated: {
        const double x = s.x;
        e.W = load.q1 * phi * (3.0 * x * x - 2.0 * x * x * x + 12.0 * g * x);
        e.M = load.q1 * L * phi * x * (x * x - c * x - 6.0 * g);
        break;
    }
    case LoadType::Uniform: {
        const UniformEndFactors f = uniformFactors(s, g);
        e.W = load.q1 * L * phi * f.w;
        e.M = load.q1 * L * L * phi * f.m;
        break;
    }
    case LoadType::Linear:
        e.W = L * phi *
              (s.origin * (P[3] - P[4] / 2.0 + 6.0 * g * P[2]) +
               s.slope * (3.0 * P[4] / 4.0 - 2.0 * P[5] / 5.0 + 4.0 * g * P[3]));
        e.M = L * L * phi *
              (s.origin * (P[4] / 4.0 - c * P[3] / 3.0 - 3.0 * g * P[2]) +
               s.slope * (P[5] / 5.0 - c * P[4] / 4.0 - 2.0 * g * P[3]));
        break;
    }
    return e;
}

EndPair CoupleEnd(const BarLoad& load, const Side& s, double L, double g) {
    const double phi = 1.0 / (1.0 + 12.0 * g);
    const double c = 1.0 - 6.0 * g;
    const double* P = s.P;
    EndPair e;
    switch (load.type) {
    case LoadType::Concentrated:
        e.W = -6.0 * load.q1 * phi * s.x * s.other / L;
        e.M = load.q1 * phi * s.x * (2.0 - 12.0 * g - 3.0 * s.x);
        break;
    case LoadType::Uniform:
        e.W = load.q1 * phi * (2.0 * P[3] - 3.0 * P[2]);
        e.M = load.q1 * L * phi * (c * P[2] - P[3]);
        break;
    case LoadType::Linear:
        e.W = phi *
              (s.origin * (2.0 * P[3] - 3.0 * P[2]) + s.slope * (3.0 * P[4] / 2.0 - 2.0 * P[3]));
        e.M = L * phi *
              (s.origin * (c * P[2] - P[3]) +
               s.slope * ((2.0 - 12.0 * g) * P[3] / 3.0 - 3.0 * P[4] / 4.0));
        break;
    }
    return e;
}

} // namespace

bool LoadInsideBar(const BarLoad& load, double L) {
    switch (load.type) {
    case LoadType::Concentrated:
        return 0.0 <= load.a && load.a <= L;
    case LoadType::Uniform:
    case LoadType::Linear:
        return 0.0 <= load.a && load.a < load.b && load.b <= L;
    }
    return false;
}

bool IsConcentratedAtEnd(const BarLoad& load, double L) {
    return load.type == LoadType::Concentrated && (load.a == 0.0 || load.a == L);
}

AxialEnds AxialFixedEnds(const BarLoad& load, double L) {
    const Sides s = SidesOf(load, L);
    AxialEnds e;
    e.N0 = -AxialEnd(load, s.start, L);
    e.NL = AxialEnd(load, s.end, L);
    return e;
}

BendingEnds ForceFixedEnds(const BarLoad& load, double L, double g) {
    const Sides s = SidesOf(load, L);
    const EndPair atStart = ForceEnd(load, s.start, L, g);
    const EndPair atEnd = ForceEnd(load, s.end, L, g);
    return {atStart.W, atEnd.W, atStart.M, atEnd.M};
}

BendingEnds ForceFixedEndsAt(const BarLoad& load, double L, double g, EndSide side) {
    if (side == EndSide::Start) {
        const EndPair atStart = ForceEnd(load, StartSideOf(load, L), L, g);
        return {atStart.W, 0.0, atStart.M, 0.0};
    }
    const EndPair atEnd = ForceEnd(load, EndSideOf(load, L), L, g);
    return {0.0, atEnd.W, 0.0, atEnd.M};
}

UniformEndFactors UniformFactorsAt(const BarLoad& load, double L, double g, EndSide side) {
    return uniformFactors(side == EndSide::Start ? StartSideOf(load, L) : EndSideOf(load, L), g);
}

BendingEnds CoupleFixedEndsAt(const BarLoad& load, double L, double g, EndSide side) {
    if (side == EndSide::Start) {
        const EndPair atStart = CoupleEnd(load, StartSideOf(load, L), L, g);
        return {-atStart.W, 0.0, -atStart.M, 0.0};
    }
    const EndPair atEnd = CoupleEnd(load, EndSideOf(load, L), L, g);
    return {0.0, atEnd.W, 0.0, atEnd.M};
}

BendingEnds CoupleFixedEnds(const BarLoad& load, double L, double g) {
    const Sides s = SidesOf(load, L);
    const EndPair atStart = CoupleEnd(load, s.start, L, g);
    const EndPair atEnd = CoupleEnd(load, s.end, L, g);
    return {-atStart.W, atEnd.W, -atStart.M, atEnd.M};
}

AxialEnds CheckedAxialFixedEnds(const BarLoad& load, double L) {
    if (!LoadInsideBar(load, L)) {
        DataStop(AxialFixedEndName, datastop::ResultsNotFinite);
    }
    const AxialEnds e = AxialFixedEnds(load, L);
    if (!AllFinite(e)) {
        DataStop(AxialFixedEndName, datastop::ResultsNotFinite);
    }
    return e;
}

BendingEnds CheckedForceFixedEnds(const BarLoad& load, double L, double g) {
    if (!LoadInsideBar(load, L)) {
        DataStop(ForceFixedEndName, datastop::ResultsNotFinite);
    }
    const BendingEnds e = ForceFixedEnds(load, L, g);
    if (!AllFinite(e)) {
        DataStop(ForceFixedEndName, datastop::ResultsNotFinite);
    }
    return e;
}

BendingEnds CheckedCoupleFixedEnds(const BarLoad& load, double L, double g) {
    if (!LoadInsideBar(load, L)) {
        DataStop(CoupleFixedEndName, datastop::ResultsNotFinite);
    }
    const BendingEnds e = CoupleFixedEnds(load, L, g);
    if (!AllFinite(e)) {
        DataStop(CoupleFixedEndName, datastop::ResultsNotFinite);
    }
    return e;
}

bool AllFinite(const AxialEnds& ends) {
    return std::isfinite(ends.N0) && std::isfinite(ends.NL);
}

bool AllFinite(const BendingEnds& ends) {
    return std::isfinite(ends.V0) && std::isfinite(ends.WL) && std::isfinite(ends.M0) &&
           std::isfinite(ends.ML);
}

namespace {

#if defined(RUV_WIDE_VECTORS)
__attribute__((target("avx2"))) bool finiteWide(const double* values, int32_t& i, int32_t n) {
    return stationvectors::FiniteRun<stationvectors::Double4>(values, i, n);
}
#endif

} // namespace

#if defined(RUV_WIDE_VECTORS)
const bool detail::wideVectors = [] {
    __builtin_cpu_init(); // a static initializer may run before the library's own
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
const bool detail::wideVectors = false;
#endif

bool AllFinite(const double* values, int32_t n) {
    int32_t i = 0;
    bool finite = true;
#if defined(RUV_WIDE_VECTORS)
    if (WideVectors()) {
        finite = finiteWide(values, i, n);
    }
#endif
    finite = stationvectors::FiniteRun<stationvectors::Double2>(values, i, n) && finite;
    for (; i < n; ++i) {
        finite = finite && std::isfinite(values[i]);
    }
    return finite;
}

bool Ascending(const double* x, int32_t n) {
    // Pairs of comparisons, their masks and-ed: no branch per station.
    using stationvectors::Bits2;
    using stationvectors::Double2;
    Bits2 all = ~Bits2{};
    int32_t i = 0;
    for (; i + 2 < n; i += 2) {
        Double2 low, high;
        std::memcpy(&low, x + i, sizeof low);
        std::memcpy(&high, x + i + 1, sizeof high);
        all &= __builtin_bit_cast(Bits2, low <= high);
    }
    bool ascending = (all[0] & all[1]) != 0;
    for (; i + 1 < n; ++i) {
        ascending = ascending && x[i] <= x[i + 1];
    }
    return ascending;
}

double LinearSlope(const BarLoad& load) {
    return (load.q2 - load.q1) / (load.b - load.a);
}

} // namespace ruv::barkernel
