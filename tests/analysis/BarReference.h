// An independent reference for the bar solutions: a straight Timoshenko bar solved from the
// statics of its load and the compatibility of its ends (force method), with every integral
// taken by Gauss quadrature over the load's pieces. Exact for the polynomial loads used here,
// so the closed forms must agree with it to rounding.
#pragma once

#include "analysis/MemberLoadItem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace ruv::test {

// The three load shapes of the bar solutions, as the tests write them.
inline BarLoad Point(double a, double P) {
    return {LoadType::Concentrated, a, 0.0, P, 0.0};
}
inline BarLoad Uniform(double a, double b, double q) {
    return {LoadType::Uniform, a, b, q, 0.0};
}
inline BarLoad Linear(double a, double b, double q1, double q2) {
    return {LoadType::Linear, a, b, q1, q2};
}

// The station rule of the model: 0, then (i - 1)·L/(n - 1), the last exactly L.
inline std::vector<double> Stations(double L, int32_t n = 81) {
    std::vector<double> x(static_cast<size_t>(n));
    const double step = L / static_cast<double>(n - 1);
    for (int32_t i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = static_cast<double>(i) * step;
    }
    x.back() = L;
    return x;
}

// Gauss-Legendre, 8 points: exact for polynomials up to degree 15.
template <class F> double Integrate(F f, double lo, double hi) {
    static constexpr std::array<double, 4> xs = {0.1834346424956498, 0.5255324099163290,
                                                 0.7966664774136267, 0.9602898564975363};
    static constexpr std::array<double, 4> ws = {0.3626837833783620, 0.3137066458778873,
                                                 0.2223810344533745, 0.1012285362903763};
    if (hi <= lo) {
        return 0.0;
    }
    const double mid = (lo + hi) / 2.0;
    const double half = (hi - lo) / 2.0;
    double sum = 0.0;
    for (size_t i = 0; i < xs.size(); ++i) {
        sum += ws[i] * (f(mid - half * xs[i]) + f(mid + half * xs[i]));
    }
    return sum * half;
}

class ReferenceBar {
public:
    ReferenceBar(const MemberLoadItem& item, double L, double g) : item_(item), L_(L), g_(g) {
        const BarLoad& l = item.load;
        breaks_ = {0.0, L};
        if (l.a > 0.0 && l.a < L) {
            breaks_.push_back(l.a);
        }
        if (l.type != LoadType::Concentrated && l.b > 0.0 && l.b < L) {
            breaks_.push_back(l.b);
        }
        std::sort(breaks_.begin(), breaks_.end());
        if (item.direction == LoadDirection::Z) {
            N0 = over(0.0, L, [&](double s) { return force(s); }) / L;
        } else {
            // M0·L + V0·L²/2 = ∫Mq;  M0·L²/2 + V0·L³·(1/6 - g) = ∫(L - s)·Mq - g·L²·∫Fq.
            const double I1 = over(0.0, L, [&](double s) { return moment(s); });
            const double I2 = over(0.0, L, [&](double s) { return (L - s) * moment(s); }) -
                              g * L * L * over(0.0, L, [&](double s) { return force(s); });
            V0 = (I2 - I1 * L / 2.0) / (L * L * L * (-1.0 / 12.0 - g));
            M0 = (I1 - V0 * L * L / 2.0) / L;
        }
    }

    // Fixed-fixed values.
    double N0 = 0.0;
    double V0 = 0.0;
    double M0 = 0.0;
    double NL() const { return N0 - totalForce(); }
    double WL() const { return item_.direction == LoadDirection::Z ? 0.0 : totalForce() - V0; }
    double ML() const { return M0 + V0 * L_ - totalMoment(); }
    double N(double x) const { return N0 - force(x); }
    double V(double x) const { return V0 - force(x); }
    double M(double x) const { return M0 + V0 * x - moment(x); }
    double EJpsi(double x) const {
        return -over(0.0, x, [&](double s) { return M(s); });
    }
    double EJv(double x) const {
        return -over(0.0, x, [&](double s) { return (x - s) * M(s); }) +
               g_ * L_ * L_ * over(0.0, x, [&](double s) { return V(s); });
    }
    double EAu(double x) const {
        return over(0.0, x, [&](double s) { return N(s); });
    }

    // Simply supported (pin at the start, roller at the end).
    double simpleR0() const { return totalMoment() / L_; }
    double simpleR1() const {
        return item_.direction == LoadDirection::XX ? -simpleR0() : totalForce() - simpleR0();
    }
    double simpleN(double x) const { return totalForce() - force(x); }
    double simpleV(double x) const { return simpleR0() - force(x); }
    double simpleM(double x) const { return simpleR0() * x - moment(x); }

    // Resultant of the load (transverse or axial) lying before s, s excluded.
    double force(double s) const { return force(s, false); }
    // Moment at s of the load before s: ∫q·(s - τ) for forces, ∫m for couples.
    double moment(double s) const { return moment(s, false); }
    // The same for the whole load, a concentrated load at L included.
    double totalForce() const { return force(L_, true); }
    double totalMoment() const { return moment(L_, true); }

private:
    double force(double s, bool atS) const {
        const BarLoad& l = item_.load;
        if (item_.direction == LoadDirection::XX) {
            return 0.0;
        }
        if (l.type == LoadType::Concentrated) {
            return (l.a < s || (atS && l.a == s)) ? l.q1 : 0.0;
        }
        return Integrate([&](double t) { return intensity(t); }, l.a, std::min(s, l.b));
    }
    double moment(double s, bool atS) const {
        const BarLoad& l = item_.load;
        if (item_.direction == LoadDirection::Z) {
            return 0.0;
        }
        const bool couple = item_.direction == LoadDirection::XX;
        if (l.type == LoadType::Concentrated) {
            const bool acts = l.a < s || (atS && l.a == s);
            return acts ? (couple ? l.q1 : l.q1 * (s - l.a)) : 0.0;
        }
        return Integrate([&](double t) { return couple ? intensity(t) : intensity(t) * (s - t); },
                         l.a, std::min(s, l.b));
    }
    double intensity(double t) const {
        const BarLoad& l = item_.load;
        if (l.type == LoadType::Uniform) {
            return l.q1;
        }
        return l.q1 + (l.q2 - l.q1) * (t - l.a) / (l.b - l.a);
    }
    // ∫ over [lo, hi] split at the load's breaks, where the integrands have kinks or jumps.
    template <class F> double over(double lo, double hi, F f) const {
        double sum = 0.0;
        double from = lo;
        for (double br : breaks_) {
            if (br > from && br < hi) {
                sum += Integrate(f, from, br);
                from = br;
            }
        }
        return sum + Integrate(f, from, hi);
    }

    MemberLoadItem item_;
    double L_;
    double g_;
    std::vector<double> breaks_;
};

} // namespace ruv::test

namespace ruv::test {

// A bar with one load of any direction and type, for property tests over many loads.
struct RandomCase {
    MemberLoadItem item;
    double L = 0.0;
    double g = 0.0;
};

// Deterministic, so that a failing case can be reproduced by its index. About a quarter of the
// distributed loads cover the whole bar (as a load "over the whole member" arrives), and some
// concentrated loads sit exactly on a station.
inline std::vector<RandomCase> RandomCases(int count, uint32_t seed) {
    uint64_t state = seed;
    auto unit = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    const double gs[] = {0.0, 0.003, 0.05, 0.4};
    const LoadDirection dirs[] = {LoadDirection::Y, LoadDirection::Z, LoadDirection::XX};
    std::vector<RandomCase> cases;
    for (int i = 0; i < count; ++i) {
        RandomCase c;
        c.L = 2.0 + 10.0 * unit();
        c.g = gs[i % 4];
        c.item.direction = dirs[(i / 4) % 3];
        const int type = (i / 12) % 3 + 1;
        c.item.load.type = static_cast<LoadType>(type);
        c.item.load.q1 = 40000.0 * unit() - 20000.0;
        c.item.load.q2 = 40000.0 * unit() - 20000.0;
        if (type == 1) {
            c.item.load.a = (i % 5 == 0) ? Stations(c.L)[static_cast<size_t>(1 + i % 79)]
                                         : c.L * (0.02 + 0.96 * unit());
            c.item.load.q2 = 0.0;
        } else if (unit() < 0.25) {
            c.item.load.a = 0.0;
            c.item.load.b = c.L;
        } else {
            c.item.load.a = c.L * 0.8 * unit();
            c.item.load.b =
                std::min(c.L, c.item.load.a + (c.L - c.item.load.a) * (0.05 + 0.95 * unit()));
        }
        cases.push_back(c);
    }
    return cases;
}

} // namespace ruv::test
