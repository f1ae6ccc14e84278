// "Calcolo + Verifica" chosen from the "&Analisi" popup on a document written as the analysis
// tool's report tests write theirs, opened as the user opens a file: the report viewer shows,
// line for line, the results report whose golden those tests keep (read here, never written).
#include "GuiFixture.h"
#include "TestPaths.h"

#include "frontend/ErrorMessageDlg.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/BeamJob.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/JobDocument.h"
#include "tests/support/ScratchFolder.h"

#include <QMenu>

#include <filesystem>
#include <string>

namespace ruv::test {
namespace {

class AnalysisReportTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        answers.onDialog = [&](QDialog& dialog) {
            if (auto* viewer = dynamic_cast<CErrorMessageDlg*>(&dialog)) {
                viewerTitles << viewer->windowTitle();
                viewerTexts << viewer->Text();
            }
            return int(QDialog::Accepted);
        };
    }

    // Chooses the item of the "&Analisi" popup as the user does.
    void chooseAnalysisItem(const QString& text) {
        QMenu* popup = frame()->Popups()[3];
        emit popup->aboutToShow();
        for (QAction* action : popup->actions()) {
            if (action->text() == text) {
                emit popup->hovered(action);
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    // A golden report file (Windows-1252, CR LF) as the viewer shows it: Unicode, line feeds.
    static std::string asShown(const std::string& reportBytes) {
        std::string text = posix::Cp1252ToUtf8(reportBytes);
        std::erase(text, '\r');
        return text;
    }

    // Two spans under one variable load, allowable stresses, saved and opened as a user does.
    bool openTwoSpanJob() {
        BeamJob job;
        job.calcMethod = 1;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 1.0}};
        job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}};
        const std::string path = SaveJobDocument(scratch("Trave.ruv"), [&] { PutBeamJob(job); });
        return app->OpenDocumentFile(path) != nullptr;
    }

    QStringList viewerTitles, viewerTexts;
};

TEST_F(AnalysisReportTest, CalcoloPiuVerificaShowsTheResultsReportOfTheTool) {
    // Two spans, two combinations, allowable stresses, no bars: the job of the tool's golden
    // "results-ta.txt", written by its "--checks --report" run.
    BeamJob job;
    job.calcMethod = 1;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}, {0.0, 0.5}};
    job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 15000.0}};
    const std::string path = SaveJobDocument(scratch("Trave.ruv"), [&] { PutBeamJob(job); });
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    answers.boxes.clear();

    chooseAnalysisItem(QStringLiteral("Calcolo + Verifica"));
    // Without bars the checks fail: their messages and findings come first, then the report.
    EXPECT_EQ(answers.boxes.size(), 2u);
    ASSERT_EQ(viewerTitles, (QStringList{QStringLiteral("CONTROLLO RISULTATI DELLA VERIFICA"),
                                         QStringLiteral("Visualizzazione risultati")}));
    const std::string shown = viewerTexts[1].toStdString();
    const std::string expected =
        asShown(ScratchFolder::get(std::string(RUV_TOOLS_DATA_DIR "/results-ta.txt")));
    if (shown != expected) {
        ScratchFolder::put(scratch("results-ta.shown.txt"), shown);
    }
    EXPECT_TRUE(shown == expected)
        << "the viewer's text differs from results-ta.txt; see " << scratch("results-ta.shown.txt");
}

TEST_F(AnalysisReportTest, AFullDiskEndsTheReportWithAMessageAndTheProgramRunsOn) {
    ASSERT_TRUE(openTwoSpanJob());
    answers.boxes.clear();

    {
        FullDisk full(1);
        chooseAnalysisItem(QStringLiteral("Calcolo + Verifica"));
    }
    // The report is a work file: the temporary folder that refused it is named, not the file.
    ASSERT_FALSE(answers.boxes.empty());
    const QString told = answers.boxes.back().text;
    EXPECT_EQ(told, QStringLiteral("Impossibile completare il comando.\nCausa: cartella temporanea "
                                   "\"%1\": spazio esaurito sul disco.")
                        .arg(QString::fromStdString(posix::TempFolderPath())))
        << told.toStdString();
    EXPECT_FALSE(viewerTitles.contains(QStringLiteral("Visualizzazione risultati")));
    EXPECT_EQ(cad->count(cadop::BusyOn), cad->count(cadop::BusyOff)); // the busy state ended

    // With room again the same command shows its report.
    answers.boxes.clear();
    chooseAnalysisItem(QStringLiteral("Calcolo + Verifica"));
    EXPECT_TRUE(viewerTitles.contains(QStringLiteral("Visualizzazione risultati")));
}

// A cleaner of old temporary files removes the program's folder while a job is open: the save
// and "Calcolo + Verifica" work as before.
TEST_F(AnalysisReportTest, CalcoloPiuVerificaRunsAfterTheTemporaryFolderWasRemoved) {
    ASSERT_TRUE(openTwoSpanJob());
    std::filesystem::remove_all(posix::TempFolderPath());
    answers.boxes.clear();
    chooseAnalysisItem(QStringLiteral("Calcolo + Verifica"));
    EXPECT_TRUE(viewerTitles.contains(QStringLiteral("Visualizzazione risultati")));
}

} // namespace
} // namespace ruv::test
