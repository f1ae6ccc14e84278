// The families of the input tables and their checks, installed in one place.
#include "input/InputTables.h"

#include "input/BeamGeometry.h"
#include "input/CalcSettings.h"
#include "input/DocumentName.h"
#include "input/InputProtocol.h"
#include "input/JobDataTables.h"
#include "input/ReinforcementTables.h"
#include "input/SectionPage.h"
#include "model/TableIds.h"

namespace ruv {

void InstallInputTables() {
    // The name page copies nothing on confirmation and checks nothing.
    InstallPageFamily(tableid::DocumentName, PageFamily{});
    InstallCalcSettings();
    InstallSectionPage();
    InstallBeamGeometry();
    InstallReinforcementTables();
    InstallJobDataTables();
}

} // namespace ruv
