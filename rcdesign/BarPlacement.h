// Transverse positions of the designed bars: each designed layer of a span is spread across
// the span's section by the pattern of its design group and section type.
#pragma once

#include "core/records/RebarRecord.h"

#include <cstdint>

namespace ruv {

// Fills X1, X2, ... of the designed records (top, web, bottom and joist groups); bars entered
// by hand and the other groups keep their positions.
void PlaceLayerBars(RebarRecord* records, int32_t count);

} // namespace ruv
