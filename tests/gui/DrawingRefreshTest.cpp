// The frame's refresh writes real drawing files: on a job analysed in the test, the stand-in
// CAD program loads each graphic and logs the entities it read, which must be those the
// drawing dispatch wrote.
#include "RealCadFixture.h"

#include "frontend/ViewRequestWords.h"
#include "frontend/ZetDoc.h"
#include "tests/drawing/BeamSheetFixture.h"
#include "tests/drawing/DrawingFixture.h"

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

} // namespace
} // namespace ruv::test
