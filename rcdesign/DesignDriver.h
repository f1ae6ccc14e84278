// The reinforcement design command's driver: designed bars replace packet 5011 and designed
// stirrups packet 5021, then the checks of the designed beam say what still fails.
#pragma once

#include "core/records/StationCheck.h"
#include "rcdesign/CheckOutcomes.h"

#include <cstdint>
#include <vector>

namespace ruv {

// What one design run did; for the tool's report, the benchmark and the tests.
struct DesignSummary {
    int32_t bars = 0;
    int32_t stirrups = 0;
    int32_t countIterations = 0;
    std::vector<int32_t> phases;
    int32_t shearPasses = 0;
    // The checks of the designed beam as the section-check command runs them.
    CheckOutcome moment;
    CheckOutcome shear;
};

// The records hold the envelopes of an analysed beam; afterwards they hold the resistances
// of the design's last bending and shear checks.
void ProgettoArmature(StationChecks records, DesignSummary* summary = nullptr);

// The bending and shear checks of the section-check command on a copy of the records, then
// their outcomes; a finding is shown as a warning with its span and station.
void DesignClosingCheck(StationChecks records, CheckOutcome& moment, CheckOutcome& shear);

} // namespace ruv
