// A beam put into the job's store for the tests of the input roads: the span table with its
// sections and supports, and the model rows that follow the spans.
#pragma once

#include <string>
#include <vector>

namespace ruv::test {

// Spans of the given lengths and section names; section k is a rectangle 0.3 wide and
// 0.4 + k/10 deep. Supports are columns 0.3 wide labelled "Sk"; the model rows carry codes
// 100 + k (restraints), 200 + k (springs) and, with members, 300 + k (members).
void PutBeam(const std::vector<double>& lengths, const std::vector<std::u16string>& names,
             bool withMembers = true);

} // namespace ruv::test
