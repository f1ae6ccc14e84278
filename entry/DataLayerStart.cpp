// The start of the whole data layer: each layer installs what it lends to core, the lower
// ones first, then the print-selection wizard. Drawings and reports lend nothing.
#include "entry/DataLayerStart.h"

#include "entry/PrintSelection.h"
#include "input/InputStart.h"

namespace ruv {

void StartDataLayer() {
    StartInputLayer();
    InstallPrintSelection();
}

} // namespace ruv
