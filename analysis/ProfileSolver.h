// The solver of the stiffness equations in profile storage: Gauss elimination by rows without
// pivoting, in place, followed by the forward and backward passes. The system is symmetric
// positive definite; a diagonal or pivot that is not positive (or not finite) ends the case.
#pragma once

#include <cstdint>
#include <span>

namespace ruv {

// Error codes of ProfileSolve; with a code other than Solved the equation is reported too.
namespace solve {
constexpr int32_t Solved = 0;
constexpr int32_t GivenDiagonal = 1;   // a diagonal term of the assembled matrix
constexpr int32_t ComputedPivot = 2;   // a pivot of the elimination, or a solution value
constexpr int32_t ValuesNotFinite = 3; // loads, settlements or distortions, before the solution
} // namespace solve

// profile: the upper triangle by rows, row m at addresses[m-1] .. addresses[m]-1 (0-based),
// its diagonal first; overwritten by the unnormalised upper factor. rhs: neq values, on
// return the solution x of K x = -rhs. bandWidth bounds the scan over earlier rows.
//
// error 1: the first equation whose given diagonal is not a finite positive number; nothing
// is changed. error 2: the first equation whose pivot is not, with later rows left unreduced
// and rhs untouched; or, after the passes, the first equation whose solution is not finite.
// neq < 1 changes nothing. A profile that does not fit its arrays, or whose rows break the
// envelope rule or reach beyond bandWidth, stops with "ProfileSolve".
void ProfileSolve(std::span<double> profile, std::span<double> rhs,
                  std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth,
                  int32_t& error, int32_t& equation);

// The error box of a failed solution (14700 for error 1, 14701 for error 2, with the
// equation); nothing for any other code.
// ProfileSolve in its two steps: the factorisation of the profile in place (consistency and
// pivots checked), and the substitution of a right-hand side with factors from it. A profile
// factorised once serves every right-hand side of the same matrix.
void ProfileFactor(std::span<double> profile, std::span<double> rhs,
                   std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth,
                   int32_t& error, int32_t& equation);
void ProfileSubstitute(std::span<const double> profile, std::span<double> rhs,
                       std::span<const int32_t> addresses, int32_t neq, int32_t bandWidth,
                       int32_t& error, int32_t& equation);

// The box of an error code: 14700 or 14701 with the equation, 14703 for values that are no
// finite numbers.
void ShowProfileSolveError(int32_t error, int32_t equation);

} // namespace ruv
