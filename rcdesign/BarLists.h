// Routines over whole bar lists: the refresh of the placed geometry that every caller runs
// after the bars change (document reading, bar pages, reinforcement design), and the byte
// comparison used by the mark comparisons.
#pragma once

#include "core/records/RebarRecord.h"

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

// Result bits of the comparison of two bar marks or two stirrup marks.
constexpr int32_t MarkLabelDiffers = 1;
constexpr int32_t MarkShapeDiffers = 2;
constexpr int32_t MarkSizeDiffers = 4; // diameter or dimensions

// 1 when both lengths are equal and the blocks hold the same bytes over that length (two
// empty blocks are equal), else 0. A negative length is no block: the answer is 0.
int32_t EqualBytes(const void* a, const void* b, int32_t lengthA, int32_t lengthB);

} // namespace ruv
