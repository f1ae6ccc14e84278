// Installs the bar and stirrup pages into the page protocol and the checks of both lists into
// the input check that runs before an analysis (its Bars and Stirrups steps, page 0).
#pragma once

namespace ruv {

void InstallReinforcementTables();

} // namespace ruv
