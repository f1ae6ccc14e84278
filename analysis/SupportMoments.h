// Corrections of the member forces of a solved case for real supports: the reduction of the
// moments at the supports by the support's coefficient, and the rounding of the moment peak
// and of the shear jump over the support width. Both work in place on block 10201000.
#pragma once

#include "model/ModelTables.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruv {

// When the reduction option is on: every member's moments lose the straight line between
// its two end reductions, and its shears the slope of that line.
void SupportMomentReduction();

// The end reductions of member row memberRow from the current block: deltaMs = beta of its
// start support times M at station 1, deltaMe = beta of its end support times M at station 81,
// deltaV = deltaVAgain = (deltaMe - deltaMs) / L. All 0 with the option off, for a cantilever
// end span, for a member without a length and for a row outside the model. A support next to
// a cantilever is not reduced.
//
// The reduced forces change what the member's ends exert on their nodes by (+deltaV,
// +deltaMs) at the start and (-deltaV, -deltaMe) at the end; the node reactions, the negated
// sums of those end forces, therefore change by the opposite amounts.
void SupportMomentReductionEnds(double& deltaMs, double& deltaMe, double& deltaV,
                                double& deltaVAgain, int32_t memberRow);
struct SupportReductionEnds {
    double deltaMs = 0.0;
    double deltaMe = 0.0;
    double deltaV = 0.0;
};
// SupportMomentReductionEnds of member rows 1..count from one reading of the model and of the
// block (which the whole beam needs for each member); nothing is read when count < 1.
std::vector<SupportReductionEnds> SupportMomentReductionEndsOfMembers(int32_t count);
// The same into ends (member rows 1..ends.size()), which the caller has set to zeros.
void SupportMomentReductionEndsOfMembers(std::span<SupportReductionEnds> ends);

// When the rounding option is on: within half the width of each support the moment peak
// becomes a parabola and the shear jump a straight line through the mean of the two sides.
// An interior support without a vertical restraint stops with "RaccordoMomenti".
void RaccordoMomenti();

// The station table (81 values over length) interpolated linearly at abscissa z, which is
// kept within 0..length.
void StationValueAt(std::span<const double, StationCount> table, double& value, double z,
                    double length);

} // namespace ruv
