// The frame's print commands: the shell's direct print goes through the print list to the
// printer, an empty list opens no preview and gives the CAD windows back, the preview hides
// them until Chiudi and its files go then, the margins are written for the next print.
#include "frontend/PrintCommands.h"
#include "core/Regions.h"
#include "core/entry/PrintList.h"
#include "frontend/CommandIds.h"
#include "frontend/ProfileCache.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>

namespace ruv::test {
namespace {

class PrintCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        cad->calls.clear();
        installed = InstalledPrintListServices();
        PrintListServices services = installed;
        services.dataReport = [](int32_t) {
            const std::string text = "prima riga\r\nseconda riga\r\n";
            WriteFile(Interface().ReportFile, 1, text.data(), static_cast<int32_t>(text.size()));
        };
        InstallPrintListServices(services);
        Interface().PrintSelection.fill(0);
        pdf = scratch("out.pdf");
        QPrinter& printer = frame()->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
    }
    void TearDown() override {
        InstallPrintListServices(installed);
        Interface().PrintSelection.fill(0);
        AppFixture::TearDown();
    }
    PrintListServices installed;
    std::string pdf;
};

TEST_F(PrintCommandsTest, DirectPrintBuildsTheListAndPrints) {
    Interface().PrintSelection[printword::BeamData] = 1;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Print(false); // 57608
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    // The report's file went with the end of the print.
    for (const PrintEntry& e : frame()->printing().run().entries()) {
        EXPECT_TRUE(e.file.empty() || !std::filesystem::exists(e.file));
    }
}

TEST_F(PrintCommandsTest, EmptyListOpensNoPreview) {
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Preview();
    }
    EXPECT_FALSE(frame()->printing().inPreview());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The CAD windows were hidden for the list and given back.
    const std::vector<int32_t> ops = cad->ops();
    const auto hidden = std::find(ops.begin(), ops.end(), 31);
    ASSERT_NE(hidden, ops.end());
    EXPECT_NE(std::find(hidden, ops.end(), 30), ops.end());
}

TEST_F(PrintCommandsTest, PreviewUntilChiudi) {
    Interface().PrintSelection[printword::BeamData] = 1;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Preview();
    }
    ASSERT_TRUE(frame()->printing().inPreview());
    EXPECT_TRUE(frame()->InPrintPreview());
    QApplication::processEvents();
    const std::string file = frame()->printing().run().entries().at(0).file;
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(frame()->printing().preview()->pageCount(), 1);
    frame()->printing().ClosePreview();
    QApplication::processEvents();
    EXPECT_FALSE(frame()->printing().inPreview());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PrintCommandsTest, MarginsWrittenLeftRightTopBottom) {
    frame()->printing().SetMargins({1000, 2000, 3000, 4000});
    EXPECT_EQ(LoadPageMargins(), "1000,3000,2000,4000");
    PrintCommands again(*frame());
    EXPECT_EQ(again.margins(), (print::Margins{1000, 2000, 3000, 4000}));
}

} // namespace
} // namespace ruv::test
