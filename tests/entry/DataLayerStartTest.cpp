// The steps that the higher subsystems install into core: a program that reads a document
// without them stops, rather than losing what they compute.
#include "core/DocumentSteps.h"

#include "entry/DataLayerStart.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace ruv {
namespace {

TEST(DocumentSteps, AStepNeverInstalledStopsAndTheStartInstallsThemAll) {
    test::ScriptedDialogs dialogs;
    InstallDocumentSteps(DocumentSteps{});
    EXPECT_FATAL_STOP(InstalledDocumentSteps().afterInput(), "DocumentSteps");
    EXPECT_FATAL_STOP(InstalledDocumentSteps().readTitleBlockFile(0, ""), "DocumentSteps");
    StartDataLayer();
    const DocumentSteps& steps = InstalledDocumentSteps();
    EXPECT_TRUE(steps.afterInput && steps.placeBars && steps.packElement && steps.expandElement &&
                steps.readTitleBlockFile);
    steps.placeBars(nullptr, 0); // no bar: nothing to place, no stop
}

} // namespace
} // namespace ruv
