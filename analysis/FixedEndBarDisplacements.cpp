// Displacements of the fixed-fixed shear-flexible bar. Where the bar is unloaded between a
// station and a fixed end, the displacement follows from that end's values alone; a station
// inside a distributed load splits it there into the part before and the part after, each
// with the station on its unloaded side, and superposes the two.
#include "analysis/FixedEndBarDisplacements.h"

#include "analysis/BarLoadKernels.h"
#include "analysis/StationVectors.h"
#include "core/DialogServices.h"
#include "model/DataStops.h"
#include "model/ModelTables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace ruv {

using namespace barkernel;

namespace {

struct Deflection {
    double EJv = 0.0;
    double EJpsi = 0.0;
};

// The deflection and slope at a station x with nothing of the load between the start node
// and x (startSide), or between x and the end node (endSide, r = L - x); gLL = g·L·L. T is a
// double or a vector of them, S a double or a T: lane by lane the same operations.
template <class T, class S>
[[gnu::always_inline]] inline void startSide(const T& x, double gLL, const S& V0, const S& M0,
                                             T& EJv, T& EJpsi) {
    EJv = gLL * V0 * x - M0 * x * x / 2.0 - V0 * x * x * x / 6.0;
    EJpsi = -(M0 * x + V0 * x * x / 2.0);
}

template <class T, class S>
[[gnu::always_inline]] inline void endSide(const T& r, double gLL, const S& WL, const S& ML, T& EJv,
                                           T& EJpsi) {
    EJv = gLL * WL * r - ML * r * r / 2.0 - WL * r * r * r / 6.0;
    EJpsi = ML * r + WL * r * r / 2.0;
}

// Station at x with nothing of the load between the start node and x.
Deflection StartSide(double V0, double M0, double x, double L, double g) {
    Deflection d;
    startSide(x, g * L * L, V0, M0, d.EJv, d.EJpsi);
    return d;
}

// Station at x with nothing of the load between x and the end node.
Deflection EndSide(double WL, double ML, double x, double L, double g) {
    Deflection d;
    endSide(L - x, g * L * L, WL, ML, d.EJv, d.EJpsi);
    return d;
}

Deflection DeflectionAt(const BarLoad& load, const BendingEnds& e, bool couple, double x, double L,
                        double g) {
    switch (FixedEndZone(load, x)) {
    case Zone::Before:
        return StartSide(e.V0, e.M0, x, L, g);
    case Zone::After:
        return EndSide(e.WL, e.ML, x, L, g);
    case Zone::Inside:
        break;
    }
    BarLoad before = load;
    BarLoad after = load;
    before.b = x;
    after.a = x;
    if (load.type == LoadType::Linear) {
        const double qx = load.q1 + (load.q2 - load.q1) * (x - load.a) / (load.b - load.a);
        before.q2 = qx;
        after.q1 = qx;
    }
    // Only the end values of the part before and the start values of the part after are used.
    const BendingEnds eb = couple ? CoupleFixedEndsAt(before, L, g, EndSide::End)
                                  : ForceFixedEndsAt(before, L, g, EndSide::End);
    const BendingEnds ea = couple ? CoupleFixedEndsAt(after, L, g, EndSide::Start)
                                  : ForceFixedEndsAt(after, L, g, EndSide::Start);
    const Deflection d1 = EndSide(eb.WL, eb.ML, x, L, g);
    const Deflection d2 = StartSide(ea.V0, ea.M0, x, L, g);
    return {d1.EJv + d2.EJv, d1.EJpsi + d2.EJpsi};
}

double AxialDisplacementAt(const BarLoad& load, const AxialEnds& e, double x, double L) {
    switch (FixedEndZone(load, x)) {
    case Zone::Before:
        return e.N0 * x;
    case Zone::After:
        return e.NL * (x - L);
    case Zone::Inside:
        break;
    }
    const double t = x - load.a;
    if (load.type == LoadType::Uniform) {
        return e.N0 * x - load.q1 * t * t / 2.0;
    }
    return e.N0 * x - load.q1 * t * t / 2.0 - LinearSlope(load) * t * t * t / 6.0;
}

BendingEnds CheckedEnds(const BarLoad& load, bool couple, double L, double g) {
    return couple ? CheckedCoupleFixedEnds(load, L, g) : CheckedForceFixedEnds(load, L, g);
}

constexpr int32_t KeptStations = 81;

// Values derived from a member's 81 stations and a few parameters, kept for the keys met last:
// a job has few members and every case meets them again.
template <typename Value> class StationKeyed {
public:
    // The value for these stations and parameters, made by make(value) when it is not kept.
    template <typename Make>
    const Value& of(const double* stations, const std::array<double, 3>& parameters, Make make) {
        // From the entry met last; the parameters and the last station tell most keys apart
        // before the whole of them is compared.
        for (std::size_t n = 0; n < entries_.size(); ++n) {
            const std::size_t at = (last_ + n) % entries_.size();
            const Entry& entry = entries_[at];
            if (entry.used &&
                std::memcmp(entry.key.parameters.data(), parameters.data(), sizeof parameters) ==
                    0 &&
                std::memcmp(&entry.key.stations[KeptStations - 1], &stations[KeptStations - 1],
                            sizeof(double)) == 0 &&
                std::memcmp(entry.key.stations.data(), stations, sizeof entry.key.stations) == 0) {
                last_ = at;
                return entry.value;
            }
        }
        last_ = next_;
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.key.parameters = parameters;
        std::memcpy(entry.key.stations.data(), stations, sizeof entry.key.stations);
        entry.used = true;
        make(entry.value);
        return entry.value;
    }

private:
    struct Key {
        std::array<double, 3> parameters;
        std::array<double, KeptStations> stations;
    };
    struct Entry {
        bool used = false;
        Key key{};
        Value value{};
    };
    std::array<Entry, 32> entries_{};
    std::size_t next_ = 0;
    std::size_t last_ = 0;
};

// The factors of the two parts into which each station splits a uniform load (the end of the
// part before it, the start of the part after it), station by station in arrays of their own
// so that the loops over the stations run on vectors.
using StationValues = std::array<double, KeptStations>;
struct StationSplits {
    StationValues beforeW{};
    StationValues beforeM{};
    StationValues afterW{};
    StationValues afterM{};
    // Whether the stations ascend, and the runs they fall into: [0, inside) before the load,
    // [inside, after) inside it, the rest after it. Both follow from the key.
    bool ascending = false;
    int32_t inside = 0;
    int32_t after = 0;
};

// The splits of a uniform load at 81 ascending stations, or nullptr at other counts or
// when they do not ascend.
const StationSplits* uniformSplits(const BarLoad& load, const double* stations, int32_t n,
                                   double g) {
    static StationKeyed<StationSplits> kept;
    if (n != KeptStations) {
        return nullptr;
    }
    const double L = stations[n - 1];
    const StationSplits& found = kept.of(stations, {load.a, load.b, g}, [&](StationSplits& splits) {
        splits.ascending = std::is_sorted(stations, stations + n);
        const auto zoneOf = [&load](double x) { return FixedEndZone(load, x); };
        splits.ascending =
            splits.ascending && ZoneRuns(zoneOf, stations, n, splits.inside, splits.after);
        for (std::size_t i = 0; i < KeptStations; ++i) {
            BarLoad before = load;
            BarLoad after = load;
            before.b = stations[i];
            after.a = stations[i];
            const UniformEndFactors b = UniformFactorsAt(before, L, g, EndSide::End);
            const UniformEndFactors a = UniformFactorsAt(after, L, g, EndSide::Start);
            splits.beforeW[i] = b.w;
            splits.beforeM[i] = b.m;
            splits.afterW[i] = a.w;
            splits.afterM[i] = a.m;
        }
    });
    return found.ascending ? &found : nullptr;
}

bool keepStationTerms = true;

// The shear factor φ of g, as every closed form here forms it.
double phiOf(double g) {
    return 1.0 / (1.0 + 12.0 * g);
}

// The terms of the end-displacement shapes at the stations that depend on where they lie.
struct BendingShapes {
    StationValues xi{};
    StationValues eta{};
    StationValues startDeflection{}; // eta² - c·eta - 6g
    StationValues endDeflection{};   // xi² - c·xi - 6g
    StationValues startSlope{};      // 3 eta - 2c
    StationValues endSlope{};        // 3 xi - 2c
};

void formShapes(BendingShapes& s, const double* stations, double g) {
    const double L = stations[KeptStations - 1];
    const double c = 1.0 - 6.0 * g;
    for (std::size_t i = 0; i < KeptStations; ++i) {
        s.xi[i] = stations[i] / L;
        s.eta[i] = 1.0 - s.xi[i];
        s.startDeflection[i] = s.eta[i] * s.eta[i] - c * s.eta[i] - 6.0 * g;
        s.endDeflection[i] = s.xi[i] * s.xi[i] - c * s.xi[i] - 6.0 * g;
        s.startSlope[i] = 3.0 * s.eta[i] - 2.0 * c;
        s.endSlope[i] = 3.0 * s.xi[i] - 2.0 * c;
    }
}

const BendingShapes& bendingShapes(const double* stations, double g) {
    static StationKeyed<BendingShapes> kept;
    return kept.of(stations, {g, 0.0, 0.0}, [&](BendingShapes& s) { formShapes(s, stations, g); });
}

namespace sv = stationvectors;

template <class T> [[gnu::always_inline]] inline void loadAt(const double* p, T& value) {
    std::memcpy(&value, p, sizeof value);
}
template <class T> [[gnu::always_inline]] inline void storeAt(double* p, const T& value) {
    std::memcpy(p, &value, sizeof value);
}

// Collects whether values were finite: x·0 is ±0 for a finite x and NaN otherwise, so the bits
// of the products or-ed together have every exponent bit set only when one was not.
template <class V> struct FiniteBits {
    typename sv::Lanes<V>::Bits lanes{};
    uint64_t single = 0;
    [[gnu::always_inline]] void note(const V& x) {
        lanes |= __builtin_bit_cast(typename sv::Lanes<V>::Bits, x * 0.0);
    }
    [[gnu::always_inline]] void note(const double& x) {
        single |= std::bit_cast<uint64_t>(x * 0.0);
    }
    [[gnu::always_inline]] bool finite() const {
        uint64_t all = single;
        for (int32_t lane = 0; lane < sv::Lanes<V>::count; ++lane) {
            all |= lanes[lane];
        }
        return sv::FiniteBits(all);
    }
};

// A uniform force load at the 81 stations from the kept factors, zone by zone (the stations
// ascend, so each zone is one run of them): the same products, in the same order, as
// DeflectionAt forms through StartSide, ForceFixedEndsAt and EndSide at each station.
struct UniformLoadTerms {
    BendingEnds e;
    double qLphi;
    double qLLphi;
};
struct UniformRun {
    UniformLoadTerms load;
    const StationSplits* f;
    const double* x;
    double L;
    double gLL;
    double* EJv;
    double* second; // takes thetaSign·E·J·ψ
    double thetaSign;
};

// E·J·v and E·J·ψ of the load at the station x (T double) or the stations of a vector from
// station at on, which lie in zone.
template <class T>
[[gnu::always_inline]] inline void uniformValues(const UniformLoadTerms& q, const StationSplits* f,
                                                 double L, double gLL, const T& x, std::size_t at,
                                                 Zone zone, T& v, T& psi) {
    if (zone == Zone::Before) {
        startSide(x, gLL, q.e.V0, q.e.M0, v, psi);
    } else if (zone == Zone::After) {
        const T r = L - x;
        endSide(r, gLL, q.e.WL, q.e.ML, v, psi);
    } else {
        T bW, bM, aW, aM;
        loadAt(f->beforeW.data() + at, bW);
        loadAt(f->beforeM.data() + at, bM);
        loadAt(f->afterW.data() + at, aW);
        loadAt(f->afterM.data() + at, aM);
        const T WL = q.qLphi * bW;
        const T ML = q.qLLphi * bM;
        const T V0 = q.qLphi * aW;
        const T M0 = q.qLLphi * aM;
        const T r = L - x;
        T endV, endPsi, startV, startPsi;
        endSide(r, gLL, WL, ML, endV, endPsi);
        startSide(x, gLL, V0, M0, startV, startPsi);
        v = endV + startV;
        psi = endPsi + startPsi;
    }
}

// The values of one station (T double) or of a vector of them from station i on, added.
template <class T, class V>
[[gnu::always_inline]] inline void uniformAt(const UniformRun& u, int32_t i, Zone zone,
                                             FiniteBits<V>& bits) {
    const auto at = static_cast<std::size_t>(i);
    T x, v, psi;
    loadAt(u.x + at, x);
    uniformValues(u.load, u.f, u.L, u.gLL, x, at, zone, v, psi);
    bits.note(v);
    bits.note(psi);
    T EJv, second;
    loadAt(u.EJv + at, EJv);
    loadAt(u.second + at, second);
    storeAt(u.EJv + at, EJv + v);
    storeAt(u.second + at, second + u.thetaSign * psi);
}

// Stations [begin, end) of one zone, whole vectors first.
template <class V>
[[gnu::always_inline]] inline void uniformZone(const UniformRun& u, int32_t begin, int32_t end,
                                               Zone zone, FiniteBits<V>& bits) {
    int32_t i = begin;
    for (; i + sv::Lanes<V>::count <= end; i += sv::Lanes<V>::count) {
        uniformAt<V>(u, i, zone, bits);
    }
    for (; i < end; ++i) {
        uniformAt<double>(u, i, zone, bits);
    }
}

template <class V> [[gnu::always_inline]] inline bool addUniformOf(const UniformRun& run) {
    // A copy that the stores into the rows cannot touch, so that its values stay in registers.
    const UniformRun u = run;
    FiniteBits<V> bits;
    uniformZone(u, 0, u.f->inside, Zone::Before, bits);
    uniformZone(u, u.f->inside, u.f->after, Zone::Inside, bits);
    uniformZone(u, u.f->after, KeptStations, Zone::After, bits);
    return bits.finite();
}

#if defined(RUV_WIDE_VECTORS)
__attribute__((target("avx2"))) bool addUniformWide(const UniformRun& u) {
    return addUniformOf<sv::Double4>(u);
}
#endif

// Adds the values of the load at every station; false when one was not finite (the arrays are
// then left partly added).
bool AddUniformDeflections(const UniformRun& u) {
#if defined(RUV_WIDE_VECTORS)
    if (WideVectors()) {
        return addUniformWide(u);
    }
#endif
    return addUniformOf<sv::Double2>(u);
}

// thetaSign +1 adds E·J·ψ to the second array, -1 subtracts it (E·J·θ).
void AddDeflections(const BarLoad& load, const BendingEnds& e, bool couple, double* EJv,
                    double* second, double thetaSign, const double* stations, int32_t n, double g) {
    const double L = stations[n - 1];
    const StationSplits* splits = keepStationTerms && !couple && load.type == LoadType::Uniform
                                      ? uniformSplits(load, stations, n, g)
                                      : nullptr;
    if (splits) {
        const double phi = phiOf(g);
        const double qL = load.q1 * L;
        const UniformRun run{
            {e, qL * phi, qL * L * phi}, splits, stations, L, g * L * L, EJv, second, thetaSign};
        if (!AddUniformDeflections(run)) {
            DataStop(ForceFixedEndName, datastop::ResultsNotFinite);
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const Deflection d = DeflectionAt(load, e, couple, stations[i], L, g);
        if (!std::isfinite(d.EJv) || !std::isfinite(d.EJpsi)) {
            DataStop(couple ? CoupleFixedEndName : ForceFixedEndName, datastop::ResultsNotFinite);
        }
        EJv[i] += d.EJv;
        second[i] += thetaSign * d.EJpsi;
    }
}

void AddAxialDisplacements(const BarLoad& load, const AxialEnds& e, double* EAu,
                           const double* stations, int32_t n) {
    const double L = stations[n - 1];
    for (int32_t i = 0; i < n; ++i) {
        const double u = AxialDisplacementAt(load, e, stations[i], L);
        if (!std::isfinite(u)) {
            DataStop(AxialFixedEndName, datastop::ResultsNotFinite);
        }
        EAu[i] += u;
    }
}

void Clear(double* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        values[i] = 0.0;
    }
}

void SingleBending(const BarLoad& load, bool couple, double* EJv, double* EJpsi,
                   const double* stations, int32_t n, double g) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    const BendingEnds e = CheckedEnds(load, couple, L, g);
    Clear(EJv, n);
    Clear(EJpsi, n);
    if (!IsConcentratedAtEnd(load, L)) {
        AddDeflections(load, e, couple, EJv, EJpsi, 1.0, stations, n, g);
    }
}

// The end-displacement field at the 81 stations from the kept shapes, written into the rows:
// the products of EndBendingToStations in its order.
struct BendingRun {
    const BendingShapes* s;
    const double* x;
    double vO;
    double chord;
    double LAphi;
    double LBphi;
    double Aphi;
    double Bphi;
    double ej;
    double* deflection;
    double* rotation;
    const double* moments; // with Curvature
    double* curvature;
    double curvatureShift;     // with Curvature == Shifted
    const double* axialForces; // with Still
    double* axial;
    double* strain;
    double strainValue;
    double twoC; // 2 c, c = 1 - 6 g
};

// Whether every value noted had the bits of +0.
template <class V> struct ZeroBits {
    typename sv::Lanes<V>::Bits lanes{};
    uint64_t single = 0;
    [[gnu::always_inline]] void note(const V& x) {
        lanes |= __builtin_bit_cast(typename sv::Lanes<V>::Bits, x);
    }
    [[gnu::always_inline]] void note(const double& x) { single |= std::bit_cast<uint64_t>(x); }
    [[gnu::always_inline]] bool zero() const {
        uint64_t all = single;
        for (int32_t lane = 0; lane < sv::Lanes<V>::count; ++lane) {
            all |= lanes[lane];
        }
        return all == 0;
    }
};

// What the run does with the moments: nothing, curvature = M / EJ, or that plus the shift.
enum Curvature { NoCurvature, Divided, Shifted };

// The rows at the station x (T double) or the stations of a vector from station at on; loaded,
// EJv and EJtheta are the loads' values there.
template <class T, bool Loaded, Curvature Moments, bool Still, class V>
[[gnu::always_inline]] inline void bendingRowsFrom(const BendingRun& b, std::size_t at, const T& x,
                                                   const T& EJv, const T& EJtheta,
                                                   FiniteBits<V>& bits, ZeroBits<V>& axialBits) {
    T xi, startDeflection, endDeflection;
    loadAt(b.s->xi.data() + at, xi);
    loadAt(b.s->startDeflection.data() + at, startDeflection);
    loadAt(b.s->endDeflection.data() + at, endDeflection);
    // Formed again as formShapes forms them, which costs less than reading them.
    const T eta = 1.0 - xi;
    const T startSlope = 3.0 * eta - b.twoC;
    const T endSlope = 3.0 * xi - b.twoC;
    const T v = b.vO + b.chord * x - b.LAphi * eta * startDeflection + b.LBphi * xi * endDeflection;
    const T psi = b.chord + b.Aphi * eta * startSlope + b.Bphi * xi * endSlope;
    bits.note(v);
    bits.note(psi);
    if constexpr (Loaded) {
        storeAt(b.deflection + at, EJv / b.ej + v);
        storeAt(b.rotation + at, EJtheta / b.ej - psi);
    } else {
        storeAt(b.deflection + at, 0.0 + v);
        storeAt(b.rotation + at, 0.0 - psi);
    }
    if constexpr (Moments != NoCurvature) {
        T M;
        loadAt(b.moments + at, M);
        if constexpr (Moments == Shifted) {
            storeAt(b.curvature + at, M / b.ej + b.curvatureShift);
        } else {
            storeAt(b.curvature + at, M / b.ej);
        }
    }
    if constexpr (Still) {
        T N, none, strain;
        loadAt(b.axialForces + at, N);
        axialBits.note(N);
        sv::SetLanes(none, 0.0);
        sv::SetLanes(strain, b.strainValue);
        storeAt(b.axial + at, none);
        storeAt(b.strain + at, strain);
    }
}

// The same with the loads' values read from the rows.
template <class T, bool Loaded, Curvature Moments, bool Still, class V>
[[gnu::always_inline]] inline void bendingRowsAt(const BendingRun& b, int32_t i,
                                                 FiniteBits<V>& bits, ZeroBits<V>& axialBits) {
    const auto at = static_cast<std::size_t>(i);
    T x, EJv{}, EJtheta{};
    loadAt(b.x + at, x);
    if constexpr (Loaded) {
        loadAt(b.deflection + at, EJv);
        loadAt(b.rotation + at, EJtheta);
    }
    bendingRowsFrom<T, Loaded, Moments, Still>(b, at, x, EJv, EJtheta, bits, axialBits);
}

// Whether v and ψ were finite, and with Still whether the axial forces were all +0.
struct RowsChecked {
    bool finite = true;
    bool axialFree = true;
};

template <class V, bool Loaded, Curvature Moments, bool Still>
[[gnu::always_inline]] inline RowsChecked bendingRowsOf(const BendingRun& run) {
    // A copy that the stores into the rows cannot touch, so that its values stay in registers.
    const BendingRun b = run;
    FiniteBits<V> bits;
    ZeroBits<V> axialBits;
    int32_t i = 0;
    for (; i + sv::Lanes<V>::count <= KeptStations; i += sv::Lanes<V>::count) {
        bendingRowsAt<V, Loaded, Moments, Still>(b, i, bits, axialBits);
    }
    for (; i < KeptStations; ++i) {
        bendingRowsAt<double, Loaded, Moments, Still>(b, i, bits, axialBits);
    }
    return {bits.finite(), axialBits.zero()};
}

#if defined(RUV_WIDE_VECTORS)
template <bool Loaded, Curvature Moments, bool Still>
__attribute__((target("avx2"))) RowsChecked bendingRowsWide(const BendingRun& b) {
    return bendingRowsOf<sv::Double4, Loaded, Moments, Still>(b);
}
#endif

template <bool Loaded, Curvature Moments, bool Still> RowsChecked bendingRows(const BendingRun& b) {
#if defined(RUV_WIDE_VECTORS)
    if (WideVectors()) {
        return bendingRowsWide<Loaded, Moments, Still>(b);
    }
#endif
    return bendingRowsOf<sv::Double2, Loaded, Moments, Still>(b);
}

template <bool Loaded, bool Still>
RowsChecked bendingRowsOfLoad(const BendingRun& b, Curvature moments) {
    switch (moments) {
    case Divided:
        return bendingRows<Loaded, Divided, Still>(b);
    case Shifted:
        return bendingRows<Loaded, Shifted, Still>(b);
    case NoCurvature:
        break;
    }
    // The still rows come only with the curvature.
    return bendingRows<Loaded, NoCurvature, false>(b);
}

RowsChecked bendingRowsOfCase(const BendingRun& b, Curvature moments, bool loaded, bool still) {
    if (loaded) {
        return still ? bendingRowsOfLoad<true, true>(b, moments)
                     : bendingRowsOfLoad<true, false>(b, moments);
    }
    return still ? bendingRowsOfLoad<false, true>(b, moments)
                 : bendingRowsOfLoad<false, false>(b, moments);
}

// Uniform loads over one stretch of the bar, which share its splits and zones: their values
// at a station are summed from +0 in their order, as their passes add them into cleared rows.
constexpr int32_t MostUniformLoads = 16;
struct UniformLoads {
    std::array<UniformLoadTerms, MostUniformLoads> terms;
    int32_t count;
    const StationSplits* f;
    double L;
    double gLL;
    double thetaSign;
};

// Whether the loads' values and the rows' v and ψ were finite, and the axial forces all +0.
struct LoadedRowsChecked {
    bool loadsFinite = true;
    RowsChecked rows;
};

template <class T, Curvature Moments, class V>
[[gnu::always_inline]] inline void loadedRowsAt(const BendingRun& b, const UniformLoads& u,
                                                int32_t i, Zone zone, FiniteBits<V>& loadBits,
                                                FiniteBits<V>& bits, ZeroBits<V>& axialBits) {
    const auto at = static_cast<std::size_t>(i);
    T x, EJv, EJtheta;
    loadAt(b.x + at, x);
    sv::SetLanes(EJv, 0.0);
    sv::SetLanes(EJtheta, 0.0);
    for (int32_t k = 0; k < u.count; ++k) {
        T v, psi;
        uniformValues(u.terms[static_cast<std::size_t>(k)], u.f, u.L, u.gLL, x, at, zone, v, psi);
        loadBits.note(v);
        loadBits.note(psi);
        EJv = EJv + v;
        EJtheta = EJtheta + u.thetaSign * psi;
    }
    bendingRowsFrom<T, true, Moments, true>(b, at, x, EJv, EJtheta, bits, axialBits);
}

template <class V, Curvature Moments>
[[gnu::always_inline]] inline LoadedRowsChecked loadedRowsOf(const BendingRun& run,
                                                             const UniformLoads& loads) {
    // Copies that the stores into the rows cannot touch.
    const BendingRun b = run;
    const UniformLoads u = loads;
    FiniteBits<V> loadBits, bits;
    ZeroBits<V> axialBits;
    const int32_t bounds[4] = {0, u.f->inside, u.f->after, KeptStations};
    const Zone zones[3] = {Zone::Before, Zone::Inside, Zone::After};
    for (std::size_t z = 0; z < 3; ++z) {
        int32_t i = bounds[z];
        for (; i + sv::Lanes<V>::count <= bounds[z + 1]; i += sv::Lanes<V>::count) {
            loadedRowsAt<V, Moments>(b, u, i, zones[z], loadBits, bits, axialBits);
        }
        for (; i < bounds[z + 1]; ++i) {
            loadedRowsAt<double, Moments>(b, u, i, zones[z], loadBits, bits, axialBits);
        }
    }
    return {loadBits.finite(), {bits.finite(), axialBits.zero()}};
}

#if defined(RUV_WIDE_VECTORS)
template <Curvature Moments>
__attribute__((target("avx2"))) LoadedRowsChecked loadedRowsWide(const BendingRun& b,
                                                                 const UniformLoads& u) {
    return loadedRowsOf<sv::Double4, Moments>(b, u);
}
#endif

template <Curvature Moments>
LoadedRowsChecked loadedRows(const BendingRun& b, const UniformLoads& u) {
#if defined(RUV_WIDE_VECTORS)
    if (WideVectors()) {
        return loadedRowsWide<Moments>(b, u);
    }
#endif
    return loadedRowsOf<sv::Double2, Moments>(b, u);
}

} // namespace

struct BarStations {
    StationValues x{};
    BendingShapes shapes{};
    double phi = 0.0;  // 1 / (1 + 12 g)
    double twoC = 0.0; // 2 c, c = 1 - 6 g
};

const BarStations* KeptBarStations(double L, double g) {
    if (!keepStationTerms) {
        return nullptr;
    }
    // The lengths and shear parameters of a job's members, from the one met last: their bits
    // are the key, as the stations and shapes follow from them alone.
    struct Entry {
        uint64_t length = 0;
        uint64_t shear = 0;
        BarStations bar{};
    };
    static std::array<Entry, 32> kept{};
    static std::size_t used = 0;
    static std::size_t last = 0;
    static std::size_t next = 0;
    const auto length = std::bit_cast<uint64_t>(L);
    const auto shear = std::bit_cast<uint64_t>(g);
    std::size_t at = last;
    for (std::size_t n = 0; n < used; ++n) {
        if (kept[at].length == length && kept[at].shear == shear) {
            last = at;
            return &kept[at].bar;
        }
        at = at + 1 == used ? 0 : at + 1;
    }
    Entry& entry = kept[next];
    last = next;
    next = (next + 1) % kept.size();
    used = std::max(used, next == 0 ? kept.size() : next);
    entry.length = length;
    entry.shear = shear;
    StationAbscissae(entry.bar.x, L, KeptStations);
    formShapes(entry.bar.shapes, entry.bar.x.data(), g);
    entry.bar.phi = phiOf(g);
    entry.bar.twoC = 2.0 * (1.0 - 6.0 * g);
    return &entry.bar;
}

const double* StationsOf(const BarStations& bar) {
    return bar.x.data();
}

void KeepStationTerms(bool keep) {
    keepStationTerms = keep;
}

bool StationTermsKept() {
    return keepStationTerms;
}

void AstaIISpostQz(const BarLoad& load, double* EAu, const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    const AxialEnds e = CheckedAxialFixedEnds(load, L);
    Clear(EAu, n);
    if (!IsConcentratedAtEnd(load, L)) {
        AddAxialDisplacements(load, e, EAu, stations, n);
    }
}

void AstaIISpostQy(const BarLoad& load, double* EJv, double* EJpsi, const double* stations,
                   int32_t n, double g) {
    SingleBending(load, false, EJv, EJpsi, stations, n, g);
}

void AstaIISpostQxx(const BarLoad& load, double* EJv, double* EJpsi, const double* stations,
                    int32_t n, double g) {
    SingleBending(load, true, EJv, EJpsi, stations, n, g);
}

void LoadDisplacementsE2(const MemberLoadItem* items, int32_t count, double* EJv, double* EAu,
                         double* EJtheta, const double* stations, int32_t n, double g) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    for (int32_t i = 0; i < count; ++i) {
        const BarLoad& load = items[i].load;
        if (IsConcentratedAtEnd(load, L)) {
            continue;
        }
        switch (items[i].direction) {
        case LoadDirection::Y:
        case LoadDirection::XX: {
            const bool couple = items[i].direction == LoadDirection::XX;
            AddDeflections(load, CheckedEnds(load, couple, L, g), couple, EJv, EJtheta, -1.0,
                           stations, n, g);
            break;
        }
        case LoadDirection::Z:
            AddAxialDisplacements(load, CheckedAxialFixedEnds(load, L), EAu, stations, n);
            break;
        default:
            break;
        }
    }
}

void EndBendingToStations(const double* ends, double* v, double* psi, const double* stations,
                          int32_t n, double g) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    const double phi = phiOf(g);
    const double c = 1.0 - 6.0 * g;
    const double vO = ends[0];
    const double vX = ends[1];
    const double chord = (vX - vO) / L;
    const double A = ends[2] - chord;
    const double B = ends[3] - chord;
    if (n == KeptStations && keepStationTerms) {
        // The shape terms of the stations, kept; the products are taken in the order of the
        // loop below.
        const BendingShapes& s = bendingShapes(stations, g);
        const double LAphi = L * A * phi;
        const double LBphi = L * B * phi;
        const double Aphi = A * phi;
        const double Bphi = B * phi;
        for (std::size_t i = 0; i < KeptStations; ++i) {
            v[i] = vO + chord * stations[i] - LAphi * s.eta[i] * s.startDeflection[i] +
                   LBphi * s.xi[i] * s.endDeflection[i];
        }
        for (std::size_t i = 0; i < KeptStations; ++i) {
            psi[i] = chord + Aphi * s.eta[i] * s.startSlope[i] + Bphi * s.xi[i] * s.endSlope[i];
        }
        if (!AllFinite(v, n) || !AllFinite(psi, n)) {
            DataStop("EndBendingToStations", datastop::ResultsNotFinite);
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double x = stations[i];
        const double xi = x / L;
        const double eta = 1.0 - xi;
        v[i] = vO + chord * x - L * A * phi * eta * (eta * eta - c * eta - 6.0 * g) +
               L * B * phi * xi * (xi * xi - c * xi - 6.0 * g);
        psi[i] =
            chord + A * phi * eta * (3.0 * eta - 2.0 * c) + B * phi * xi * (3.0 * xi - 2.0 * c);
    }
    if (!AllFinite(v, n) || !AllFinite(psi, n)) {
        DataStop("EndBendingToStations", datastop::ResultsNotFinite);
    }
}

namespace {

BendingRun bendingRunOf(const double* ends, double* deflection, double* rotation,
                        const BarStations& bar, double ej, const CurvatureRow& curvature) {
    // The terms of EndBendingToStations, formed as it forms them.
    const double* stations = bar.x.data();
    const double L = stations[KeptStations - 1];
    const double phi = bar.phi;
    const double vO = ends[0];
    const double vX = ends[1];
    const double chord = (vX - vO) / L;
    const double A = ends[2] - chord;
    const double B = ends[3] - chord;
    return {&bar.shapes,
            stations,
            vO,
            chord,
            L * A * phi,
            L * B * phi,
            A * phi,
            B * phi,
            ej,
            deflection,
            rotation,
            curvature.moments,
            curvature.curvature,
            curvature.shift,
            curvature.axialForces,
            curvature.axial,
            curvature.strain,
            curvature.strainValue,
            bar.twoC};
}

} // namespace

bool EndBendingIntoRows(const double* ends, double* deflection, double* rotation,
                        const BarStations& bar, double ej, bool loaded,
                        const CurvatureRow& curvature) {
    const BendingRun run = bendingRunOf(ends, deflection, rotation, bar, ej, curvature);
    const Curvature moments = !curvature.moments  ? NoCurvature
                              : curvature.shifted ? Shifted
                                                  : Divided;
    const bool still = curvature.moments && curvature.axialForces;
    const RowsChecked checked = bendingRowsOfCase(run, moments, loaded, still);
    if (!checked.finite) {
        DataStop("EndBendingToStations", datastop::ResultsNotFinite);
    }
    return !still || checked.axialFree;
}

bool UniformLoadsIntoRows(const MemberLoadItem* items, int32_t count, const double* ends,
                          double* deflection, double* rotation, const BarStations& bar, double g,
                          double ej, const CurvatureRow& curvature, bool& axialFree) {
    if (!curvature.moments || !curvature.axialForces || count < 1 || count > MostUniformLoads) {
        return false;
    }
    const BarLoad& first = items[0].load;
    for (int32_t k = 0; k < count; ++k) {
        const MemberLoadItem& item = items[k];
        if (item.direction != LoadDirection::Y || item.load.type != LoadType::Uniform ||
            std::bit_cast<uint64_t>(item.load.a) != std::bit_cast<uint64_t>(first.a) ||
            std::bit_cast<uint64_t>(item.load.b) != std::bit_cast<uint64_t>(first.b)) {
            return false;
        }
    }
    // The terms of each load as AddDeflections forms them; a load that fails its check stops
    // as it would in its own pass, with the name its values would stop with.
    const double* stations = bar.x.data();
    const double L = stations[KeptStations - 1];
    const double phi = phiOf(g);
    UniformLoads loads{};
    for (int32_t k = 0; k < count; ++k) {
        const BarLoad& load = items[k].load;
        const BendingEnds e = CheckedEnds(load, false, L, g);
        const double qL = load.q1 * L;
        loads.terms[static_cast<std::size_t>(k)] = {e, qL * phi, qL * L * phi};
    }
    loads.f = uniformSplits(first, stations, KeptStations, g);
    if (!loads.f) {
        return false;
    }
    loads.count = count;
    loads.L = L;
    loads.gLL = g * L * L;
    loads.thetaSign = -1.0;
    const BendingRun run = bendingRunOf(ends, deflection, rotation, bar, ej, curvature);
    const LoadedRowsChecked checked =
        curvature.shifted ? loadedRows<Shifted>(run, loads) : loadedRows<Divided>(run, loads);
    if (!checked.loadsFinite) {
        DataStop(ForceFixedEndName, datastop::ResultsNotFinite);
    }
    if (!checked.rows.finite) {
        DataStop("EndBendingToStations", datastop::ResultsNotFinite);
    }
    axialFree = checked.rows.axialFree;
    return true;
}

void EndAxialToStations(const double* ends, double* u, const double* stations, int32_t n) {
    if (n < 1) {
        return;
    }
    const double L = stations[n - 1];
    // Both ends still: every station gets +0, which the formula gives for any signs of zero.
    if (ends[0] == 0.0 && ends[1] == 0.0 && std::isfinite(L) && L > 0.0) {
        std::fill(u, u + n, 0.0);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        u[i] = ends[0] + stations[i] * (ends[1] - ends[0]) / L;
    }
    if (!AllFinite(u, n)) {
        DataStop("EndAxialToStations", datastop::ResultsNotFinite);
    }
}

} // namespace ruv
