// Runs of doubles taken two at a time (the x86-64 baseline) or four at a time (where the
// processor has AVX2) by the loops over the stations of the analysis. Lane by lane the
// operations are the same, so are the results. For analysis/ only.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ruv::stationvectors {

#if defined(__GNUC__) && defined(__x86_64__)
#define RUV_WIDE_VECTORS 1
#endif

typedef double Double2 __attribute__((vector_size(16)));
typedef uint64_t Bits2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef uint64_t Bits4 __attribute__((vector_size(32)));

template <class V> struct Lanes;
template <> struct Lanes<Double2> {
    static constexpr int32_t count = 2;
    using Bits = Bits2;
};
template <> struct Lanes<Double4> {
    static constexpr int32_t count = 4;
    using Bits = Bits4;
};

constexpr uint64_t ExponentBits = 0x7FF0000000000000u;

// value in every lane, its bits as they are (a -0 stays -0). An out parameter: a vector
// returned by value would change the ABI between the variants.
template <class V> [[gnu::always_inline]] inline void Splat(V& lanes, double value) {
    double values[Lanes<V>::count];
    for (double& lane : values) {
        lane = value;
    }
    std::memcpy(&lanes, values, sizeof lanes);
}

// Shear and moment at a station (T double) or at the stations of a vector's lanes.
template <class T> struct ForcePair {
    T V;
    T M;
};

// value as a T: itself, or in every lane.
template <class T> [[gnu::always_inline]] inline void SetLanes(T& lanes, double value) {
    if constexpr (std::is_same_v<T, double>) {
        lanes = value;
    } else {
        Splat(lanes, value);
    }
}

// v[i] and m[i] of the stations x[begin, end) from at(x, pair), with x and pair of V for whole
// vectors of stations, then of double one station at a time: a formula written once for T
// does the same operations in each lane as at one station.
template <class V, class At>
[[gnu::always_inline]] inline void StationRun(const double* x, int32_t begin, int32_t end,
                                              double* v, double* m, const At& at) {
    constexpr int32_t lanes = Lanes<V>::count;
    int32_t i = begin;
    for (; i + lanes <= end; i += lanes) {
        V stations;
        std::memcpy(&stations, x + i, sizeof stations);
        ForcePair<V> pair;
        at(stations, pair);
        std::memcpy(v + i, &pair.V, sizeof pair.V);
        std::memcpy(m + i, &pair.M, sizeof pair.M);
    }
    for (; i < end; ++i) {
        ForcePair<double> pair;
        at(x[i], pair);
        v[i] = pair.V;
        m[i] = pair.M;
    }
}

// As StationRun, but the pairs of terms formulas, at(x, term, pair) for term = 0, 1, ..., are
// added to v[i] and m[i] one after the other (v[i] + V, m[i] + M). The bits of every pair value
// times 0 are or-ed into values and those of every sum times 0 into sums: every exponent bit
// set in them tells that some value, or some sum, was not finite (a sum that is not finite
// stays so whatever is added to it: the last one tells).
template <class V, class At>
[[gnu::always_inline]] inline void StationAddRun(const double* x, int32_t begin, int32_t end,
                                                 double* v, double* m, int32_t terms, const At& at,
                                                 uint64_t& values, uint64_t& sums) {
    constexpr int32_t lanes = Lanes<V>::count;
    using Bits = typename Lanes<V>::Bits;
    const V zero{};
    Bits valueBits{}, sumBits{};
    int32_t i = begin;
    for (; i + lanes <= end; i += lanes) {
        V stations, shear, moment;
        std::memcpy(&stations, x + i, sizeof stations);
        std::memcpy(&shear, v + i, sizeof shear);
        std::memcpy(&moment, m + i, sizeof moment);
        for (int32_t term = 0; term < terms; ++term) {
            ForcePair<V> pair;
            at(stations, term, pair);
            shear = shear + pair.V;
            moment = moment + pair.M;
            valueBits |=
                __builtin_bit_cast(Bits, pair.V * zero) | __builtin_bit_cast(Bits, pair.M * zero);
        }
        sumBits |= __builtin_bit_cast(Bits, shear * zero) | __builtin_bit_cast(Bits, moment * zero);
        std::memcpy(v + i, &shear, sizeof shear);
        std::memcpy(m + i, &moment, sizeof moment);
    }
    for (int32_t lane = 0; lane < lanes; ++lane) {
        values |= valueBits[lane];
        sums |= sumBits[lane];
    }
    for (; i < end; ++i) {
        double shear = v[i];
        double moment = m[i];
        for (int32_t term = 0; term < terms; ++term) {
            ForcePair<double> pair;
            at(x[i], term, pair);
            shear = shear + pair.V;
            moment = moment + pair.M;
            values |= std::bit_cast<uint64_t>(pair.V * 0.0) | std::bit_cast<uint64_t>(pair.M * 0.0);
        }
        sums |= std::bit_cast<uint64_t>(shear * 0.0) | std::bit_cast<uint64_t>(moment * 0.0);
        v[i] = shear;
        m[i] = moment;
    }
}

// Whether bits or-ed from products x·0 (StationAddRun, FiniteRun) tell only finite values.
inline bool FiniteBits(uint64_t bits) {
    return (bits & ExponentBits) != ExponentBits;
}

// Whether values[i..] are finite, as far as whole pairs of vectors reach; i is left after them.
// x·0 is ±0 for a finite x and NaN otherwise: the bits of the products or-ed together have
// every exponent bit set only when some value was not finite.
template <class V>
[[gnu::always_inline]] inline bool FiniteRun(const double* values, int32_t& i, int32_t n) {
    constexpr int32_t lanes = Lanes<V>::count;
    using Bits = typename Lanes<V>::Bits;
    const V zero{};
    Bits a{}, b{};
    for (; i + 2 * lanes <= n; i += 2 * lanes) {
        V x, y;
        std::memcpy(&x, values + i, sizeof x);
        std::memcpy(&y, values + i + lanes, sizeof y);
        a |= __builtin_bit_cast(Bits, x * zero);
        b |= __builtin_bit_cast(Bits, y * zero);
    }
    const Bits all = a | b;
    uint64_t bits = 0;
    for (int32_t lane = 0; lane < lanes; ++lane) {
        bits |= all[lane];
    }
    return FiniteBits(bits);
}

// The fold by sign of values[k..] into minima and maxima, as far as whole vectors reach; k is
// left after them. min(v, -0) is v where v < 0 and -0 elsewhere, max(v, -0) is v where v > 0
// and -0 elsewhere, and x + -0 is x for every x (a -0 held stays -0). With Check, finite is
// also cleared when some value of the run was not finite (as FiniteRun tells it).
template <class V, bool Check>
[[gnu::always_inline]] inline void FoldRunOf(const double* values, double* minima, double* maxima,
                                             int32_t& k, int32_t count, bool& finite) {
    constexpr int32_t lanes = Lanes<V>::count;
    using Bits = typename Lanes<V>::Bits;
    const V negativeZero = -V{};
    const V zero{};
    const Bits zeroBits = __builtin_bit_cast(Bits, negativeZero);
    Bits products{};
    // A local index: the stores through memcpy could alias k and would make every step
    // wait for the one before.
    int32_t at = k;
    for (; at + lanes <= count; at += lanes) {
        V v, low, high;
        std::memcpy(&v, values + at, sizeof v);
        std::memcpy(&low, minima + at, sizeof low);
        std::memcpy(&high, maxima + at, sizeof high);
        if constexpr (Check) {
            products |= __builtin_bit_cast(Bits, v * zero);
        }
        // Where the mask is set the value, elsewhere -0.
        const Bits bits = __builtin_bit_cast(Bits, v);
        const Bits negative = __builtin_bit_cast(Bits, v < negativeZero);
        const Bits positive = __builtin_bit_cast(Bits, v > negativeZero);
        low += __builtin_bit_cast(V, (negative & bits) | (~negative & zeroBits));
        high += __builtin_bit_cast(V, (positive & bits) | (~positive & zeroBits));
        std::memcpy(minima + at, &low, sizeof low);
        std::memcpy(maxima + at, &high, sizeof high);
    }
    k = at;
    if constexpr (Check) {
        uint64_t all = 0;
        for (int32_t lane = 0; lane < lanes; ++lane) {
            all |= products[lane];
        }
        if ((all & ExponentBits) == ExponentBits) {
            finite = false;
        }
    }
}

template <class V>
[[gnu::always_inline]] inline void FoldRun(const double* values, double* minima, double* maxima,
                                           int32_t& k, int32_t count) {
    bool unused = true;
    FoldRunOf<V, false>(values, minima, maxima, k, count, unused);
}

} // namespace ruv::stationvectors
