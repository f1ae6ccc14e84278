// The solution of one load case whose combined loads are in the store: assembly, load vector
// and settlements, the profile solver, and on success the results of the case.
#pragma once

#include <cstdint>
#include <span>

namespace ruv {

// profile: the addresses' last entry of doubles, rhs: neq doubles, both allocated by the
// caller for the case and consumed here. error 0 solved (the case blocks are filled); 1 or 2
// the solver's codes, shown in a box with the equation; a refusal of the assembly keeps its
// own code. No result block is written by a failed case.
void SolveCombination(std::span<double> profile, std::span<double> rhs, int32_t& error);

} // namespace ruv
