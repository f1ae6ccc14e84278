// The steps that the data layer's subsystems lend to core, installed at start-up.
#include "analysis/DataLayerStart.h"

#include "analysis/BeamModel.h"
#include "core/DocumentSteps.h"
#include "input/InputTables.h"
#include "input/TitleBlockFiles.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/DatabaseElement.h"

namespace ruv {

namespace {

void readTitleBlockFile(int32_t handle, const char* fileName) {
    // Read mode: the file is only checked, never rewritten.
    int32_t refused = 1;
    CheckFileICA(handle, fileName, 1, refused);
    if (refused == 0) {
        ReadFileICA(handle);
    }
}

} // namespace

void StartDataLayer() {
    DocumentSteps steps;
    steps.afterInput = UpdateAfterInput;
    steps.placeBars = ArmGeometryList;
    steps.packElement = PackElement;
    steps.expandElement = ExpandElement;
    steps.readTitleBlockFile = readTitleBlockFile;
    InstallDocumentSteps(steps);
    // The pages of the input tables and their checks before an analysis.
    InstallInputTables();
}

} // namespace ruv
