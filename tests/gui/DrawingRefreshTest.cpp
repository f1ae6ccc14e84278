// The frame's refresh writes real drawing files: on a job analysed in the test, the stand-in
// CAD program loads each graphic and logs the entities it read, which must be those the
// drawing dispatch wrote; the print preview exports the pages of the graphics it loaded.
#include "RealCadFixture.h"

#include "entry/PrintList.h"
#include "frontend/PrintCommands.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetDoc.h"
#include "platform/qt/MetafilePlayer.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QImage>
#include <QPainter>

namespace ruv::test {
namespace {

using DrawingRefreshTest = RealCadFixture;

// The entity count of a kind's binary drawing, made as the frame makes it.
int32_t writtenEntities(int32_t kind) {
    WorkFile file;
    EXPECT_TRUE(MakeWorkFile(file));
    DrawRequest request{file.handle, kind, 1, 640, 480, 96, 96};
    CadFile_Sub(request);
    const std::string bytes = FileBytes(file.handle);
    DiscardWorkFile(file);
    int32_t count = -1;
    if (bytes.size() >= 12) {
        std::memcpy(&count, bytes.data() + 8, 4);
    }
    return count;
}

TEST_F(DrawingRefreshTest, RefreshLoadsTheDrawingsTheDispatchWrites) {
    useLineo();
    ASSERT_TRUE(startReal());
    settle();
    AnalyseJob(DrawingJobs().front());
    const int32_t moments = writtenEntities(123);
    const int32_t structure = writtenEntities(116);
    ASSERT_GT(moments, 0);
    ASSERT_GT(structure, 0);
    newOps();

    dataside::ViewRequest request{};
    request[viewrequest::PaneLayout] = viewrequest::TwoPanes;
    request[static_cast<std::size_t>(viewrequest::Kind(12))] = 123;
    request[static_cast<std::size_t>(viewrequest::Pane(12))] = 1;
    request[static_cast<std::size_t>(viewrequest::Caption(12))] = 10053;
    request[static_cast<std::size_t>(viewrequest::Kind(9))] = 116;
    request[static_cast<std::size_t>(viewrequest::Pane(9))] = 2;
    request[static_cast<std::size_t>(viewrequest::Caption(9))] = 10050;
    frame()->Refresh(std::string(), request);
    settle();

    const std::vector<std::string> ops = newOps();
    const auto logged = [&](const std::string& line) {
        return std::find(ops.begin(), ops.end(), line) != ops.end();
    };
    EXPECT_TRUE(logged("20 9 " + std::to_string(structure))) << ::testing::PrintToString(ops);
    EXPECT_TRUE(logged("20 12 " + std::to_string(moments))) << ::testing::PrintToString(ops);
}

// The default view of an opened document is its beam drawing, loaded into slot 1 with every
// entity the dispatch writes for it.
TEST_F(DrawingRefreshTest, AnOpenedDocumentShowsItsBeamDrawing) {
    useLineo();
    ASSERT_TRUE(startReal());
    settle();
    auto* doc = static_cast<CZetDoc*>(app->docTemplate()->document());
    PutRichSheetJob();
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    newOps();
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    settle();
    const std::vector<std::string> ops = newOps();
    const int32_t sheet = writtenEntities(200);
    ASSERT_GT(sheet, 100);
    EXPECT_NE(std::find(ops.begin(), ops.end(), "21 1 " + std::to_string(sheet)), ops.end())
        << ::testing::PrintToString(ops);
}

// The print preview loads each graphic page's drawing into its window before the stand-in
// exports the page, and the page pictures it writes play.
TEST_F(DrawingRefreshTest, PreviewPagesAreThePicturesOfTheLoadedDrawings) {
    useLineo();
    ASSERT_TRUE(startReal());
    settle();
    AnalyseJob(DrawingJobs().front());
    const std::vector<int32_t> selected{printword::Structure, printword::MomentEnvelope,
                                        printword::ShearEnvelope, printword::DeformationEnvelope};
    for (const int32_t word : selected) {
        Interface().PrintSelection[static_cast<std::size_t>(word)] = 1;
    }
    newOps();
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Preview();
    }
    settle();
    ASSERT_TRUE(frame()->printing().inPreview());
    const std::vector<std::string> ops = newOps();
    const std::vector<PrintEntry>& entries = frame()->printing().run().entries();
    ASSERT_EQ(entries.size(), selected.size());
    for (const PrintEntry& entry : entries) {
        const std::string load =
            "20 " + std::to_string(entry.slot) + " " + std::to_string(writtenEntities(entry.kind));
        const auto loaded = std::find(ops.begin(), ops.end(), load);
        EXPECT_NE(loaded, ops.end()) << load << ::testing::PrintToString(ops);
        EXPECT_NE(std::find(loaded, ops.end(), "203 " + std::to_string(entry.slot)), ops.end());
        QImage page(200, 280, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        EXPECT_TRUE(qt::PlayPagePicture(painter, QString::fromStdString(entry.file), page.rect()))
            << entry.kind;
    }
    frame()->printing().ClosePreview();
    Interface().PrintSelection.fill(0);
}

} // namespace
} // namespace ruv::test
