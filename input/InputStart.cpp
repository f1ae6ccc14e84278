/*
 * Starts the design layer and then changes just the title-block step in the document steps already
 * installed, so the other steps keep their values. The title-block reader loads a file only when
 * its check leaves the refusal flag at 0. The input pages are installed last.
 */
#include "input/InputStart.h"

#include "core/DocumentSteps.h"
#include "input/InputTables.h"
#include "input/TitleBlockFiles.h"
#include "rcdesign/DesignStart.h"

#include <cstdint>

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

void StartInputLayer() {
    StartDesignLayer();
    DocumentSteps steps = InstalledDocumentSteps();
    steps.readTitleBlockFile = readTitleBlockFile;
    InstallDocumentSteps(steps);
    InstallInputTables();
}

} // namespace ruv
