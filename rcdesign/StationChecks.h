// The bending and shear checks of the sections at the 81 stations of every span, by the
// limit-state method and by allowable stresses, written into the station check records.
#pragma once

#include "core/records/StationCheck.h"

#include <cstdint>

namespace ruv {

// The two drivers: every check of the method, then the outcome checks with their messages.
// error = 1 when a shown message list held an error.
void CheckSLU(StationChecks records, int32_t& error);
void CheckTA(StationChecks records, int32_t& error);

// The limit-state shear check: values 7, 8 and 18 to 28 of every record. The moment shift
// runs it for z and cot(theta) whatever the method is.
void ShearSLU(StationChecks records);

} // namespace ruv
