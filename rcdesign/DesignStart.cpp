// Installs the design layer's steps into the document: bar geometry and element packing.
#include "rcdesign/DesignStart.h"

#include "analysis/AnalysisStart.h"
#include "core/DocumentSteps.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/DatabaseElement.h"

namespace ruv {

void StartDesignLayer() {
    StartAnalysisLayer();
    DocumentSteps steps = InstalledDocumentSteps();
    steps.placeBars = ArmGeometryList;
    steps.packElement = PackElement;
    steps.expandElement = ExpandElement;
    InstallDocumentSteps(steps);
}

} // namespace ruv
