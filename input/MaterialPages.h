// The concrete and the steel of the job as the material pages edit them, and the checks of a
// material record by the calculation method: run when a page is confirmed and, on the stored
// records, before an analysis.
#pragma once

#include "core/Messages.h"
#include "core/records/MaterialRecord.h"

namespace ruv {

// Errors of a concrete or a steel record by CalcMethod (1 allowable stresses, 2 limit
// states; another method checks nothing). A value that is not a number fails its rule.
void ControlClsMAT(MessageList& list, const MaterialRecord& material);
void ControlArmMAT(MessageList& list, const MaterialRecord& material);

} // namespace ruv
