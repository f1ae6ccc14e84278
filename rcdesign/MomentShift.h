// The shift of the moment diagrams for shear. It runs the limit-state shear check of the
// sections for the cot(theta) of every station, so it stands with the checks, above the
// analysis whose envelopes it moves.
#pragma once

#include "core/records/StationCheck.h"

namespace ruv {

// With the shift option on: the moment minima and maxima of every combination, of the
// envelopes and of the guard blocks shifted by half the lever arm times cot(theta) of each
// station (the shear check runs first for it).
void ShiftEnvelope(StationChecks records);
// What the section checks read after an analysis: the shift (if on), then the moment and shear
// envelopes into every record.
void EnvelopesIntoChecks(StationChecks records);

} // namespace ruv
