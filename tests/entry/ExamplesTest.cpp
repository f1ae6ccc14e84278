// The example jobs the installation ships: each opens as the front end opens a document, its
// associations are those the association masks' headings ask for, "Calcolo + Verifica"
// analyses and checks it without a message, the results report is written and the print list
// of the usual selection has pages.
#include "TestPaths.h"
#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/GraphicKinds.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/MaterialRecord.h"
#include "entry/AnalysisEntry.h"
#include "entry/PrintList.h"
#include "entry/PrintSelection.h"
#include "model/LoadConditions.h"
#include "model/LoadModel.h"
#include "model/Materials.h"
#include "report/ReportWriters.h"
#include "tests/support/Joined.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintListWalk.h"
#include "tests/support/PrintWizard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace ruv {
namespace {

namespace fs = std::filesystem;

class Examples : public ::testing::Test {
protected:
    void SetUp() override {
        test::FreshInputJob();
        InstallReportWriters(&FrontReportWriters());
    }
    void TearDown() override {
        InstallReportWriters(nullptr);
        Interface().ReportFile = 0;
        test::EndInputJob();
    }

    // Opens the document as the front end does; false when it was refused.
    static bool open(const std::string& path, int32_t workFile) {
        int32_t handle = 0;
        CreateFileHandle(handle, path.c_str(), file::OpenExisting, file::AccessRead);
        if (handle == 0) {
            return false;
        }
        int32_t refused = 1;
        CheckDocumentFile(handle, path.c_str(), 1, refused);
        int32_t error = loadresult::Refused;
        if (refused == 0) {
            LoadZet(handle, workFile, error);
        }
        CloseFile(handle, path.c_str(), 0);
        return refused == 0 && error == loadresult::Loaded;
    }

    // The associations as the masks' headings ask for them: condition 1, the permanent one,
    // enters the permanent association alone, span by span with the favourable factor (the
    // analysis adds gGsf - gGf on the loaded spans itself), and no variable association.
    static void expectAssociationsAsTheHeadingsSay() {
        const DocumentBlock& block = Document().block;
        double permanent[AssociationCoefficients] = {};
        double variable[MaxVariableAssociations * AssociationCoefficients] = {};
        int32_t permanentRows = 0, variableRows = 0, conditions = 0;
        GetCoefCACP(permanent, permanentRows);
        GetCoefCACV(variable, variableRows);
        GetNumDCCS(conditions);
        ASSERT_EQ(permanentRows, 1);
        ASSERT_GE(variableRows, 1);
        ASSERT_GE(conditions, 2);
        if (block.CombinationKind == 1) {
            const double favourable = block.CalcMethod == 2 ? +block.PartialCoefficients[0] : 1.0;
            EXPECT_EQ(permanent[0], favourable) << "condition 1 in the permanent association";
        } else {
            EXPECT_GT(permanent[0], 0.0) << "condition 1 in the permanent association";
        }
        for (int32_t k = 1; k < conditions; ++k) {
            EXPECT_EQ(permanent[k], 0.0) << "variable condition " << k + 1 << " as permanent";
        }
        for (int32_t i = 0; i < variableRows; ++i) {
            const double* row = variable + static_cast<std::ptrdiff_t>(i) * AssociationCoefficients;
            EXPECT_EQ(row[0], 0.0) << "condition 1 in variable association " << i + 1;
            for (int32_t k = 1; k < conditions; ++k) {
                EXPECT_GE(row[k], 0.0) << "association " << i + 1 << ", condition " << k + 1;
            }
        }
    }

    static MaterialRecord material(int32_t packet) {
        MaterialRecord record{};
        GetMatRecord(record, packet);
        return record;
    }

    test::PageScript script;
};

TEST_F(Examples, EachOpensAnalysesChecksAndPrints) {
    const char* const names[] = {"Trave due campate.ruv", "Trave tre campate armata.ruv",
                                 "Trave venti campate.ruv"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = test::Joined(RUV_EXAMPLES_DIR, "/", name);
        ASSERT_TRUE(fs::is_regular_file(path)) << "build the target ruv_examples";
        test::FreshInputJob();
        script.messageBoxes.clear();
        script.errorReports.clear();
        WorkFile work, output;
        ASSERT_TRUE(MakeWorkFile(work) && MakeWorkFile(output));
        NewDocument(work.handle);
        ASSERT_TRUE(open(path, work.handle));
        EXPECT_GT(Document().storeCache.memberCount, 1);
        expectAssociationsAsTheHeadingsSay();
        // The classes the title block names are those the material pages would fill in.
        const MaterialRecord concrete = material(MaterialRecord::ConcretePacket);
        const MaterialRecord steel = material(MaterialRecord::SteelPacket);
        EXPECT_EQ(std::u16string(concrete.description), u"Calcestruzzo [C25/30]");
        EXPECT_EQ(std::u16string(steel.description), u"Acciaio [B450C]");
        LimitStateValues c25{}, b450c{};
        InitMatCls(c25, 5);
        InitMatArm(b450c, static_cast<int32_t>(SteelClass::B450C));
        // The record is packed: its values are copied out before they are compared.
        LimitStateValues concreteBlock{}, steelBlock{};
        std::memcpy(concreteBlock.data(), concrete.limitState, sizeof concrete.limitState);
        std::memcpy(steelBlock.data(), steel.limitState, sizeof steel.limitState);
        for (const std::size_t i : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u}) {
            EXPECT_EQ(concreteBlock[i], c25[i]) << i;
        }
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(steelBlock[i], b450c[i]) << i;
        }
        double rck = 0.0, fyk = 0.0;
        std::memcpy(&rck, &concrete.allowableStress[0], sizeof rck);
        std::memcpy(&fyk, &steel.allowableStress[0], sizeof fyk);
        EXPECT_EQ(rck, c25[0]) << "Rck of the allowable stresses";
        EXPECT_EQ(fyk, b450c[0]) << "fyk of the allowable stresses";

        ViewRequest request{};
        request[viewrequest::OutputFile] = output.handle;
        Analisi(analysiscode::AnalysisAndChecks, request);
        EXPECT_EQ(Document().resultsState & 6, 6) << "analysed and checked";
        EXPECT_TRUE(script.messageBoxes.empty())
            << (script.messageBoxes.empty() ? "" : script.messageBoxes.front().text);
        EXPECT_TRUE(script.errorReports.empty())
            << (script.errorReports.empty() ? "" : script.errorReports.front().content);
        struct stat report {};
        ASSERT_EQ(::fstat(output.handle, &report), 0);
        EXPECT_GT(report.st_size, 1000) << "the results report";

        // The print list of the data, the results, the checks and the diagrams, the reports
        // left out (they were written above).
        const PrintListServices installed = InstalledPrintListServices();
        PrintListServices services = installed;
        services.reportHeading = nullptr;
        services.dataReport = nullptr;
        services.resultsReport = nullptr;
        InstallPrintListServices(services);
        for (const int32_t word : {printword::BeamData, printword::StructureResults,
                                   printword::CheckResults, printword::MomentEnvelope}) {
            Interface().PrintSelection[static_cast<std::size_t>(word)] = 1;
        }
        test::ExpectConfirmedPrintWizard(script);
        const std::vector<test::ListedPage> pages = test::WalkPrintList();
        InstallPrintListServices(installed);
        // The data report, the results report with the checks, the moment envelope.
        std::vector<std::pair<int32_t, int32_t>> listed;
        for (const test::ListedPage& page : pages) {
            listed.push_back({page.kind, page.title});
        }
        const std::vector<std::pair<int32_t, int32_t>> expected = {
            {0, 15001}, {0, 15002}, {graphic::MomentEnvelope, 10053}};
        EXPECT_EQ(listed, expected);

        Interface().ReportFile = 0;
        DeleteDocumentData();
        DiscardWorkFile(output);
        DiscardWorkFile(work);
    }
}

} // namespace
} // namespace ruv
