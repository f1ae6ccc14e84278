// Choice of the bar counts of the designed records: required areas from the moment
// envelopes, initial counts, then increases one bar at a time until the bending check passes.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ruv {

constexpr int32_t StationColumns = 5;
constexpr int32_t StationEntries = 2 * StationColumns;
constexpr int32_t MaxCountIterations = 32;

// Per span and station, the 1-based numbers of the records that cover it: column 1 top bars
// (two entries), columns 2-5 straight, long, medium and short bent hairpins (first entry).
struct StationTable {
    int32_t spans = 0;
    std::vector<std::array<int32_t, StationEntries>> entries; // (span - 1) * 81 + station - 1

    std::array<int32_t, StationEntries>& at(int32_t span, int32_t station) {
        return entries[static_cast<std::size_t>((span - 1) * StationCheck::PerMember + station -
                                                1)];
    }
};

// Required areas per span and station, indexed as the station table.
using StationAreas = std::vector<double>;

// What the count design did, for the caller's closing check and for tests.
struct CountDesignLog {
    int32_t iterations = 0;
    std::vector<int32_t> phases; // phase out of every increase step
};

void ProjectArmDiams(RebarRecord* records, int32_t count, StationChecks checks,
                     CountDesignLog* log = nullptr);
void ArmMin(double& top, double& bottom, double fctm, double fyk, int32_t sectionType, double b,
            double h, double ban, double hal, double d);
void ArmDiamsTop(RebarRecord* records, StationTable& table, const StationAreas& top);
void ArmDiamsBottom(RebarRecord* records, int32_t count, const StationAreas& bottom);
void ArmDiamsIncrease(RebarRecord* records, int32_t count, StationTable& table,
                      StationChecks checks, int32_t& phase);
void ArmCountForArea(double diameter, int32_t& count, double area);
int32_t LaterColumnCovers(const std::array<int32_t, StationEntries>& entries, int32_t column);
// The table of step 1 of ProjectArmDiams.
void BuildStationTable(const RebarRecord* records, int32_t count, StationTable& table);

} // namespace ruv
