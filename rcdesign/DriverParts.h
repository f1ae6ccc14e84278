// The design driver's one run and its list of findings (DesignDriver.cpp), for the command's
// entry that may run it again with another layout (OtherLayouts.cpp).
#pragma once

#include "core/records/StationCheck.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/StationChecks.h"

#include <cstdint>
#include <vector>

namespace ruv::driverparts {

// One design with the options as stored: packets 5011 and 5021 replaced, the records holding
// the resistances of the designed bars; nothing is shown.
void DesignOnce(StationChecks records, DesignSummary& out, BendingMemo* memo);

// The findings of a design, after the notices of the layout it fell back to, as one list.
void ShowDesignFindings(const std::vector<DesignFinding>& findings,
                        const std::vector<int32_t>& notices);

} // namespace ruv::driverparts
