// The job-data checks in the analysis's registry.
#include "input/JobDataChecks.h"

#include "analysis/CheckRegistry.h"
#include "input/MaterialPages.h"
#include "input/TitleBlockPages.h"

namespace ruv {

void InstallJobDataChecks() {
    InstallMaterialCheck(tablecheck::Concrete, ControlClsMAT);
    InstallMaterialCheck(tablecheck::Steel, ControlArmMAT);
    InstallTableCheck(tablecheck::TitleTexts, ControlTCART);
    // A table check receives only the message list, so the lambda supplies 0 as the second
    // argument; the check of the open sheet page passes its PageId there instead.
    InstallTableCheck(tablecheck::SheetLayout, [](MessageList& list) { ControlPCART(list, 0); });
}

} // namespace ruv
