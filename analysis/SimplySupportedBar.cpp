// Forces of the bar taken alone as simply supported (pin at the start, roller at the end):
// reactions from the statics of the load, then the forces at each station from the start
// reaction and the part of the load before the station.
#include "analysis/SimplySupportedBar.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/FixedEndBarDisplacements.h"
#include "analysis/StationVectors.h"
#include "core/DialogServices.h"
#include "model/DataStops.h"

#include <array>
#include <cmath>

namespace ruv {

using namespace barkernel;

namespace {

// These names reach DataStop through Check and CheckFinite, so a stop tells which routine met the
// bad load. LoadForcesA has no name of its own: it reports under the Soll name that fits the
// direction of the item.
constexpr const char* NameReazQz = "AstaAReazQz";
constexpr const char* NameReazQy = "AstaAReazQy";
constexpr const char* NameReazQxx = "AstaAReazQxx";
constexpr const char* NameSollQz = "AstaASollQz";
constexpr const char* NameSollQy = "AstaASollQy";
constexpr const char* NameSollQxx = "AstaASollQxx";

// Both stay zero when ForceReactions meets a load type outside its cases.
struct Reactions {
    double R0 = 0.0;
    double R1 = 0.0;
};

// The whole axial load goes to the pin.
double AxialTotal(const BarLoad& load) {
    switch (load.type) {
    case LoadType::Concentrated:
        return load.q1;
    case LoadType::Uniform:
        return load.q1 * (load.b - load.a);
    case LoadType::Linear:
        // Mean intensity times loaded length: q1 = 2, q2 = 4 from a = 1 to b = 3 gives 6 · 2 / 2 =
        // 6.
        return (load.q1 + load.q2) * (load.b - load.a) / 2.0;
    }
    return 0.0;
}

// Each reaction is the total load times the distance of its centroid from the other support, over
// L, so L must not be zero and R0 + R1 is the total. Uniform q1 = 3 from 0 to 2 on L = 4: R0 = 3 ·
// 2 · 6 / 8 = 4.5 and R1 = 3 · 2 · 2 / 8 = 1.5, together 6.
Reactions ForceReactions(const BarLoad& load, double L) {
    const double a = load.a;
    const double b = load.b;
    switch (load.type) {
    case LoadType::Concentrated:
        return {load.q1 * (1.0 - a / L), load.q1 * a / L};
    case LoadType::Uniform:
        return {load.q1 * (b - a) * (2.0 * L - a - b) / (2.0 * L),
                load.q1 * (b - a) * (a + b) / (2.0 * L)};
    case LoadType::Linear: {
        // The trapezoid is split into a uniform part q1, centred at (a + b) / 2, and a triangle of
        // height rise, centred at (a + 2b) / 3. With q1 = 0, q2 = 3 over a full span of 4, R0 = 2
        // and R1 = 4. A falling load simply has a negative rise.
        const double rise = load.q2 - load.q1;
        return {(b - a) / L *
                    (load.q1 * (2.0 * L - a - b) / 2.0 + rise * (3.0 * L - a - 2.0 * b) / 6.0),
                (b - a) / L * (load.q1 * (a + b) / 2.0 + rise * (a + 2.0 * b) / 6.0)};
    }
    }
    return {};
}

// Only the total couple counts, not its place: the two reactions form the opposite couple with arm
// L. A concentrated couple of 8 on L = 4 gives R0 = 2 and R1 = -2.
Reactions CoupleReactions(const BarLoad& load, double L) {
    double R0 = 0.0;
    switch (load.type) {
    case LoadType::Concentrated:
        R0 = load.q1 / L;
        break;
    case LoadType::Uniform:
        R0 = load.q1 * (load.b - load.a) / L;
        break;
    case LoadType::Linear:
        R0 = (load.q1 + load.q2) * (load.b - load.a) / (2.0 * L);
        break;
    }
    return {R0, -R0};
}

void Check(const BarLoad& load, double L, const char* name) {
    if (!LoadInsideBar(load, L)) {
        DataStop(name, datastop::ResultsNotFinite);
    }
}

// A caller with a single value to test passes 0.0 as the other.
void CheckFinite(double a, double b, const char* name) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        DataStop(name, datastop::ResultsNotFinite);
    }
}

// Zones of this bar: a station at b still lies inside a distributed load.
Zone SimpleZone(const BarLoad& load, double x) {
    // A station exactly at a still belongs to the part before the load, so the jump of a
    // concentrated load shows from the next station on.
    if (x <= load.a) {
        return Zone::Before;
    }
    // Inside needs a < x <= b, so b - a is positive wherever the formulas for that zone divide by
    // it. A concentrated load goes straight from Before to After, and its b is not read here.
    if (load.type != LoadType::Concentrated && x <= load.b) {
        return Zone::Inside;
    }
    return Zone::After;
}

// The axial force at x is the load between x and the roller, since all of it flows back to the
// pin. Uniform q1 = 2 from 1 to 3 gives 4 up to x = 1, 2 at x = 2 and 0 from x = 3.
double AxialAt(const BarLoad& load, double total, double x) {
    switch (SimpleZone(load, x)) {
    case Zone::Before:
        return total;
    case Zone::After:
        return 0.0;
    case Zone::Inside:
        break;
    }
    if (load.type == LoadType::Uniform) {
        return load.q1 * (load.b - x);
    }
    // The intensity at x is interpolated, then the trapezoid from x to b is taken. With q1 = 0, q2
    // = 4 over 0 to 2, x = 1 has qx = 2 and a force of (2 + 4) · 1 / 2 = 3.
    const double qx = load.q1 + (load.q2 - load.q1) * (x - load.a) / (load.b - load.a);
    return (qx + load.q2) * (load.b - x) / 2.0;
}

template <class T> using VMOf = stationvectors::ForcePair<T>;
using VM = VMOf<double>;

// The formulas for a station x or for the stations of a vector's lanes (T), the same
// operations in each lane; results through out (a vector returned by value would change the
// ABI between the variants).
template <bool Linear, class T>
[[gnu::always_inline]] inline void ForceInsideAt(const BarLoad& load, const Reactions& r,
                                                 const T& x, VMOf<T>& out) {
    // t is the loaded length already passed; the load on it is subtracted from V, and its moment
    // about the station from R0·x. With R0 = 4.5, q1 = 3 and a = 0, the station x = 2 = b gives V
    // = -1.5 and M = 9 - 6 = 3, which is what ForceAfterAt finds there on L = 4 with R1 = 1.5.
    const T t = x - load.a;
    if constexpr (!Linear) {
        out.V = r.R0 - load.q1 * t;
        out.M = r.R0 * x - load.q1 * t * t / 2.0;
    } else {
        const double k = LinearSlope(load);
        out.V = r.R0 - load.q1 * t - k * t * t / 2.0;
        out.M = r.R0 * x - load.q1 * t * t / 2.0 - k * t * t * t / 6.0;
    }
}

template <class T>
[[gnu::always_inline]] inline void ForceBeforeAt(const Reactions& r, const T& x, VMOf<T>& out) {
    // V does not depend on x, and a plain double cannot be assigned to a vector type, so SetLanes
    // copies it to each lane.
    stationvectors::SetLanes(out.V, r.R0);
    out.M = r.R0 * x;
}

template <class T>
[[gnu::always_inline]] inline void ForceAfterAt(const Reactions& r, const T& x, double L,
                                                VMOf<T>& out) {
    stationvectors::SetLanes(out.V, -r.R1);
    // Taken from the roller side, the moment needs no term of the load and is exactly zero at x =
    // L.
    out.M = r.R1 * (L - x);
}

template <bool Linear>
[[gnu::always_inline]] inline VM ForceInside(const BarLoad& load, const Reactions& r, double x) {
    VM value;
    ForceInsideAt<Linear>(load, r, x, value);
    return value;
}

VM ForceBefore(const Reactions& r, double x) {
    VM value;
    ForceBeforeAt(r, x, value);
    return value;
}

VM ForceAfter(const Reactions& r, double x, double L) {
    VM value;
    ForceAfterAt(r, x, L, value);
    return value;
}

// One station by its zone, through the same templates as the vector runs, so both ways share one
// set of formulas. A concentrated load never reaches the last line, because SimpleZone gives it no
// Inside.
VM ForceAt(const BarLoad& load, const Reactions& r, double x, double L) {
    switch (SimpleZone(load, x)) {
    case Zone::Before:
        return ForceBefore(r, x);
    case Zone::After:
        return ForceAfter(r, x, L);
    case Zone::Inside:
        break;
    }
    return load.type == LoadType::Uniform ? ForceInside<false>(load, r, x)
                                          : ForceInside<true>(load, r, x);
}

// A couple leaves the shear at R0 along the whole bar; only the moment takes up the couple passed
// so far.
VM CoupleAt(const BarLoad& load, const Reactions& r, double x, double L) {
    switch (SimpleZone(load, x)) {
    case Zone::Before:
        return {r.R0, r.R0 * x};
    case Zone::After:
        if (load.type == LoadType::Concentrated) {
            return {r.R0, r.R0 * x - load.q1};
        }
        // R0·L is the whole couple, so this equals R0·x minus that total, written so that it
        // vanishes exactly at x = L. For a total of 8 on L = 4, x = 3 gives -2 · 1 = 6 - 8 = -2.
        return {r.R0, -r.R0 * (L - x)};
    case Zone::Inside:
        break;
    }
    const double t = x - load.a;
    if (load.type == LoadType::Uniform) {
        return {r.R0, r.R0 * x - load.q1 * t};
    }
    return {r.R0, r.R0 * x - load.q1 * t - LinearSlope(load) * t * t / 2.0};
}

// The pin and the roller hold no moment: at the end stations the formulas leave only a
// rounding residual (R0·L - qL²/2 under a full-span load), whose sign would decide the guard
// multiple there.
void endMomentZero(VM& value, int32_t i, int32_t n) {
    // A moment that is not finite is left as it is, so that the check made afterwards still finds
    // it instead of a clean zero.
    if ((i == 0 || i == n - 1) && std::isfinite(value.M)) {
        value.M = 0.0;
    }
}

// Station forces added to the outputs; the checks were made by the caller.
void AddAxial(const BarLoad& load, double* N, const double* stations, int32_t n) {
    // Without this return, station 0 would count as Before and show the full load while the other
    // stations show none. AstaAReazQz still reports such a load in N0.
    if (load.type == LoadType::Concentrated && load.a == 0.0) {
        return; // straight into the pin
    }
    const double total = AxialTotal(load);
    for (int32_t i = 0; i < n; ++i) {
        const double value = AxialAt(load, total, stations[i]);
        // The check is on the contribution of this load, before it is added to N.
        CheckFinite(value, 0.0, NameSollQz);
        N[i] += value;
    }
}

// The three zones of a force load, a vector of stations at a time.
template <class V, bool Linear>
[[gnu::always_inline]] inline void forceZones(const BarLoad& load, const Reactions& r,
                                              const double* x, int32_t inside, int32_t after,
                                              double* v, double* m) {
    using stationvectors::StationRun;
    // The runs cover [0, inside), [inside, after) and [after, RunStations), so the bounds must
    // satisfy 0 <= inside <= after <= RunStations. Equal bounds make the middle run empty.
    // StationRun overwrites v and m; it does not add to them.
    StationRun<V>(x, 0, inside, v, m,
                  [&](const auto& stations, auto& value) { ForceBeforeAt(r, stations, value); });
    StationRun<V>(x, inside, after, v, m, [&](const auto& stations, auto& value) {
        ForceInsideAt<Linear>(load, r, stations, value);
    });
    const double L = x[RunStations - 1];
    StationRun<V>(x, after, RunStations, v, m,
                  [&](const auto& stations, auto& value) { ForceAfterAt(r, stations, L, value); });
}

template <class V>
[[gnu::always_inline]] inline void forceRuns(const BarLoad& load, const Reactions& r,
                                             const double* x, int32_t inside, int32_t after,
                                             double* v, double* m) {
    // The load type is tested once here, which keeps the test out of the station loops.
    if (load.type == LoadType::Uniform) {
        forceZones<V, false>(load, r, x, inside, after, v, m);
    } else {
        forceZones<V, true>(load, r, x, inside, after, v, m);
    }
}

#if defined(RUV_WIDE_VECTORS)
// The templates are inlined into this function and so compiled for AVX2. It may be called only
// where WideVectors() holds: a processor without AVX2 cannot execute it.
__attribute__((target("avx2"))) void forceRunsWide(const BarLoad& load, const Reactions& r,
                                                   const double* x, int32_t inside, int32_t after,
                                                   double* v, double* m) {
    forceRuns<stationvectors::Double4>(load, r, x, inside, after, v, m);
}
#endif

// AddForce at 81 stations, zone by zone with no test per station: the values of ForceAt.
bool AddForceRuns(const BarLoad& load, const Reactions& r, double* V, double* M, const double* x,
                  int32_t n) {
    const auto fill = [&](int32_t inside, int32_t after, double* v, double* m) {
#if defined(RUV_WIDE_VECTORS)
        if (WideVectors()) {
            forceRunsWide(load, r, x, inside, after, v, m);
        } else {
            forceRuns<stationvectors::Double2>(load, r, x, inside, after, v, m);
        }
#else
        forceRuns<stationvectors::Double2>(load, r, x, inside, after, v, m);
#endif
        // The end stations again, as AddForce has them.
        const double L = x[RunStations - 1];
        // This must follow the runs, which write these two stations as well and leave the rounding
        // residual in their moments.
        for (const int32_t end : {0, RunStations - 1}) {
            VM value = ForceAt(load, r, x[end], L);
            endMomentZero(value, end, RunStations);
            v[end] = value.V;
            m[end] = value.M;
        }
    };
    // On false, AddForce goes on to add the whole load itself, so false has to mean that V and M
    // were left unchanged.
    return AddStationArrays([&load](double at) { return SimpleZone(load, at); }, fill, V, M, x, n,
                            NameSollQy);
}

void AddForce(const BarLoad& load, double* V, double* M, const double* stations, int32_t n) {
    const double L = stations[n - 1];
    // A load at a = 0 has R0 = q1 and R1 = 0, so station 0 alone would show a shear of q1 that
    // does not act in the bar.
    if (IsConcentratedAtEnd(load, L)) {
        return; // straight into a support
    }
    const Reactions r = ForceReactions(load, L);
    if (StationTermsKept() && AddForceRuns(load, r, V, M, stations, n)) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        VM value = ForceAt(load, r, stations[i], L);
        endMomentZero(value, i, n);
        CheckFinite(value.V, value.M, NameSollQy);
        V[i] += value.V;
        M[i] += value.M;
    }
}

void AddCouple(const BarLoad& load, double* V, double* M, const double* stations, int32_t n) {
    const double L = stations[n - 1];
    const Reactions r = CoupleReactions(load, L);
    for (int32_t i = 0; i < n; ++i) {
        VM value = CoupleAt(load, r, stations[i], L);
        endMomentZero(value, i, n);
        // A couple on an end shows, at that end's station, the moment inside the bar next to it.
        if (load.type == LoadType::Concentrated) {
            // This has to come after endMomentZero, which has just cleared the value. For a couple
            // of 8 at a = 0 on L = 4, the moment just past the start is 2x - 8, so station 0 gets
            // -8; with the couple at L the moment climbs as 2x, so the last station gets 8.
            if (load.a == 0.0 && i == 0) {
                value.M = -load.q1;
            } else if (load.a == L && i == n - 1) {
                value.M = load.q1;
            }
        }
        CheckFinite(value.V, value.M, NameSollQxx);
        V[i] += value.V;
        M[i] += value.M;
    }
}

void Clear(double* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        values[i] = 0.0;
    }
}

} // namespace

void AstaAReazQz(const BarLoad& load, double& N0, double& NL, double L) {
    Check(load, L, NameReazQz);
    N0 = AxialTotal(load);
    NL = 0.0;
    CheckFinite(N0, NL, NameReazQz);
}

// R0 and R1 are assigned only after the finite check.
void AstaAReazQy(const BarLoad& load, double& R0, double& R1, double L) {
    Check(load, L, NameReazQy);
    const Reactions r = ForceReactions(load, L);
    CheckFinite(r.R0, r.R1, NameReazQy);
    R0 = r.R0;
    R1 = r.R1;
}

void AstaAReazQxx(const BarLoad& load, double& R0, double& R1, double L) {
    Check(load, L, NameReazQxx);
    const Reactions r = CoupleReactions(load, L);
    CheckFinite(r.R0, r.R1, NameReazQxx);
    R0 = r.R0;
    R1 = r.R1;
}

void AstaASollQz(const BarLoad& load, double* N, const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    // The load is checked before the output is cleared, and the clearing is needed because
    // AddAxial only adds. With n < 1 the routine has already returned, since stations[n - 1] would
    // lie outside the array, and the outputs keep their old contents.
    Check(load, stations[n - 1], NameSollQz);
    Clear(N, n);
    AddAxial(load, N, stations, n);
}

void AstaASollQy(const BarLoad& load, double* V, double* M, const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    Check(load, stations[n - 1], NameSollQy);
    Clear(V, n);
    Clear(M, n);
    AddForce(load, V, M, stations, n);
}

void AstaASollQxx(const BarLoad& load, double* V, double* M, const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    Check(load, stations[n - 1], NameSollQxx);
    Clear(V, n);
    Clear(M, n);
    AddCouple(load, V, M, stations, n);
}

// V, N and M are added to and never cleared here, so the caller must set them before the first
// call. Items along Y and couples about XX share V and M; items along Z go to N alone.
void LoadForcesA(const MemberLoadItem* items, int32_t count, double* V, double* N, double* M,
                 const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    for (int32_t i = 0; i < count; ++i) {
        const BarLoad& load = items[i].load;
        // The skip comes before the check and holds for couples too: a couple on an end, which
        // AstaASollQxx shows at that station, adds nothing here.
        if (IsConcentratedAtEnd(load, L)) {
            continue;
        }
        switch (items[i].direction) {
        case LoadDirection::Y:
            Check(load, L, NameSollQy);
            AddForce(load, V, M, stations, n);
            break;
        case LoadDirection::Z:
            Check(load, L, NameSollQz);
            AddAxial(load, N, stations, n);
            break;
        case LoadDirection::XX:
            Check(load, L, NameSollQxx);
            AddCouple(load, V, M, stations, n);
            break;
        // An item with another direction is passed over without its load being checked.
        default:
            break;
        }
    }
}

} // namespace ruv
