// The bar and stirrup checks as table checks of the analysis's input check.
#include "input/ReinforcementChecks.h"

#include "analysis/CheckRegistry.h"
#include "input/Bars.h"
#include "input/Stirrups.h"

namespace ruv {

void InstallReinforcementChecks() {
    InstallTableCheck(tablecheck::Bars, [](MessageList& list) { ControlARM(list, 0); });
    InstallTableCheck(tablecheck::Stirrups, [](MessageList& list) { ControlSTA(list, 0); });
}

} // namespace ruv
