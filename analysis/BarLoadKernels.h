// Closed forms and checks shared by the bar solutions of analysis/ (fixed-end forces, fixed-end
// displacements, simply supported bar). Not for other folders, which call the public routines.
#pragma once

#include "analysis/MemberLoadItem.h"
#include "model/DataStops.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruv::barkernel {

struct AxialEnds {
    double N0 = 0.0;
    double NL = 0.0;
};

// V0, WL, M0, ML of a transverse force or couple load.
struct BendingEnds {
    double V0 = 0.0;
    double WL = 0.0;
    double M0 = 0.0;
    double ML = 0.0;
};

// A concentrated load needs 0 <= a <= L, a distributed one 0 <= a < b <= L; a NaN fails.
bool LoadInsideBar(const BarLoad& load, double L);

bool IsConcentratedAtEnd(const BarLoad& load, double L);

AxialEnds AxialFixedEnds(const BarLoad& load, double L);
BendingEnds ForceFixedEnds(const BarLoad& load, double L, double g);
BendingEnds CoupleFixedEnds(const BarLoad& load, double L, double g);
// Only the start values (V0, M0) or only the end values (WL, ML) of the two above, the others
// 0: the same numbers, for loops that use one end alone.
enum class EndSide { Start, End };
BendingEnds ForceFixedEndsAt(const BarLoad& load, double L, double g, EndSide side);
BendingEnds CoupleFixedEndsAt(const BarLoad& load, double L, double g, EndSide side);
// The shape factors of a uniform load's fixed-end force and moment at one end, which depend on
// where the load lies but not on its intensity q: ForceFixedEndsAt gives W = q·L·φ·w and
// M = q·L·L·φ·m there, φ = 1 / (1 + 12 g), evaluated in this order.
struct UniformEndFactors {
    double w = 0.0;
    double m = 0.0;
};
UniformEndFactors UniformFactorsAt(const BarLoad& load, double L, double g, EndSide side);

// The same with the input check first and a finite result after, both stopping with the name
// of the fixed-end routine of the direction ("AstaIIReazQz", "AstaIIReazQy", "AstaIIReazQxx").
AxialEnds CheckedAxialFixedEnds(const BarLoad& load, double L);
BendingEnds CheckedForceFixedEnds(const BarLoad& load, double L, double g);
BendingEnds CheckedCoupleFixedEnds(const BarLoad& load, double L, double g);
constexpr const char* AxialFixedEndName = "AstaIIReazQz";
constexpr const char* ForceFixedEndName = "AstaIIReazQy";
constexpr const char* CoupleFixedEndName = "AstaIIReazQxx";

bool AllFinite(const AxialEnds& ends);
bool AllFinite(const BendingEnds& ends);
bool AllFinite(const double* values, int32_t n);

// Whether the processor runs the 256-bit variants of the station loops (x86-64 with AVX2).
// Lane by lane they do the operations of the 128-bit ones, so the results are the same.
// Inline: every member of every case asks it.
namespace detail {
extern const bool wideVectors; // found before main
} // namespace detail
inline bool WideVectors() {
    return detail::wideVectors;
}

// Where a station lies with respect to a load of the fixed-end bar: a station exactly at a
// belongs to the part before the load, one exactly at b to the part after it.
enum class Zone { Before, Inside, After };
// Inline: the loops over the stations ask it at every station.
inline Zone FixedEndZone(const BarLoad& load, double x) {
    if (x <= load.a) {
        return Zone::Before;
    }
    if (load.type == LoadType::Concentrated || x >= load.b) {
        return Zone::After;
    }
    return Zone::Inside;
}

// Whether x[i] <= x[i + 1] for every i < n - 1 (false with a NaN among them).
bool Ascending(const double* x, int32_t n);

// The end of the run of zone that starts at first, by bisection over [first, last).
template <class ZoneOf>
const double* ZoneRunEnd(ZoneOf zoneOf, Zone zone, const double* first, const double* last) {
    while (first < last) {
        const double* middle = first + (last - first) / 2;
        if (zoneOf(*middle) == zone) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    return first;
}

// The runs below over stations known to ascend, found by bisection: along ascending stations
// the zones of a load (FixedEndZone, SimpleZone: comparisons with its ends) never go back.
template <class ZoneOf>
void AscendingZoneRuns(ZoneOf zoneOf, const double* x, int32_t n, int32_t& inside, int32_t& after) {
    const double* before = ZoneRunEnd(zoneOf, Zone::Before, x, x + n);
    inside = static_cast<int32_t>(before - x);
    after = static_cast<int32_t>(ZoneRunEnd(zoneOf, Zone::Inside, before, x + n) - x);
}

// Ascending stations x[0..n) split into the run before a load, the run inside it and the run
// after it, as zoneOf(x) tells them: [0, inside), [inside, after), [after, n); false when they
// do not fall so. zoneOf never goes back along ascending stations (see AscendingZoneRuns).
template <class ZoneOf>
bool ZoneRuns(ZoneOf zoneOf, const double* x, int32_t n, int32_t& inside, int32_t& after) {
    if (Ascending(x, n)) {
        AscendingZoneRuns(zoneOf, x, n, inside, after);
        return true;
    }
    // Stations out of order (or a NaN among them): station by station.
    inside = 0;
    while (inside < n && zoneOf(x[inside]) == Zone::Before) {
        ++inside;
    }
    after = inside;
    while (after < n && zoneOf(x[after]) == Zone::Inside) {
        ++after;
    }
    for (int32_t i = after; i < n; ++i) {
        if (zoneOf(x[i]) != Zone::After) {
            return false;
        }
    }
    return true;
}

// Shear and moment of a load at 81 ascending stations formed zone by zone and added to V and
// M: fill(inside, after, v, m) writes every value of the two arrays of 81, given the runs
// ZoneRuns finds with zoneOf; a value that is not finite stops with name before anything is
// added. false, with nothing added, at another count or when the stations do not fall into
// runs.
constexpr int32_t RunStations = 81;
template <class ZoneOf, class FillArrays>
bool AddStationArrays(ZoneOf zoneOf, FillArrays fill, double* V, double* M, const double* x,
                      int32_t n, const char* name) {
    int32_t inside = 0, after = 0;
    if (n != RunStations || !ZoneRuns(zoneOf, x, n, inside, after)) {
        return false;
    }
    std::array<double, RunStations> v, m; // every value written by fill
    fill(inside, after, v.data(), m.data());
    if (!AllFinite(v.data(), n) || !AllFinite(m.data(), n)) {
        DataStop(name, datastop::ResultsNotFinite);
    }
    for (std::size_t i = 0; i < RunStations; ++i) {
        V[i] += v[i];
        M[i] += m[i];
    }
    return true;
}

// Slope of a linear load per metre, (q2 - q1)/(b - a).
double LinearSlope(const BarLoad& load);

} // namespace ruv::barkernel
