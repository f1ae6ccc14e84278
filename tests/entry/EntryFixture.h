// A fresh store and document per test, scripted dialogs, and an output file and message file
// as the frame hands them to the analysis and input entries.
#pragma once

#include "core/Regions.h"
#include "core/Styles.h"
#include "entry/ViewRequest.h"
#include "report/ReportWriters.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/drawing/DrawingFixture.h"

namespace ruv::test {

class EntryStore : public ModelStore {
protected:
    void SetUp() override {
        ModelStore::SetUp();
        InstallReportWriters(&FrontReportWriters());
        ASSERT_TRUE(MakeWorkFile(messageFile));
        ASSERT_TRUE(MakeWorkFile(outputFile));
        Interface().MessageFile = messageFile.handle;
        Interface().currentCombination = 0;
        request[viewrequest::OutputFile] = outputFile.handle;
    }
    void TearDown() override {
        Interface().MessageFile = 0;
        Interface().ReportFile = 0;
        InstallReportWriters(nullptr);
        DiscardWorkFile(messageFile);
        DiscardWorkFile(outputFile);
        ModelStore::TearDown();
    }
    int32_t word(int index) const { return request[static_cast<std::size_t>(index)]; }

    WorkFile messageFile;
    WorkFile outputFile;
    ViewRequest request{};
};

} // namespace ruv::test
