// Renders every drawn kind of every fixture job through the tools as a user would: the
// document written, ruv_analyse writing the drawing file and the intermediate file, and
// drawing2png painting both. Only a non-uniform picture and the entity count are asserted;
// the pictures stay in the build tree to be looked at.
#include "TestPaths.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/JobDocument.h"
#include "tests/support/Joined.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace ruv {
namespace {

using test::Joined;
using test::ScratchFolder;

class PngRender : public test::DrawingTest {
protected:
    std::string writeDocument(const test::DrawingJob& fixture, const std::string& name) {
        return test::SaveJobDocument(name, [&] {
            test::PutBeamJob(fixture.job);
            BoxPacketPut(fixture.bars.data(),
                         static_cast<int32_t>(fixture.bars.size() * sizeof(RebarRecord)),
                         static_cast<int32_t>(fixture.bars.size()), RebarRecord::Packet, 0);
        });
    }
    static int run(const std::string& command) {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static bool nonUniform(const std::string& png) {
        const QImage image(QString::fromStdString(png));
        if (image.isNull()) {
            return false;
        }
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != first) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(PngRender, EveryFixtureKindRendersWithItsEntities) {
    const std::string out = RUV_PNG_DIR;
    std::filesystem::create_directories(out);
    ScratchFolder folder;
    for (const test::DrawingJob& fixture : test::DrawingJobs()) {
        const std::string document = writeDocument(fixture, out + "/" + fixture.name + ".ruv");
        for (int32_t kind : {103, 116, 120, 121, 123, 200200, 200300, 200500}) {
            SCOPED_TRACE(std::string(fixture.name) + " kind " + std::to_string(kind));
            const std::string base = out + "/" + fixture.name + "-" + std::to_string(kind);
            // 3: the checks of a fixture without enough bars fail; the drawings are written.
            const int status =
                run(Joined(RUV_ANALYSE_TOOL, " --checks --drawing ", std::to_string(kind), " ",
                           base, ".dis --export ", std::to_string(kind), " ", base, ".gif ",
                           document, " >/dev/null 2>", base, ".err"));
            ASSERT_TRUE(status == 0 || status == 3) << ScratchFolder::get(base + ".err");
            const std::string binary = ScratchFolder::get(base + ".dis");
            ASSERT_GE(binary.size(), 12u);
            int32_t written = 0;
            std::memcpy(&written, binary.data() + 8, 4);
            EXPECT_GT(written, 0);
            for (const std::string& form : {std::string(".dis"), std::string(".gif")}) {
                const std::string png = base + (form == ".dis" ? "" : "-gif") + ".png";
                const std::string said = base + form + ".out";
                EXPECT_EQ(run(Joined(DRAWING2PNG_TOOL, " --kind ", std::to_string(kind), " ", base,
                                     form, " ", png, " >", said, " 2>", said, ".err")),
                          0);
                EXPECT_EQ(ScratchFolder::get(said),
                          Joined("entit\u00e0 disegnate: ", std::to_string(written), "\n"));
                EXPECT_TRUE(nonUniform(png)) << png;
            }
        }
    }
}

// The beam drawing of the rich job in the single and the paged form, for the screen (bar
// numbers, effectiveness) and for print, drawn in this process and painted by the tool.
TEST_F(PngRender, BeamSheetOfTheRichJobInEveryForm) {
    const std::string out = RUV_PNG_DIR;
    std::filesystem::create_directories(out);
    DefaultTitlePackets();
    Document().steelSpecificWeight = 77000.0;
    test::PutRichSheetJob();
    for (int32_t paged : {0, 1}) {
        for (int32_t screen : {1, 0}) {
            Document().block.PagedDrawing = paged;
            Document().drawingPurpose = screen;
            const std::string base =
                out + "/rich-" + (paged ? "paged" : "single") + "-" + (screen ? "screen" : "print");
            const std::string binary = draw(200);
            ScratchFolder::put(base + ".dis", binary);
            int32_t written = 0;
            std::memcpy(&written, binary.data() + 8, 4);
            EXPECT_GT(written, 100) << base;
            EXPECT_EQ(run(Joined(DRAWING2PNG_TOOL, " --kind 200 --size 2400 1200 ", base, ".dis ",
                                 base, ".png >/dev/null 2>&1")),
                      0);
            EXPECT_TRUE(nonUniform(base + ".png")) << base;
        }
    }
}

// A beam whose bars and stirrups the design made, drawn by the tool after the design.
TEST_F(PngRender, BeamSheetOfADesignedJob) {
    const std::string out = RUV_PNG_DIR;
    std::filesystem::create_directories(out);
    const test::DesignBeam beam = test::UndersizedThreeSpanBeam();
    const std::string document = test::SaveJobDocument(out + "/designed.ruv", [&] {
        test::PutDesignBeam(beam);
        int32_t size = 0, spans = 0, extra = 0;
        std::byte* data = BoxPacketControl(size, spans, SpanRecord::Packet, extra);
        SpanRecord middle{};
        std::memcpy(&middle, data + sizeof(SpanRecord), sizeof middle);
        middle.flags = SpanRecord::FlagDrawSection;
        std::memcpy(data + sizeof(SpanRecord), &middle, sizeof middle);
    });
    const std::string base = out + "/designed-200";
    // 3: the design of this beam leaves findings (bars that do not fit its width); the drawing
    // is written all the same.
    ASSERT_EQ(run(Joined(RUV_ANALYSE_TOOL, " --design --drawing 200 ", base, ".dis ", document,
                         " >/dev/null 2>", base, ".err")),
              3)
        << ScratchFolder::get(base + ".err");
    EXPECT_EQ(run(Joined(DRAWING2PNG_TOOL, " --kind 200 --size 2400 1200 ", base, ".dis ", base,
                         ".png >/dev/null 2>&1")),
              0);
    EXPECT_TRUE(nonUniform(base + ".png"));
}

// Cantilevers of 1.5 m and 1.2 m at the two ends of a designed beam: their short stirrup
// zones lie in one row with the spans' longer ones.
TEST_F(PngRender, BeamSheetOfADesignedJobWithCantilevers) {
    const std::string out = RUV_PNG_DIR;
    std::filesystem::create_directories(out);
    test::DesignBeam beam = test::ThreeSpanDesignBeam();
    beam.job.spans = {1.5, 5.0, 6.0, 1.2};
    beam.job.loads.clear();
    for (int32_t i = 1; i <= 4; ++i) {
        beam.job.loads.push_back({1, i, 20e3});
        beam.job.loads.push_back({2, i, 10e3});
    }
    beam.supportTypes = {SpanRecord::SupportFree, SpanRecord::SupportColumn,
                         SpanRecord::SupportColumn, SpanRecord::SupportColumn,
                         SpanRecord::SupportFree};
    beam.params.stirrupZones = RebarDesignParams::ZonesFive;
    const std::string document =
        test::SaveJobDocument(out + "/cantilevers.ruv", [&] { test::PutDesignBeam(beam); });
    const std::string base = out + "/cantilevers-200";
    const int status = run(Joined(RUV_ANALYSE_TOOL, " --design --drawing 200 ", base, ".dis ",
                                  document, " >/dev/null 2>", base, ".err"));
    ASSERT_TRUE(status == 0 || status == 3) << ScratchFolder::get(base + ".err");
    EXPECT_EQ(run(Joined(DRAWING2PNG_TOOL, " --kind 200 --size 2400 1200 ", base, ".dis ", base,
                         ".png >/dev/null 2>&1")),
              0);
    EXPECT_TRUE(nonUniform(base + ".png"));
}

TEST_F(PngRender, RefusedFilesAreSaidSoAndPaintNothing) {
    ScratchFolder folder;
    ScratchFolder::put(folder.path("bad.dis"), std::string(12, '\0') + "x");
    EXPECT_EQ(run(Joined(DRAWING2PNG_TOOL, " ", folder.path("bad.dis"), " ", folder.path("bad.png"),
                         " 2>/dev/null")),
              1);
    EXPECT_FALSE(std::filesystem::exists(folder.path("bad.png")));
    EXPECT_EQ(run(DRAWING2PNG_TOOL " only-one-argument 2>/dev/null"), 2);
}

} // namespace
} // namespace ruv
