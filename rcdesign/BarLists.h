// Routines over whole bar lists: the refresh of the placed geometry that every caller runs
// after the bars change (document reading, bar pages, reinforcement design).
#pragma once

#include "core/records/RebarRecord.h"
#include "model/MarkCompare.h"

#include <cstdint>

namespace ruv {

// For each of count records: placed vertices, then polyline and effectiveness profile
// (ArmYZtr, ArmProfile). A shape outside 1-13 stops the program with "ArmYZtr".
void ArmGeometryList(RebarRecord* records, int32_t count);
// As ArmGeometryList, after setting the default segment codes of each shape (ArmSegmentCodes).
void ArmGeometryBends(RebarRecord* records, int32_t count);
// ArmGeometryList over the bar list of packet 5011, in place. The automatic placement of the
// layer bars across the section, which follows it, is not part of this routine yet.
void ArmGeometryStore();

} // namespace ruv
