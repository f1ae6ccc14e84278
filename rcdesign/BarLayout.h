// Layout of the designed longitudinal bars: which records exist (design group, span or
// support, web layer, diameter, initial bar count), from the design options and the sections.
#pragma once

#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"

#include <cstdint>
#include <span>

namespace ruv {

// The work list holds RebarRecord::MaxRecords zeroed records; count out 0 to 100.
void ProjectArmDrive(std::span<RebarRecord> list, int32_t& count);
// BeamType 0, 1 and 2.
void ArmDriveStandard(std::span<RebarRecord> list, int32_t& count);
// Groups 11 and 12 (12 unless the joist stitching bars replace it).
void ArmDriveBottomInterrupted(const RebarDesignParams& params, int32_t& count,
                               std::span<RebarRecord> list, double cover);
void ArmDriveWebPassing(const RebarDesignParams& params, int32_t& count,
                        std::span<RebarRecord> list);
void ArmDriveWebInterrupted(const RebarDesignParams& params, int32_t& count,
                            std::span<RebarRecord> list);

void HasSupportType(int32_t support, int32_t& answer);
// Depth y below the top and bar count of web layer i (1..10); count 0 when it does not exist.
void WebLayerRule(int32_t sectionType, int32_t layer, double h, double hal, double& y,
                  int32_t& count);
void TopFaceBars(int32_t sectionType, int32_t& count);
void BottomFaceBars(int32_t sectionType, int32_t& count);

} // namespace ruv
