// Fixed-end values and station forces of the shear-flexible bar with both ends fixed, the
// station forces of its end displacements, and the support distortion force. Closed forms in
// BarLoadKernels.cpp; here the checks, the zones along the bar and the list walks.
#include "analysis/FixedEndBar.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/FixedEndBarDisplacements.h"
#include "analysis/StationVectors.h"
#include "core/DialogServices.h"
#include "model/DataStops.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace ruv {

using namespace barkernel;

namespace {

double AxialAt(const BarLoad& load, const AxialEnds& e, double x) {
    switch (FixedEndZone(load, x)) {
    case Zone::Before:
        return e.N0;
    case Zone::After:
        return e.NL;
    case Zone::Inside:
        break;
    }
    const double t = x - load.a;
    if (load.type == LoadType::Uniform) {
        return e.N0 - load.q1 * t;
    }
    return e.N0 - load.q1 * t - LinearSlope(load) * t * t / 2.0;
}

template <class T> using VMOf = stationvectors::ForcePair<T>;
using VM = VMOf<double>;
using stationvectors::SetLanes;

// The formulas for a station x or for the stations of a vector's lanes, the same operations in
// each lane; results through out (a vector returned by value would change the ABI between the
// variants).
// Outside the load the bar carries the end values: the start's before it, the end's after it.
template <class T>
[[gnu::always_inline]] inline void BeforeLoadAt(const BendingEnds& e, const T& x, VMOf<T>& out) {
    SetLanes(out.V, e.V0);
    out.M = e.M0 + e.V0 * x;
}

template <class T>
[[gnu::always_inline]] inline void AfterLoadAt(const BendingEnds& e, const T& x, double L,
                                               VMOf<T>& out) {
    SetLanes(out.V, -e.WL);
    out.M = e.ML + e.WL * (L - x);
}

// Inside a uniform load (Linear false) or a linear one.
template <bool Linear, class T>
[[gnu::always_inline]] inline void ForceInside(const BarLoad& load, const BendingEnds& e,
                                               const T& x, VMOf<T>& out) {
    const T t = x - load.a;
    if constexpr (!Linear) {
        out.V = e.V0 - load.q1 * t;
        out.M = e.M0 + e.V0 * x - load.q1 * t * t / 2.0;
    } else {
        const double k = LinearSlope(load);
        out.V = e.V0 - load.q1 * t - k * t * t / 2.0;
        out.M = e.M0 + e.V0 * x - load.q1 * t * t / 2.0 - k * t * t * t / 6.0;
    }
}

template <bool Linear, class T>
[[gnu::always_inline]] inline void CoupleInside(const BarLoad& load, const BendingEnds& e,
                                                const T& x, VMOf<T>& out) {
    const T t = x - load.a;
    SetLanes(out.V, e.V0);
    if constexpr (!Linear) {
        out.M = e.M0 + e.V0 * x - load.q1 * t;
    } else {
        out.M = e.M0 + e.V0 * x - load.q1 * t - LinearSlope(load) * t * t / 2.0;
    }
}

template <bool Couple, bool Linear, class T>
[[gnu::always_inline]] inline void InsideAt(const BarLoad& load, const BendingEnds& e, const T& x,
                                            VMOf<T>& out) {
    if constexpr (Couple) {
        CoupleInside<Linear>(load, e, x, out);
    } else {
        ForceInside<Linear>(load, e, x, out);
    }
}

VM BeforeLoad(const BendingEnds& e, double x) {
    VM value;
    BeforeLoadAt(e, x, value);
    return value;
}

VM AfterLoad(const BendingEnds& e, double x, double L) {
    VM value;
    AfterLoadAt(e, x, L, value);
    return value;
}

template <bool Couple, bool Linear>
[[gnu::always_inline]] inline VM Inside(const BarLoad& load, const BendingEnds& e, double x) {
    VM value;
    InsideAt<Couple, Linear>(load, e, x, value);
    return value;
}

VM BendingAt(const BarLoad& load, const BendingEnds& e, bool couple, double x, double L) {
    switch (FixedEndZone(load, x)) {
    case Zone::Before:
        return BeforeLoad(e, x);
    case Zone::After:
        return AfterLoad(e, x, L);
    case Zone::Inside:
        break;
    }
    const bool linear = load.type != LoadType::Uniform;
    if (couple) {
        return linear ? Inside<true, true>(load, e, x) : Inside<true, false>(load, e, x);
    }
    return linear ? Inside<false, true>(load, e, x) : Inside<false, false>(load, e, x);
}

// Station abscissae of a bar: 0, then (i - 1)·L/(n - 1), the last exactly L.
void StationsOf(double L, double* x, int32_t n) {
    const double step = L / static_cast<double>(n - 1);
    x[0] = 0.0;
    for (int32_t i = 1; i < n - 1; ++i) {
        x[i] = static_cast<double>(i) * step;
    }
    x[n - 1] = L;
}

void AddAxial(const BarLoad& load, const AxialEnds& e, double* N, const double* stations,
              int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const double value = AxialAt(load, e, stations[i]);
        if (!std::isfinite(value)) {
            DataStop(AxialFixedEndName, datastop::ResultsNotFinite);
        }
        N[i] += value;
    }
}

enum class Run { Before, Inside, After };

// Loads of one kind (force or couple, uniform or not) whose zones fall on the same runs of
// stations, with their fixed-end values, in the order of their list.
struct BendingTerms {
    static constexpr int32_t Max = 8;
    const BarLoad* loads[Max] = {};
    BendingEnds ends[Max];
    int32_t count = 0;
};

// Where the station values go: written to v and m (a single load), or (Tracked) added to them
// load after load with the finiteness of the values and of the sums or-ed into values and sums
// (StationAddRun).
struct RunSink {
    double* v;
    double* m;
    uint64_t* values = nullptr;
    uint64_t* sums = nullptr;
};

// Stations [begin, end) of one zone.
template <class V, bool Tracked, bool Couple, bool Linear, Run R>
[[gnu::always_inline]] inline void zoneRun(const BendingTerms& terms, const double* x,
                                           int32_t begin, int32_t end, const RunSink& sink) {
    const double L = x[RunStations - 1];
    const auto at = [&](const auto& stations, int32_t term, auto& value) {
        const BendingEnds& e = terms.ends[term];
        if constexpr (R == Run::Before) {
            BeforeLoadAt(e, stations, value);
        } else if constexpr (R == Run::After) {
            AfterLoadAt(e, stations, L, value);
        } else {
            InsideAt<Couple, Linear>(*terms.loads[term], e, stations, value);
        }
    };
    if constexpr (Tracked) {
        stationvectors::StationAddRun<V>(x, begin, end, sink.v, sink.m, terms.count, at,
                                         *sink.values, *sink.sums);
    } else {
        stationvectors::StationRun<V>(
            x, begin, end, sink.v, sink.m,
            [&](const auto& stations, auto& value) { at(stations, 0, value); });
    }
}

template <class V, bool Tracked, bool Couple, bool Linear>
[[gnu::always_inline]] inline void zoneRuns(const BendingTerms& terms, const double* x,
                                            int32_t inside, int32_t after, const RunSink& sink) {
    zoneRun<V, Tracked, Couple, Linear, Run::Before>(terms, x, 0, inside, sink);
    zoneRun<V, Tracked, Couple, Linear, Run::Inside>(terms, x, inside, after, sink);
    zoneRun<V, Tracked, Couple, Linear, Run::After>(terms, x, after, RunStations, sink);
}

// The kind of load chosen once, outside the loops.
template <class V, bool Tracked>
[[gnu::always_inline]] inline void bendingRuns(const BendingTerms& terms, bool couple,
                                               const double* x, int32_t inside, int32_t after,
                                               const RunSink& sink) {
    const bool linear = terms.loads[0]->type != LoadType::Uniform;
    if (couple) {
        linear ? zoneRuns<V, Tracked, true, true>(terms, x, inside, after, sink)
               : zoneRuns<V, Tracked, true, false>(terms, x, inside, after, sink);
    } else {
        linear ? zoneRuns<V, Tracked, false, true>(terms, x, inside, after, sink)
               : zoneRuns<V, Tracked, false, false>(terms, x, inside, after, sink);
    }
}

#if defined(RUV_WIDE_VECTORS)
template <bool Tracked>
__attribute__((target("avx2"))) void bendingRunsWide(const BendingTerms& terms, bool couple,
                                                     const double* x, int32_t inside, int32_t after,
                                                     const RunSink& sink) {
    bendingRuns<stationvectors::Double4, Tracked>(terms, couple, x, inside, after, sink);
}
#endif

template <bool Tracked>
void bendingRunsAnyWidth(const BendingTerms& terms, bool couple, const double* x, int32_t inside,
                         int32_t after, const RunSink& sink) {
#if defined(RUV_WIDE_VECTORS)
    if (WideVectors()) {
        bendingRunsWide<Tracked>(terms, couple, x, inside, after, sink);
        return;
    }
#endif
    bendingRuns<stationvectors::Double2, Tracked>(terms, couple, x, inside, after, sink);
}

// At 81 stations the zones are walked as runs, each with its own formula and no test per
// station, a vector of stations at a time; the values are those of BendingAt.
bool AddBendingRuns(const BarLoad& load, const BendingEnds& e, bool couple, double* V, double* M,
                    const double* x, int32_t n) {
    if (!StationTermsKept()) {
        return false;
    }
    BendingTerms terms;
    terms.loads[0] = &load;
    terms.ends[0] = e;
    terms.count = 1;
    const auto fill = [&](int32_t inside, int32_t after, double* v, double* m) {
        bendingRunsAnyWidth<false>(terms, couple, x, inside, after, {v, m});
    };
    return AddStationArrays([&load](double at) { return FixedEndZone(load, at); }, fill, V, M, x, n,
                            couple ? CoupleFixedEndName : ForceFixedEndName);
}

void AddBending(const BarLoad& load, const BendingEnds& e, bool couple, double* V, double* M,
                const double* stations, int32_t n) {
    if (AddBendingRuns(load, e, couple, V, M, stations, n)) {
        return;
    }
    const double L = stations[n - 1];
    for (int32_t i = 0; i < n; ++i) {
        const VM value = BendingAt(load, e, couple, stations[i], L);
        if (!std::isfinite(value.V) || !std::isfinite(value.M)) {
            DataStop(couple ? CoupleFixedEndName : ForceFixedEndName, datastop::ResultsNotFinite);
        }
        V[i] += value.V;
        M[i] += value.M;
    }
}

// What SollCarE2 knows of the finiteness of its sums while it adds its loads.
struct SumTracking {
    uint64_t sums = 0;    // the bits of every sum formed times 0 (StationAddRun)
    bool complete = true; // false once a value was added without it
};

// Consecutive bending loads of SollCarE2 (81 ascending stations) gathered while they share
// their kind and their runs, then added in one pass: at each station the values of the loads
// are added one after the other in their order, as load after load would add them, and checked
// on the way. The loads of a group share the name of their stop (force or couple), and the
// pass comes before anything that follows them in the list is checked or added.
class BendingGroup {
public:
    BendingGroup(double* V, double* M, const double* x, SumTracking& tracking)
        : V_(V), M_(M), x_(x), tracking_(tracking) {}

    // Before the load's check: a load that cannot join the group has it added first.
    void admit(const BarLoad& load, bool couple) {
        int32_t inside = 0, after = 0;
        AscendingZoneRuns([&load](double at) { return FixedEndZone(load, at); }, x_, RunStations,
                          inside, after);
        const bool linear = load.type != LoadType::Uniform;
        if (terms_.count > 0 && (terms_.count == BendingTerms::Max || couple != couple_ ||
                                 linear != linear_ || inside != inside_ || after != after_)) {
            flush();
        }
        couple_ = couple;
        linear_ = linear;
        inside_ = inside;
        after_ = after;
    }

    // The load admitted last, with its checked fixed-end values.
    void add(const BarLoad& load, const BendingEnds& e) {
        terms_.loads[terms_.count] = &load;
        terms_.ends[terms_.count] = e;
        ++terms_.count;
    }

    void flush() {
        if (terms_.count == 0) {
            return;
        }
        uint64_t values = 0;
        bendingRunsAnyWidth<true>(terms_, couple_, x_, inside_, after_,
                                  {V_, M_, &values, &tracking_.sums});
        terms_.count = 0;
        if (!stationvectors::FiniteBits(values)) {
            DataStop(couple_ ? CoupleFixedEndName : ForceFixedEndName, datastop::ResultsNotFinite);
        }
    }

private:
    double* V_;
    double* M_;
    const double* x_;
    SumTracking& tracking_;
    BendingTerms terms_;
    bool couple_ = false;
    bool linear_ = false;
    int32_t inside_ = 0;
    int32_t after_ = 0;
};

// LoadForcesE2; with tracking (81 ascending stations, the station terms kept) the bending
// loads are added in groups.
void addLoadForces(const MemberLoadItem* items, int32_t count, double* V, double* N, double* M,
                   const double* stations, int32_t n, double g, SumTracking* tracking) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    SumTracking unused;
    BendingGroup group(V, M, stations, tracking ? *tracking : unused);
    const auto bending = [&](const BarLoad& load, bool couple) {
        if (tracking) {
            group.admit(load, couple);
        }
        const BendingEnds e =
            couple ? CheckedCoupleFixedEnds(load, L, g) : CheckedForceFixedEnds(load, L, g);
        if (tracking) {
            group.add(load, e);
        } else {
            AddBending(load, e, couple, V, M, stations, n);
        }
    };
    for (int32_t i = 0; i < count; ++i) {
        const BarLoad& load = items[i].load;
        if (IsConcentratedAtEnd(load, L)) {
            continue;
        }
        switch (items[i].direction) {
        case LoadDirection::Y:
            bending(load, false);
            break;
        case LoadDirection::Z:
            group.flush();
            AddAxial(load, CheckedAxialFixedEnds(load, L), N, stations, n);
            if (tracking) {
                tracking->complete = false;
            }
            break;
        case LoadDirection::XX:
            bending(load, true);
            break;
        default:
            break;
        }
    }
    group.flush();
}

void Clear(double* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        values[i] = 0.0;
    }
}

} // namespace

MemberLoadItem CombinedRowToItem(uint8_t reference, uint8_t direction, uint8_t type, double z1,
                                 double z2, double q1, double q2) {
    if (reference != 2) {
        DataStop("CarichiCombinatiQQE2", datastop::ResultsNotFinite);
    }
    MemberLoadItem item;
    item.direction = static_cast<LoadDirection>(direction);
    item.load = {static_cast<LoadType>(type), z1, z2, q1, q2};
    return item;
}

double ShearParameter(double A, double J, double shearFactor, double E, double G, double L) {
    return shearFactor * E * J / (G * A * L * L);
}

void AstaIIReazQz(const BarLoad& load, double& N0, double& NL, double L) {
    const AxialEnds e = CheckedAxialFixedEnds(load, L);
    N0 = e.N0;
    NL = e.NL;
}

void AstaIIReazQy(const BarLoad& load, double& V0, double& WL, double& M0, double& ML, double L,
                  double g) {
    const BendingEnds e = CheckedForceFixedEnds(load, L, g);
    V0 = e.V0;
    WL = e.WL;
    M0 = e.M0;
    ML = e.ML;
}

void AstaIIReazQxx(const BarLoad& load, double& V0, double& WL, double& M0, double& ML, double L,
                   double g) {
    const BendingEnds e = CheckedCoupleFixedEnds(load, L, g);
    V0 = e.V0;
    WL = e.WL;
    M0 = e.M0;
    ML = e.ML;
}

void FixedEndForcesE2(const MemberLoadItem* items, int32_t count, double& N0, double& NL,
                      double& V0, double& WL, double& M0, double& ML, double L, double g) {
    N0 = NL = V0 = WL = M0 = ML = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const BarLoad& load = items[i].load;
        switch (items[i].direction) {
        case LoadDirection::Z: {
            const AxialEnds e = CheckedAxialFixedEnds(load, L);
            N0 += e.N0;
            NL += e.NL;
            break;
        }
        case LoadDirection::Y:
        case LoadDirection::XX: {
            const BendingEnds e = items[i].direction == LoadDirection::Y
                                      ? CheckedForceFixedEnds(load, L, g)
                                      : CheckedCoupleFixedEnds(load, L, g);
            V0 += e.V0;
            WL += e.WL;
            M0 += e.M0;
            ML += e.ML;
            break;
        }
        default:
            break;
        }
    }
}

void AstaIISollQz(const BarLoad& load, double* N, const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    // The checks come first, also for the loads that produce nothing.
    const AxialEnds e = CheckedAxialFixedEnds(load, stations[n - 1]);
    Clear(N, n);
    if (!IsConcentratedAtEnd(load, stations[n - 1])) {
        AddAxial(load, e, N, stations, n);
    }
}

void AstaIISollQy(const BarLoad& load, double* V, double* M, const double* stations, int32_t n,
                  double g) {
    if (n < 1) {
        return;
    }
    const BendingEnds e = CheckedForceFixedEnds(load, stations[n - 1], g);
    Clear(V, n);
    Clear(M, n);
    if (!IsConcentratedAtEnd(load, stations[n - 1])) {
        AddBending(load, e, false, V, M, stations, n);
    }
}

void AstaIISollQxx(const BarLoad& load, double* V, double* M, const double* stations, int32_t n,
                   double g) {
    if (n < 1) {
        return;
    }
    const BendingEnds e = CheckedCoupleFixedEnds(load, stations[n - 1], g);
    Clear(V, n);
    Clear(M, n);
    if (!IsConcentratedAtEnd(load, stations[n - 1])) {
        AddBending(load, e, true, V, M, stations, n);
    }
}

void LoadForcesE2(const MemberLoadItem* items, int32_t count, double* V, double* N, double* M,
                  const double* stations, int32_t n, double g) {
    addLoadForces(items, count, V, N, M, stations, n, g, nullptr);
}

void SollCarE2(const BarLoadCase& bar, double* result) {
    Clear(result, BarForceValues);
    if (bar.memberClass != 1) {
        DataStop("SollCarE2", datastop::ElementRefused);
    }
    double stations[StationsPerBar];
    StationsOf(bar.length, stations, StationsPerBar);
    const double g = ShearParameter(bar.A, bar.J, bar.shearFactor, bar.E, bar.G, bar.length);
    double* V = result;
    double* N = result + StationsPerBar;
    double* M = result + 2 * StationsPerBar;
    // Over a finite positive length the stations ascend: the bending loads go in groups
    // (unless the station terms are formed one by one). A sum that is not finite stays so
    // whatever is added to it: when every sum was tracked, they tell what the result holds.
    SumTracking tracking;
    const bool tracked = std::isfinite(bar.length) && bar.length > 0.0 && StationTermsKept();
    addLoadForces(bar.loads, bar.loadCount, V, N, M, stations, StationsPerBar, g,
                  tracked ? &tracking : nullptr);
    if (bar.hasDistortion) {
        // What the fixed ends oppose to a free elongation and curvature.
        const double axial = -bar.E * bar.A * bar.strain;
        const double bending = -bar.E * bar.J * bar.curvature;
        for (int32_t i = 0; i < StationsPerBar; ++i) {
            N[i] += axial;
            M[i] += bending;
        }
        tracking.complete = false;
    }
    const bool finite = tracked && tracking.complete ? stationvectors::FiniteBits(tracking.sums)
                                                     : AllFinite(result, BarForceValues);
    if (!finite) {
        DataStop("SollCarE2", datastop::ResultsNotFinite);
    }
}

namespace {

// k / 80 of every station, the quotients once.
const std::array<double, StationsPerBar> StationRatios = [] {
    std::array<double, StationsPerBar> r{};
    for (int32_t k = 0; k < StationsPerBar; ++k) {
        r[static_cast<std::size_t>(k)] = static_cast<double>(k) / 80.0;
    }
    return r;
}();

// A component of the end forces along the bar: base + r·slope at the station of ratio r,
// base = minus the start force and slope = the sum of the two end forces.
struct EndLines {
    double base[3];
    double slope[3];
};

EndLines endLinesOf(const double* f) {
    // Read as the three pairs MatVec6 stores them just before, and combined in registers: a
    // load across two of those stores would wait for both to reach the cache.
    using stationvectors::Double2;
    Double2 p[3];
    std::memcpy(p, f, sizeof p);
    const Double2 base = -p[0];
    const Double2 slope = __builtin_shufflevector(p[1], p[2], 1, 2) + p[0];
    EndLines lines;
    std::memcpy(lines.base, &base, sizeof base);
    std::memcpy(lines.slope, &slope, sizeof slope);
    lines.base[2] = -p[1][0];
    lines.slope[2] = p[2][1] + p[1][0];
    return lines;
}

EndLines endLinesOf(const double* K, const double* d) {
    double f[6];
    MatVec6(K, d, f);
    return endLinesOf(f);
}

// Each value base + r·slope is monotone in r (every rounding is): with r from 0 to 1 the
// values between the first and the last station are finite when those two are, and a NaN or
// infinity in base or slope makes the first one NaN or infinite (0 times it is NaN).
bool endLinesFinite(const EndLines& lines) {
    for (std::size_t c = 0; c < 3; ++c) {
        const double first = lines.base[c] + StationRatios[0] * lines.slope[c];
        const double last = lines.base[c] + StationRatios[StationsPerBar - 1] * lines.slope[c];
        if (!std::isfinite(first) || !std::isfinite(last)) {
            return false;
        }
    }
    return true;
}

// What the station values of the end forces are added to: nothing, +0 at every station (fixed
// ends of a bar without loads) or the values of an array.
enum class Base { None, Zero, Array };

// Stations [k, ...) of one component as far as whole vectors reach; k is left after them.
// fixed[i] + the value, +0 + the value or the value alone.
template <class V, Base B>
[[gnu::always_inline]] inline void lineRun(double base, double slope, const double* fixed,
                                           double* out, int32_t& k) {
    constexpr int32_t lanes = stationvectors::Lanes<V>::count;
    V b, s;
    stationvectors::Splat(b, base);
    stationvectors::Splat(s, slope);
    int32_t at = k;
    for (; at + lanes <= StationsPerBar; at += lanes) {
        V r;
        std::memcpy(&r, StationRatios.data() + at, sizeof r);
        V value = b + r * s;
        if constexpr (B == Base::Array) {
            V f;
            std::memcpy(&f, fixed + at, sizeof f);
            value = f + value;
        } else if constexpr (B == Base::Zero) {
            value = V{} + value;
        }
        std::memcpy(out + at, &value, sizeof value);
    }
    k = at;
}

template <class V, Base B>
[[gnu::always_inline]] inline void linesRun(const EndLines& lines, const double* fixed,
                                            double* result, int32_t& k) {
    int32_t end = k;
    for (int32_t c = 0; c < 3; ++c) {
        end = k;
        lineRun<V, B>(lines.base[c], lines.slope[c],
                      B == Base::Array ? fixed + c * StationsPerBar : nullptr,
                      result + c * StationsPerBar, end);
    }
    k = end;
}

#if defined(RUV_WIDE_VECTORS)
template <Base B>
__attribute__((target("avx2"))) void linesWide(const EndLines& lines, const double* fixed,
                                               double* result, int32_t& k) {
    linesRun<stationvectors::Double4, B>(lines, fixed, result, k);
}
#endif

// result = the station values of lines, fixed + them or +0 + them as B says; the same
// operations lane by lane at every width.
template <Base B> void writeLines(const EndLines& lines, const double* fixed, double* result) {
    int32_t k = 0;
#if defined(RUV_WIDE_VECTORS)
    if (WideVectors()) {
        linesWide<B>(lines, fixed, result, k);
    }
#endif
    linesRun<stationvectors::Double2, B>(lines, fixed, result, k);
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t i = k; i < StationsPerBar; ++i) {
            const double value =
                lines.base[c] + StationRatios[static_cast<std::size_t>(i)] * lines.slope[c];
            const int32_t at = c * StationsPerBar + i;
            if constexpr (B == Base::Array) {
                result[at] = fixed[at] + value;
            } else if constexpr (B == Base::Zero) {
                result[at] = 0.0 + value;
            } else {
                result[at] = value;
            }
        }
    }
}

} // namespace

void EndForcesToStations(const double* K, const double* d, double* result) {
    const EndLines lines = endLinesOf(K, d);
    writeLines<Base::None>(lines, nullptr, result);
    if (!endLinesFinite(lines)) {
        DataStop("EndForcesToStations", datastop::ResultsNotFinite);
    }
}

void AddEndForceValuesToStations(const double* endForces, const double* fixedEnds, double* result) {
    const EndLines lines = endLinesOf(endForces);
    if (!endLinesFinite(lines)) {
        DataStop("EndForcesToStations", datastop::ResultsNotFinite);
    }
    if (fixedEnds) {
        writeLines<Base::Array>(lines, fixedEnds, result);
    } else {
        writeLines<Base::Zero>(lines, nullptr, result);
    }
}

void SpringDistortionForce(const SpringDistortionCase& support, double* force) {
    force[0] = force[1] = force[2] = 0.0;
    if (support.springClass != 1) {
        DataStop("*", datastop::ElementRefused);
    }
    if (support.hasDistortion) {
        force[0] = -support.KY * support.dY;
        force[1] = -support.KZ * support.dZ;
        force[2] = -support.KXX * support.dXX;
    }
    if (!AllFinite(force, 3)) {
        DataStop("*", datastop::ResultsNotFinite);
    }
}

void MatVec6(const double* K, const double* d, double* result) {
    // Two rows a vector: each lane sums its row from +0 in column order, as one at a time.
    using stationvectors::Double2;
    Double2 sums[3] = {};
    for (int j = 0; j < 6; ++j) {
        Double2 dj;
        stationvectors::Splat(dj, d[j]);
        for (int i = 0; i < 3; ++i) {
            Double2 column;
            std::memcpy(&column, K + j * 6 + 2 * i, sizeof column);
            sums[i] += column * dj;
        }
    }
    std::memcpy(result, sums, sizeof sums);
}

void MatVec3(const double* K, const double* d, double* result) {
    double r[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = K[i] * d[0] + K[3 + i] * d[1] + K[6 + i] * d[2];
    }
    // Written only now, so that result may be the d array itself.
    for (int i = 0; i < 3; ++i) {
        result[i] = r[i];
    }
    if (!std::isfinite(r[0]) || !std::isfinite(r[1]) || !std::isfinite(r[2])) {
        DataStop("MatVec3", datastop::ResultsNotFinite);
    }
}

} // namespace ruv
