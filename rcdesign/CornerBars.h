// The corner bars of the stirrups: a designed record that lies alone on its face somewhere
// carries two bars there.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/StationChecks.h"

#include <cstdint>

namespace ruv {

// Records with fewer bars than their floor (FewestBars) take it where their layers hold it.
// The records of one layer are raised together, so that a beam and its mirror image are
// raised alike; where the layer cannot hold their floors, the records beside them first give
// back the bars their own stations do not need (GiveBackBeside), else the layer keeps its
// counts. checks hold the resistances of the counts as they are.
void RaiseToFloors(RebarRecord* rows, int32_t count, const LayerMap& layers, StationChecks checks,
                   BendingMemo* memo);

} // namespace ruv
