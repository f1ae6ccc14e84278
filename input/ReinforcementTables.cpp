// The bar and stirrup pages in the page protocol, and their checks as table checks of the
// analysis's input check.
#include "input/ReinforcementTables.h"

#include "input/Bars.h"
#include "input/Stirrups.h"
#include "model/CheckRegistry.h"
#include "model/TableIds.h"

namespace ruv {

void InstallReinforcementTables() {
    InstallBarPages();
    InstallStirrupPages();
    InstallTableCheck(tableid::Bars, [](MessageList& list) { ControlARM(list, 0); });
    InstallTableCheck(tableid::Stirrups, [](MessageList& list) { ControlSTA(list, 0); });
}

} // namespace ruv
