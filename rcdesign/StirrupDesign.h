// Design of the stirrups: one record per span and stirrup kind with 1, 3 or 5 zones, spacings
// from the minimum-stirrup rules, then tightened against the shear check; and the ordering and
// merging codes of the designed stirrups and bars.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "core/records/StirrupRecord.h"

#include <array>
#include <cstdint>
#include <span>

namespace ruv {

constexpr int32_t MaxShearPasses = 21;

struct ZoneScheme {
    int32_t zones = 1;
    std::array<double, StirrupRecord::MaxZones> lengths{};
    std::array<int32_t, StirrupRecord::MaxZones> firstStation{};
    std::array<int32_t, StirrupRecord::MaxZones> stationCount{};
};

// The buffer holds StirrupRecord::MaxRecords zeroed records.
void ProjectStaDrive(std::span<StirrupRecord> buffer, int32_t& count);
// zoneCount is the setting (1 one zone, 2 three, 3 five; anything else one).
void StaZoneScheme(int32_t span, int32_t zoneCount, ZoneScheme& scheme);
double StaSpacingDown(double spacing);
void StaMin(StirrupRecord* records, int32_t count);
// Minimum area per length and largest spacing of one section.
void StaMinSection(int32_t sectionType, double b, double ban, double d, double fck, double fyk,
                   double& areaMin, double& spacingMax);
// passes out: the tightening passes made.
void ProjectStaShear(StirrupRecord* records, int32_t count, StationChecks checks,
                     int32_t* passes = nullptr);
void ProjectStaSpacing(StirrupRecord* records, int32_t count, StationChecks checks);
void ProjectStaCodes(StirrupRecord* records, int32_t count);
void ProjectArmCodes(RebarRecord* records, int32_t count);

} // namespace ruv
