// Installs the checks of the bar and stirrup lists into the input check that runs before an
// analysis (its Bars and Stirrups steps, page 0).
#pragma once

namespace ruv {

void InstallReinforcementChecks();

} // namespace ruv
