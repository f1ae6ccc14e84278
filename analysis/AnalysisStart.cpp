/*
 * Puts the model refresh into core's document steps, keeping the other steps already installed.
 */
#include "analysis/AnalysisStart.h"

#include "analysis/BeamModel.h"
#include "core/DocumentSteps.h"

namespace ruv {

void StartAnalysisLayer() {
    DocumentSteps steps = InstalledDocumentSteps();
    steps.afterInput = UpdateAfterInput;
    InstallDocumentSteps(steps);
}

} // namespace ruv
