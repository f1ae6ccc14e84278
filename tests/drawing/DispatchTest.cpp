// The graphic dispatch and the primitives' edge cases: what each request writes, resets and
// leaves alone, and the derived shapes.
#include "drawing/Drawings.h"
#include "drawing/Primitives.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <numbers>

namespace ruv {
namespace {

using drawfile::Entity;
using drawfile::EntityKind;
using test::DrawingTest;

class Dispatch : public DrawingTest {
protected:
    // Entities drawn by a piece of code into a fresh binary drawing of kind 116.
    template <class Draw> std::vector<Entity> drawn(Draw draw) {
        DrawState& s = TheDrawState();
        posix::TruncateAt(drawing.handle, 0);
        posix::SeekTo(drawing.handle, 0);
        std::string header;
        drawfile::AppendHeader(header, 0);
        posix::WriteFully(drawing.handle, header.data(), header.size());
        s.binaryFile = drawing.handle;
        s.entityCounter = 0;
        ResetDrawState();
        draw();
        s.binaryFile = 0;
        std::string bytes = test::FileBytes(drawing.handle);
        header.clear();
        drawfile::AppendHeader(header, s.entityCounter);
        bytes.replace(0, 12, header);
        std::vector<Entity> read;
        std::string error;
        EXPECT_TRUE(drawfile::ReadDrawing(bytes, read, error)) << error;
        return read;
    }
};

TEST_F(Dispatch, TechnologyDecidesWhatIsWritten) {
    // Technology -1: the file keeps its bytes, the state its pens.
    posix::WriteFully(drawing.handle, "old", 3);
    TheDrawState().colourPen = 7;
    DrawRequest none{drawing.handle, 116, -1, 0, 0, 0, 0};
    CadFile_Sub(none);
    EXPECT_EQ(test::FileBytes(drawing.handle), "old");
    EXPECT_EQ(TheDrawState().colourPen, 7);

    // A longer old content is cut after the new records.
    posix::SeekTo(drawing.handle, 0);
    posix::WriteFully(drawing.handle, std::string(500, 'x').data(), 500);
    EXPECT_EQ(draw(101), std::string(12, '\0'));

    // Technology 0 with the selector at 0 writes nothing: the text sink is not current.
    posix::TruncateAt(drawing.handle, 0);
    DrawRequest text{drawing.handle, 116, 0, 0, 0, 0, 0};
    PutBeamJob(test::BeamJob{});
    CadFile_Sub(text);
    EXPECT_EQ(test::FileBytes(drawing.handle), "");
    // A drawing never touches the report file.
    Interface().ReportFile = 0;
    draw(116);
    EXPECT_EQ(Interface().ReportFile, 0);
}

TEST_F(Dispatch, FailedBinaryWriteLeavesTheJobAndTheProgram) {
    analyse(test::DrawingJobs().front());
    test::ScratchFolder folder;
    const std::string path = folder.path("drawing.dis");
    test::ScratchFolder::put(path, "kept");
    const int32_t readOnly = posix::OpenFile(path, file::OpenExisting, file::AccessRead);
    ASSERT_NE(readOnly, 0);
    DrawRequest request{readOnly, 123, 1, 0, 0, 0, 0};
    CadFile_Sub(request);
    posix::CloseDescriptor(readOnly);
    EXPECT_TRUE(TheDrawState().writeFailed);
    EXPECT_TRUE(dialogs.fatalStops.empty());
    // The next drawing is whole again.
    EXPECT_GT(entities(123).size(), 0u);
    EXPECT_FALSE(TheDrawState().writeFailed);
}

TEST_F(Dispatch, UnknownKindsStopTheProgram) {
    for (int32_t kind : {0, 100, 104, 300, 200201, 5}) {
        DrawRequest request{drawing.handle, kind, 1, 0, 0, 0, 0};
        EXPECT_THROW(CadFile_Sub(request), test::FatalStopError) << kind;
    }
    EXPECT_EQ(dialogs.fatalStops, std::vector<std::string>(6, "CadFile_Sub"));
}

TEST_F(Dispatch, EveryDrawingStartsFromThePensAndScalesOfAReset) {
    analyse(test::DrawingJobs().front());
    draw(123);
    TheDrawState().coordinateScale = 3.0;
    TheDrawState().textSize = 2.0;
    const std::vector<Entity> shear = entities(121);
    ASSERT_FALSE(shear.empty());
    EXPECT_EQ(TheDrawState().textSize, 1.0);
    EXPECT_EQ(TheDrawState().coordinateScale, 1.0);
    // The first entity of the shear drawing is drawn with the resisting-shear pens, not with
    // the pens the moment drawing ended with.
    EXPECT_EQ(shear.front().colour, 12);
    EXPECT_EQ(shear.front().style, 6);
}

TEST_F(Dispatch, PerCombinationKindsDrawTheCurrentCombination) {
    test::DrawingJob fixture = test::DrawingJobs().front();
    fixture.job.variable = {{0.0, 1.0}, {0.0, 0.5}, {0.0, 2.0}};
    analyse(fixture);
    Interface().currentCombination = 3;
    const std::vector<Entity> third = entities(200200);
    Interface().currentCombination = 1;
    const std::vector<Entity> first = entities(200200);
    ASSERT_EQ(first.size(), third.size());
    // The deflections of combination 3 are twice those of combination 1.
    bool differ = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        differ = differ || drawfile::AbsolutePoints(first[i]).back().y !=
                               drawfile::AbsolutePoints(third[i]).back().y;
    }
    EXPECT_TRUE(differ);
    // Kind 120 is the envelope whatever the current combination.
    Interface().currentCombination = 3;
    const std::string envelope = draw(120);
    Interface().currentCombination = 0;
    EXPECT_EQ(draw(120), envelope);
    // A combination beyond the count draws no diagram: the structure, and the resisting
    // moment, which belongs to no combination.
    Interface().currentCombination = 4;
    const std::vector<Entity> beyond = entities(200500);
    const std::vector<Entity> structure = [&] {
        return drawn([] { DrawStructure(structurepart::NodesAndBars); });
    }();
    EXPECT_EQ(beyond.size(), structure.size() + 2 * 2 * 3);
}

TEST_F(Dispatch, PrimitivesEdgeCases) {
    const std::vector<Entity> texts = drawn([] {
        DrawText(0, 0, 0, u"", 0);
        const std::u16string long256(256, u'b');
        DrawText(0, 0, 0, long256.data(), 256);
        DrawIntLabel(1, 2, 0.5, -12);
    });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text.size(), 255u);
    EXPECT_EQ(texts[1].text, u"-12");

    // An arc from pi/2 sweeping 3 pi/4 in 20 segments: 21 points from (cx, cy + r).
    const std::vector<Entity> arcs = drawn([] {
        DrawArc(1.0, 2.0, std::numbers::pi / 2, 0.5, 3 * std::numbers::pi / 4, 20);
        DrawArc(1.0, 2.0, 0.0, 0.5, 1.0, 0);
        DrawArc(1.0, 2.0, 0.0, 0.5, 1.0, -3);
    });
    ASSERT_EQ(arcs.size(), 1u);
    const std::vector<drawfile::Vector2> points = drawfile::AbsolutePoints(arcs[0]);
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(arcs[0].closed, 0);
    EXPECT_NEAR(points.front().x, 1.0, 1e-15);
    EXPECT_EQ(points.front().y, 2.5);
    EXPECT_NEAR(points.back().x, 1.0 + 0.5 * std::cos(5 * std::numbers::pi / 4), 1e-12);

    // A rectangle of negative height lies below its corner.
    const std::vector<Entity> rectangle = drawn([] { DrawRectangle(1, 1, 2, -3); });
    ASSERT_EQ(rectangle.size(), 1u);
    const std::vector<drawfile::Vector2> corners = drawfile::AbsolutePoints(rectangle[0]);
    ASSERT_EQ(corners.size(), 5u);
    EXPECT_EQ(corners[2].y, -2.0);
    EXPECT_EQ(corners[4].x, 1.0);
    EXPECT_EQ(corners[4].y, 1.0);

    // Scales: coordinates by 2, angles by 3, dimension distances as given.
    const double distance = 1.5;
    const std::vector<Entity> scaled = drawn([&] {
        TheDrawState().coordinateScale = 2.0;
        TheDrawState().angleFactor = 3.0;
        DrawPoint(1.0, -1.0, 0.5);
        DrawLine(0.0, 0.0, 1.0, 1.0);
        DrawDimension(1.0, 1.0, 0.1, &distance, 1);
    });
    ASSERT_EQ(scaled.size(), 3u);
    EXPECT_EQ(scaled[0].x, 2.0);
    EXPECT_EQ(scaled[0].y, -2.0);
    EXPECT_EQ(scaled[0].angle, 1.5);
    EXPECT_EQ(scaled[1].tail.front().x, 2.0);
    EXPECT_EQ(scaled[2].x, 2.0);
    EXPECT_NEAR(scaled[2].angle, 0.3, 1e-15);
    EXPECT_EQ(scaled[2].tail.back().x, 1.5);

    // Points taken from records of three f64, x and y first.
    const double records[3][3] = {{0.0, 1.0, 9.0}, {2.0, 3.0, 9.0}, {4.0, -1.0, 9.0}};
    const std::vector<Entity> strided = drawn([&] { DrawPolylineXY(records, 3, 24, 0); });
    ASSERT_EQ(strided.size(), 1u);
    const std::vector<drawfile::Vector2> through = drawfile::AbsolutePoints(strided[0]);
    ASSERT_EQ(through.size(), 3u);
    EXPECT_EQ(through[2].x, 4.0);
    EXPECT_EQ(through[2].y, -1.0);

    // Selector 2: nothing written, nothing counted.
    SinkSelector() = 2;
    const std::vector<Entity> silent = drawn([] {
        DrawLine(0, 0, 1, 1);
        DrawRectangle(0, 0, 1, 1);
    });
    SinkSelector() = 0;
    EXPECT_TRUE(silent.empty());
    EXPECT_EQ(TheDrawState().entityCounter, 0);
}

} // namespace
} // namespace ruv
