// Profile elimination: row m is reduced by every earlier row whose stored part reaches column
// m, which is complete by then; the envelope rule (each row reaches at least as far as the row
// above) keeps every written term inside row m. Checked once up front, so the loops index
// without further tests.
#include "analysis/ProfileSolver.h"

#include "core/DialogServices.h"
#include "core/Messages.h"
#include "model/DataStops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ruv {

namespace {

constexpr int32_t GivenDiagonalText = 14700;
constexpr int32_t ComputedPivotText = 14701;
constexpr int32_t BoxError = 1; // any severity but the warning one shows an error box

// The profile seen with 1-based equations.
class Profile {
public:
    Profile(std::span<double> terms, std::span<const int32_t> addresses)
        : terms_(terms), addresses_(addresses) {}

    // Last column stored in row m.
    int32_t last(int32_t m) const { return m + addresses_[m] - addresses_[m - 1] - 1; }
    double& at(int32_t m, int32_t c) const {
        return terms_[static_cast<std::size_t>(addresses_[m - 1] + (c - m))];
    }

private:
    std::span<double> terms_;
    std::span<const int32_t> addresses_;
};

bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

// Every row holds its diagonal, reaches no further than neq and bandWidth and at least as
// far as the row above, and the arrays hold what the addresses say.
bool consistent(std::span<double> profile, std::span<double> rhs,
                std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth) {
    if (addresses.size() < static_cast<std::size_t>(neq) + 1 ||
        rhs.size() < static_cast<std::size_t>(neq) || addresses[0] != 0) {
        return false;
    }
    int32_t previousLast = 0;
    for (int32_t m = 1; m <= neq; ++m) {
        const int64_t height = static_cast<int64_t>(addresses[m]) - addresses[m - 1];
        if (height < 1 || height > bandWidth) {
            return false;
        }
        const int64_t last = m + height - 1;
        if (last > neq || last < previousLast) {
            return false;
        }
        previousLast = static_cast<int32_t>(last);
    }
    return profile.size() >= static_cast<std::size_t>(addresses[neq]);
}

} // namespace

void ProfileSolve(std::span<double> profile, std::span<double> rhs,
                  std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth,
                  int32_t& error, int32_t& equation) {
    ProfileFactor(profile, rhs, addresses, neq, bandWidth, error, equation);
    if (error == solve::Solved) {
        ProfileSubstitute(profile, rhs, addresses, neq, bandWidth, error, equation);
    }
}

void ProfileFactor(std::span<double> profile, std::span<double> rhs,
                   std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth,
                   int32_t& error, int32_t& equation) {
    error = solve::Solved;
    equation = 0;
    if (neq < 1) {
        return;
    }
    if (!consistent(profile, rhs, addresses, neq, bandWidth)) {
        FatalStop("ProfileSolve");
    }
    const Profile K(profile, addresses);
    for (int32_t m = 1; m <= neq; ++m) {
        if (!positive(K.at(m, m))) {
            error = solve::GivenDiagonal;
            equation = m;
            return;
        }
    }
    for (int32_t m = 2; m <= neq; ++m) {
        for (int32_t r = std::max(1, m - bandWidth); r < m; ++r) {
            const int32_t lastR = K.last(r);
            if (lastR < m) {
                continue;
            }
            const double g = K.at(r, m) / K.at(r, r);
            for (int32_t c = m; c <= lastR; ++c) {
                K.at(m, c) -= g * K.at(r, c);
            }
        }
        if (!positive(K.at(m, m))) {
            error = solve::ComputedPivot;
            equation = m;
            return;
        }
    }
}

void ProfileSubstitute(std::span<const double> profile, std::span<double> rhs,
                       std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth,
                       int32_t& error, int32_t& equation) {
    error = solve::Solved;
    equation = 0;
    if (neq < 1) {
        return;
    }
    // Rows and columns as the factors lie, 0-based: row m (of neq) at at[m], diagonal first.
    const double* const factors = profile.data();
    const int32_t* const at = addresses.data();
    double* const x = rhs.data();
    const auto last = [at](int32_t m) { return m + at[m + 1] - at[m] - 1; };
    // The rows that reach column m are those from first up: each row reaches at least as far
    // as the row above (the factorisation checked it), so first only moves down.
    int32_t first = 0;
    for (int32_t m = 0; m < neq; ++m) {
        first = std::max(first, m - bandWidth);
        while (first < m && last(first) < m) {
            ++first;
        }
        double d = -x[m];
        for (int32_t r = first; r < m; ++r) {
            d -= x[r] * factors[at[r] + (m - r)];
        }
        x[m] = d / factors[at[m]];
    }
    for (int32_t m = neq - 1; m >= 0; --m) {
        const double* const row = factors + at[m];
        double h = x[m] * row[0];
        for (int32_t c = m + 1; c <= last(m); ++c) {
            h -= row[c - m] * x[c];
        }
        x[m] = h / row[0];
    }
    auto b = [&rhs](int32_t m) -> double& { return rhs[static_cast<std::size_t>(m - 1)]; };

    // Finite positive pivots with loads that are not finite, or that overflow, would give
    // numbers that are no displacements: the case fails instead.
    for (int32_t m = 1; m <= neq; ++m) {
        if (!std::isfinite(b(m))) {
            error = solve::ComputedPivot;
            equation = m;
            return;
        }
    }
}

void ShowProfileSolveError(int32_t error, int32_t equation) {
    if (error == solve::GivenDiagonal) {
        MessageBoxValue(GivenDiagonalText, BoxError, equation);
    } else if (error == solve::ComputedPivot) {
        MessageBoxValue(ComputedPivotText, BoxError, equation);
    } else if (error == solve::ValuesNotFinite) {
        MessageBoxText(datastop::ResultsNotFinite, BoxError);
    }
}

} // namespace ruv
