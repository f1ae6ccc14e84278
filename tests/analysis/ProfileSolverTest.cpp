// The profile solver: the worked systems, the equation reported for a diagonal or a pivot that
// is not positive (or not finite), a prescribed equation, residuals of larger banded systems,
// the refusal of a profile that does not fit its arrays, the error boxes, and the substitution
// against its first form.
#include "analysis/ProfileSolver.h"

#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ruv {
namespace {

using Dense = std::vector<std::vector<double>>;

// A symmetric matrix in profile storage with the given row heights.
struct System {
    // There are neq + 1 entries. Row m, counted from 1, takes the terms from addresses[m - 1] up
    // to but not including addresses[m], its diagonal first.
    std::vector<int32_t> addresses;
    std::vector<double> profile;
    int32_t neq = 0;
    // The largest row height, diagonal included: a diagonal matrix has band width 1.
    int32_t bandWidth = 0;

    // Each height counts the terms from the diagonal rightwards, so heights[m] may not exceed the
    // number of columns left, or the copy would read past the row of k.
    System(const Dense& k, const std::vector<int32_t>& heights)
        : neq(static_cast<int32_t>(heights.size())) {
        addresses.push_back(0);
        for (std::size_t m = 0; m < heights.size(); ++m) {
            bandWidth = std::max(bandWidth, heights[m]);
            addresses.push_back(addresses.back() + heights[m]);
            // Only the diagonal and the terms right of it are copied. The mirrored terms are never
            // read, and a term of k beyond the row height is dropped without notice.
            for (int32_t c = 0; c < heights[m]; ++c) {
                profile.push_back(k[m][m + static_cast<std::size_t>(c)]);
            }
        }
    }

    // Works on the stored profile and on b in place: b goes in as the load and comes out as the
    // solution of K x + b = 0. The reduction changes the profile, so a second solve needs a new
    // System.
    int32_t solve(std::vector<double>& b, int32_t& equation) {
        int32_t error = -1;
        ProfileSolve(profile, b, addresses, neq, bandWidth, error, equation);
        return error;
    }
};

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(ProfileSolve, OneEquation) {
    System s({{4.0}}, {1});
    std::vector<double> b = {2.0};
    // Starting at -1 shows that the solver itself writes the 0 expected after success.
    int32_t equation = -1;
    EXPECT_EQ(s.solve(b, equation), solve::Solved);
    EXPECT_EQ(equation, 0);
    // 4 x + 2 = 0 gives -0.5; the sign follows from the load standing on the same side as K x.
    EXPECT_EQ(b[0], -0.5);
}

TEST(ProfileSolve, TwoByTwoWorkedSystem) {
    System s({{4.0, 2.0}, {2.0, 3.0}}, {2, 1});
    ASSERT_EQ(s.addresses, (std::vector<int32_t>{0, 2, 3}));
    std::vector<double> b = {1.0, 1.0};
    int32_t equation = -1;
    EXPECT_EQ(s.solve(b, equation), solve::Solved);
    // The elimination leaves the pivot 3 - 2*2/4 = 2 in place of the second diagonal.
    EXPECT_EQ(s.profile, (std::vector<double>{4.0, 2.0, 2.0}));
    // Check by insertion: 4 * -0.125 + 2 * -0.25 + 1 = 0 and 2 * -0.125 + 3 * -0.25 + 1 = 0.
    EXPECT_EQ(b, (std::vector<double>{-0.125, -0.25}));
}

TEST(ProfileSolve, FailuresNameTheFirstOffendingEquationAndChangeNothingFurther) {
    // A bad given diagonal must be found before any reduction, which is why the array is expected
    // unchanged even when the fault is in the last equation. Computed pivots show up only during
    // the reduction: 1 - 2 * 2 / 1 = -3 in the second equation, and 1 - 1 * 1 / 1 = 0 for the
    // mechanism.
    struct Case {
        const char* name;
        Dense k;
        std::vector<int32_t> heights;
        std::vector<double> b;
        int32_t error;
        int32_t equation;
        bool profileKept; // the array is left as given
    } const cases[] = {
        {"zero given diagonal at 3",
         {{4, 1, 0}, {1, 4, 1}, {0, 1, 0}},
         {2, 2, 1},
         {1, 1, 1},
         solve::GivenDiagonal,
         3,
         true},
        {"negative given diagonal before a zero one",
         {{4, 1, 0}, {1, -4, 1}, {0, 1, 0}},
         {2, 2, 1},
         {1, 1, 1},
         solve::GivenDiagonal,
         2,
         true},
        {"not-a-number given diagonal",
         {{4, 1}, {1, NaN}},
         {2, 1},
         {1, 1},
         solve::GivenDiagonal,
         2,
         true},
        {"infinite given diagonal",
         {{Inf, 1}, {1, 4}},
         {2, 1},
         {1, 1},
         solve::GivenDiagonal,
         1,
         true},
        {"computed pivot -3", {{1, 2}, {2, 1}}, {2, 1}, {1, 1}, solve::ComputedPivot, 2, false},
        {"computed pivot not a number",
         {{1, NaN}, {NaN, 1}},
         {2, 1},
         {1, 1},
         solve::ComputedPivot,
         2,
         false},
        {"computed pivot of a mechanism is 0",
         {{1, -1, 0}, {-1, 1, 0}, {0, 0, 5}},
         {2, 1, 1},
         {1, 1, 1},
         solve::ComputedPivot,
         2,
         false},
    };
    for (const Case& c : cases) {
        System s(c.k, c.heights);
        // The copy is taken before the solve, which works on s.profile itself.
        const std::vector<double> given = s.profile;
        std::vector<double> b = c.b;
        int32_t equation = -1;
        EXPECT_EQ(s.solve(b, equation), c.error) << c.name;
        EXPECT_EQ(equation, c.equation) << c.name;
        EXPECT_EQ(b, c.b) << c.name << ": the right-hand side is untouched";
        // After a failed computed pivot the array may be partly reduced, so it is compared only
        // for the given diagonals.
        if (c.profileKept) {
            for (std::size_t i = 0; i < given.size(); ++i) {
                // NaN never equals itself, so a kept NaN has to be recognised apart from the
                // ordinary comparison.
                EXPECT_TRUE(s.profile[i] == given[i] ||
                            (std::isnan(s.profile[i]) && std::isnan(given[i])))
                    << c.name;
            }
        }
    }
}

TEST(ProfileSolve, RowsAfterAFailedPivotAreLeftUnreduced) {
    System s({{1, 2, 0}, {2, 1, 1}, {0, 1, 7}}, {2, 2, 1});
    std::vector<double> b = {1, 1, 1};
    int32_t equation = -1;
    EXPECT_EQ(s.solve(b, equation), solve::ComputedPivot);
    EXPECT_EQ(equation, 2);
    // With heights 2, 2, 1 the rows start at 0, 2 and 4, so entry 4 is the third diagonal. The
    // second pivot is 1 - 2 * 2 / 1 = -3, and the reduction stops before that row can alter the 7.
    EXPECT_EQ(s.profile[4], 7.0);
}

TEST(ProfileSolve, SolutionThatIsNotFiniteFailsAtItsEquation) {
    System s({{4, 1, 0}, {1, 4, 1}, {0, 1, 4}}, {2, 2, 1});
    // The matrix is sound and only the load is NaN, so the failure has to come from checking the
    // solution, not the pivots.
    std::vector<double> b = {0, 0, NaN};
    int32_t equation = -1;
    EXPECT_EQ(s.solve(b, equation), solve::ComputedPivot);
    // The backward pass carries the value up to the first equation.
    EXPECT_EQ(equation, 1);

    // Both pivots are positive and finite, but 1e300 / 1e-300 is far beyond the largest double,
    // about 1.8e308, so the first unknown becomes infinite.
    System overflow({{1e-300, 0}, {0, 1}}, {2, 1});
    std::vector<double> big = {1e300, 1};
    EXPECT_EQ(overflow.solve(big, equation), solve::ComputedPivot);
    EXPECT_EQ(equation, 1);
}

TEST(ProfileSolve, PrescribedEquationSolvesToItsValue) {
    // Equation 2 carries a unit row and column and -v; the others are coupled among them.
    const double v = 0.0375;
    for (double other : {1.0, -250.0, 1e6}) {
        // The zeros coupling equation 2 to the others are stored terms of the profile, not gaps in
        // it: row 1 has height 3 and includes its zero in column 2.
        System s({{5, 0, 2}, {0, 1, 0}, {2, 0, 6}}, {3, 2, 1});
        std::vector<double> b = {other, -v, 3 * other};
        int32_t equation = -1;
        ASSERT_EQ(s.solve(b, equation), solve::Solved);
        // Exact equality holds because the pivot stays 1 and the products with the zero terms add
        // nothing, however large the other loads are.
        EXPECT_EQ(b[1], v) << other;
    }
}

TEST(ProfileSolve, NoEquationChangesNothing) {
    std::vector<double> profile = {3.0};
    std::vector<double> b = {7.0};
    // Without equations the address array is just its leading 0.
    const std::vector<int32_t> addresses = {0};
    int32_t error = -1, equation = -1;
    ProfileSolve(profile, b, addresses, 0, 0, error, equation);
    EXPECT_EQ(error, solve::Solved);
    EXPECT_EQ(equation, 0);
    EXPECT_EQ(profile[0], 3.0);
    EXPECT_EQ(b[0], 7.0);
    // Even that leading 0 may be absent when there is no equation, so the solver must not read the
    // addresses first.
    ProfileSolve({}, {}, {}, 0, 0, error, equation);
    EXPECT_EQ(error, solve::Solved);
}

// |K x + b| / |b| with the dense matrix.
double relativeResidual(const Dense& k, const std::vector<double>& x,
                        const std::vector<double>& b) {
    // Needs the loads as given, not the array the solver overwrote, and at least one load that is
    // not 0, as the norm is the divisor.
    double residual = 0.0, norm = 0.0;
    for (std::size_t i = 0; i < k.size(); ++i) {
        // The row sum starts from the load and adds K x, because the solver's convention is K x +
        // b = 0; a right solution leaves only rounding.
        double r = b[i];
        for (std::size_t j = 0; j < k.size(); ++j) {
            r += k[i][j] * x[j];
        }
        residual += r * r;
        norm += b[i] * b[i];
    }
    return std::sqrt(residual / norm);
}

// A deterministic value in (-1, 1).
double noise(std::size_t i, std::size_t j) {
    // The two arguments are weighted differently, so noise(i, j) and noise(j, i) differ and a
    // symmetric matrix must take one value for both places.
    return std::sin(static_cast<double>(7 * i + 13 * j + 1) * 0.917);
}

// A diagonally dominant symmetric matrix inside the profile of the given row heights.
Dense dominantInProfile(const std::vector<int32_t>& heights) {
    // Row heights may not reach past the last column: heights[m] <= n - m, or the fill writes
    // outside the matrix.
    const std::size_t n = heights.size();
    Dense k(n, std::vector<double>(n, 0.0));
    for (std::size_t m = 0; m < n; ++m) {
        for (std::size_t c = m + 1; c < m + static_cast<std::size_t>(heights[m]); ++c) {
            k[m][c] = k[c][m] = noise(m, c) * 1e4;
        }
    }
    for (std::size_t m = 0; m < n; ++m) {
        double sum = 0.0;
        for (std::size_t c = 0; c < n; ++c) {
            // The diagonal is still 0 when its row is summed, so the sum holds only the terms
            // beside it.
            sum += std::abs(k[m][c]);
        }
        // A diagonal larger than the sum of the other magnitudes, in a symmetric matrix, makes it
        // positive definite, so every pivot is positive. The added 1 covers a row with nothing
        // beside its diagonal.
        k[m][m] = sum + 1.0;
    }
    return k;
}

TEST(ProfileSolve, LargerBandedSystemsSatisfyTheirEquations) {
    const std::size_t n = 60;
    // Varying heights that follow the envelope rule (each row reaches at least as far as the
    // row above it), a diagonally dominant matrix inside that profile.
    std::vector<int32_t> heights(n);
    for (std::size_t m = 0; m < n; ++m) {
        heights[m] = 1 + static_cast<int32_t>((m * 7) % 5);
        if (m > 0) {
            // With m from 0, row 2 has height 5 and reaches column 6. Row 3 would get 1 + 21 % 5 =
            // 2 and is raised to 4, which also ends at column 6.
            heights[m] = std::max(heights[m], heights[m - 1] - 1);
        }
        // The last rows are cut at the edge of the matrix; row 59 keeps only its diagonal.
        heights[m] = std::min<int32_t>(heights[m], static_cast<int32_t>(n - m));
    }
    const Dense skyline = dominantInProfile(heights);

    // K = L L^T with a lower band of width 3 (positive definite, far from dominant), the
    // matrix of a chain of springs of very different stiffness as well.
    const std::size_t p = 3;
    Dense lower(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        // The diagonal of L is at least 0.5, so L is regular and L L^T positive definite.
        lower[i][i] = 0.5 + std::abs(noise(i, i));
        // The indexes are unsigned, so i - p is formed only where i >= p; for the first rows it
        // would wrap to a huge number.
        for (std::size_t j = i >= p ? i - p : 0; j < i; ++j) {
            lower[i][j] = noise(i, j);
        }
    }
    Dense product(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t k = 0; k < n; ++k) {
                product[i][j] += lower[i][k] * lower[j][k];
            }
        }
    }
    std::vector<int32_t> bandHeights(n);
    for (std::size_t m = 0; m < n; ++m) {
        // The product of two bands of width 3 has 3 terms right of the diagonal, 4 with it. Near
        // the end fewer columns remain: row 58 has 2.
        bandHeights[m] = static_cast<int32_t>(std::min(p + 1, n - m));
    }
    Dense chain(n, std::vector<double>(n, 0.0));
    for (std::size_t e = 0; e + 1 < n; ++e) {
        // The stiffnesses run through 1, 10, ... 1e5 and start again, so neighbouring springs
        // differ by up to five powers of ten.
        const double k = std::pow(10.0, static_cast<double>(e % 6));
        chain[e][e] += k;
        chain[e + 1][e + 1] += k;
        chain[e][e + 1] -= k;
        chain[e + 1][e] -= k;
    }
    // Without this term the chain could move as a whole and its matrix would be singular.
    chain[0][0] += 1.0; // one support
    std::vector<int32_t> chainHeights(n, 2);
    chainHeights[n - 1] = 1;

    // The tolerances widen from the dominant matrix to the chain, as rounding weighs more where
    // stiff and soft terms are mixed. The matrices and heights are held by reference, so they must
    // outlive the table.
    struct Case {
        const char* name;
        const Dense& k;
        const std::vector<int32_t>& heights;
        double tolerance;
    } const cases[] = {
        {"skyline, diagonally dominant", skyline, heights, 1e-13},
        {"band of L L^T", product, bandHeights, 1e-11},
        {"spring chain", chain, chainHeights, 1e-9},
    };
    for (const Case& c : cases) {
        System s(c.k, c.heights);
        std::vector<double> b(n);
        for (std::size_t i = 0; i < n; ++i) {
            b[i] = 1000.0 * noise(i, 3) + 10.0;
        }
        // The solver overwrites x, while b keeps the loads for the residual.
        std::vector<double> x = b;
        int32_t equation = -1;
        ASSERT_EQ(s.solve(x, equation), solve::Solved) << c.name << " at " << equation;
        EXPECT_LT(relativeResidual(c.k, x, b), c.tolerance) << c.name;
    }
}

TEST(ProfileSolve, ProfileThatDoesNotFitItsArraysStops) {
    test::ScriptedDialogs dialogs;
    // The fields terms and rhs are the lengths of the arrays handed over. In {0, 1, 3} row 2 has
    // height 2 and would need a third column. In {0, 3, 4, 5} row 1 reaches column 3 but row 2
    // ends at column 2, against the envelope rule.
    struct Case {
        const char* name;
        std::vector<int32_t> addresses;
        int32_t neq;
        std::size_t terms;
        std::size_t rhs;
        int32_t bandWidth;
    } const cases[] = {
        {"addresses shorter than neq + 1", {0, 2}, 2, 3, 2, 2},
        {"right-hand side shorter than neq", {0, 2, 3}, 2, 3, 1, 2},
        {"array shorter than the last address", {0, 2, 3}, 2, 2, 2, 2},
        {"first entry not 0", {1, 2, 3}, 2, 3, 2, 2},
        {"row of height 0", {0, 2, 2}, 2, 3, 2, 2},
        {"row reaching past the last equation", {0, 1, 3}, 2, 3, 2, 2},
        {"row ending before the row above", {0, 3, 4, 5}, 3, 5, 3, 3},
        {"row longer than the band width", {0, 2, 3}, 2, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> profile(c.terms, 1.0);
        std::vector<double> b(c.rhs, 1.0);
        int32_t error = -1, equation = -1;
        EXPECT_FATAL_STOP(
            ProfileSolve(profile, b, c.addresses, c.neq, c.bandWidth, error, equation),
            "ProfileSolve");
    }
}

TEST(ProfileSolve, ErrorBoxesNameTheEquation) {
    test::ScriptedDialogs dialogs;
    ShowProfileSolveError(solve::GivenDiagonal, 3);
    ShowProfileSolveError(solve::ComputedPivot, 2);
    // A solved system shows no box, so three calls leave two entries in the list.
    ShowProfileSolveError(solve::Solved, 0);
    // This has to stop the test on failure, because the lines below index both boxes.
    ASSERT_EQ(dialogs.messageBoxes.size(), 2u);
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "Assegnato termine negativo o nullo sulla diagonale principale: equazione 3");
    EXPECT_EQ(dialogs.messageBoxes[1].text,
              "Calcolato termine negativo o nullo sulla diagonale principale: equazione 2");
    for (const test::MessageBoxCall& box : dialogs.messageBoxes) {
        EXPECT_EQ(box.caption, "Errore");
        EXPECT_EQ(box.type, mb::IconError | mb::Ok);
    }
}

} // namespace
} // namespace ruv

namespace ruv {
namespace {

// The substitution as first written: every earlier row within the band asked whether it
// reaches column m.
void referenceSubstitute(const std::vector<double>& profile, std::vector<double>& rhs,
                         const std::vector<int32_t>& addresses, int32_t neq, int32_t bandWidth) {
    // Equations count from 1 here. Row m ends at column m + height - 1; with addresses 0, 2, 3 row
    // 1 ends at column 2.
    const auto last = [&](int32_t m) { return m + addresses[m] - addresses[m - 1] - 1; };
    // Valid only for m <= c <= last(m): beyond that the position falls among the terms of the next
    // row.
    const auto at = [&](int32_t m, int32_t c) {
        return profile[static_cast<std::size_t>(addresses[m - 1] + (c - m))];
    };
    auto b = [&rhs](int32_t m) -> double& { return rhs[static_cast<std::size_t>(m - 1)]; };
    // The forward pass turns the load's sign and divides by the pivots. In the worked system with
    // profile 4, 2, 2 and loads 1, 1 it gives -1 / 4 = -0.25, then (-1 + 0.25 * 2) / 2 = -0.25.
    for (int32_t m = 1; m <= neq; ++m) {
        double d = -b(m);
        // The first row asked, m - bandWidth, can reach column m - 1 at most, so the test below
        // always turns it away. Subtracting in ascending r fixes the rounding.
        for (int32_t r = std::max(1, m - bandWidth); r < m; ++r) {
            if (last(r) >= m) {
                d -= b(r) * at(r, m);
            }
        }
        b(m) = d / at(m, m);
    }
    for (int32_t m = neq; m >= 1; --m) {
        // The rows are not divided by their pivots, so the value is multiplied back first. In the
        // worked system row 1 gives (-0.25 * 4 - 2 * -0.25) / 4 = -0.125. Simplifying the product
        // and quotient away would change the last bits.
        double h = b(m) * at(m, m);
        for (int32_t c = m + 1; c <= last(m); ++c) {
            h -= at(m, c) * b(c);
        }
        b(m) = h / at(m, m);
    }
}

TEST(ProfileSolve, SubstitutionIsTheReferenceToTheBit) {
    // Profiles whose rows reach unevenly far (rows that stop short of later columns inside the
    // band), a full band and a tridiagonal chain; right-hand sides with signed zeros, values
    // that are not finite and values that overflow.
    const std::vector<std::vector<int32_t>> profiles = {{1},
                                                        {3, 2, 1},
                                                        {1, 4, 3, 3, 2, 2, 1},
                                                        {2, 5, 4, 3, 4, 3, 2, 1},
                                                        {2, 2, 2, 2, 2, 1},
                                                        {1, 1, 3, 2, 1}};
    // In {1, 4, 3, 3, 2, 2, 1} the band width is 4, yet row 1 holds only its diagonal. Column 2
    // must therefore skip row 1 although it lies within the band.
    for (const std::vector<int32_t>& heights : profiles) {
        const std::size_t n = heights.size();
        const Dense k = dominantInProfile(heights);
        System s(k, heights);
        std::vector<double> unused(n);
        int32_t error = -1, equation = -1;
        // The matrix is reduced once and serves all loads below. The right-hand side passed here
        // only has the fitting length; its values are not looked at afterwards.
        ProfileFactor(s.profile, unused, s.addresses, s.neq, s.bandWidth, error, equation);
        ASSERT_EQ(error, solve::Solved);
        std::vector<std::vector<double>> loads;
        for (const double special : {0.0, -0.0, NaN, Inf, -Inf, 1e308, 4.9e-324}) {
            std::vector<double> b(n, -0.0);
            loads.push_back(b);
            for (std::size_t i = 0; i < n; ++i) {
                b[i] = 1000.0 * noise(i, 5) - 3.0;
            }
            // The special value goes to the middle equation, so in the longer systems there are
            // equations on both sides of it for the two passes to carry it to.
            b[n / 2] = special;
            loads.push_back(b);
        }
        for (const std::vector<double>& b : loads) {
            std::vector<double> expected = b, got = b;
            referenceSubstitute(s.profile, expected, s.addresses, s.neq, s.bandWidth);
            ProfileSubstitute(s.profile, got, s.addresses, s.neq, s.bandWidth, error, equation);
            // Bytes are compared because the results may hold NaN and signed zeros, which == would
            // judge wrongly.
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), n * sizeof(double)), 0)
                << n << " " << b[n / 2];
            // The first value that is not finite fails the case.
            const auto bad = std::find_if(expected.begin(), expected.end(),
                                          [](double v) { return !std::isfinite(v); });
            EXPECT_EQ(error, bad == expected.end() ? solve::Solved : solve::ComputedPivot);
            // The offset from the start counts from 0 and the reported equation from 1; 0 is left
            // to mean that no equation failed.
            EXPECT_EQ(equation,
                      bad == expected.end() ? 0 : static_cast<int32_t>(bad - expected.begin()) + 1);
        }
    }
}

} // namespace
} // namespace ruv
