// The export of a printed page by the CAD program: the 573-byte record of op 203 out, and the
// window's view back when the answer carries it.
#include "GuiFixture.h"

#include <cstring>

namespace ruv::test {
namespace {

// The size check does not stop the function, so the copy is bounded by the shorter length: a short
// block leaves the rest of the record zero and is not read past its end.
CadPageExportRecord recordOf(const std::string& block) {
    CadPageExportRecord record{};
    EXPECT_EQ(block.size(), sizeof record);
    std::memcpy(&record, block.data(), std::min(block.size(), sizeof record));
    return record;
}

class ExportPageTest : public ::testing::Test {
protected:
    void SetUp() override { cad.Launch(1, {}, 15); }
    RecordingCadLink cad;
    // The 40-character driver name is deliberately longer than the record can hold.
    PagePrinter printer{std::string(40, 'D'), "Stampante", "LPT1:", {}};
    CadRect millimetres{0, 0, 21000, 29700};
    CadRect pixels{0, 0, 4960, 7016};
};

TEST_F(ExportPageTest, RecordGoesOutAndTheViewComesBack) {
    printer.deviceMode[0] = 7;
    // Marks a byte far from the first one, so a device mode copied only in part would show.
    printer.deviceMode[155] = 9;
    double x = 1.5, y = 2.5, scale = 0.02;
    ASSERT_TRUE(cad.ExportPage(x, y, 4, "/tmp/page.emf", printer, millimetres, pixels, scale, 0));
    ASSERT_EQ(cad.ops(), (std::vector<int32_t>{cadop::ExportPage}));
    EXPECT_EQ(cad.calls[0].lparam, 4);
    const CadPageExportRecord out = recordOf(cad.calls[0].block);
    EXPECT_EQ(out.flags, 0);
    EXPECT_EQ(out.view[0], 1.5);
    EXPECT_EQ(out.view[2], 0.02);
    EXPECT_EQ(out.pageMillimetres.right, 21000);
    EXPECT_EQ(out.pagePixels.bottom, 7016);
    EXPECT_STREQ(out.pictureFile, "/tmp/page.emf");
    // The name is cut to 31 characters and still ends with a zero.
    EXPECT_EQ(std::string(out.driverName), std::string(31, 'D'));
    EXPECT_STREQ(out.deviceName, "Stampante");
    EXPECT_STREQ(out.portName, "LPT1:");
    EXPECT_EQ(out.deviceMode[0], 7);
    EXPECT_EQ(out.deviceMode[155], 9);
    // No answer carrying the view: the caller's view stays.
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(scale, 0.02);

    // The answer starts as a copy of the record sent, so only its flags and view differ.
    CadPageExportRecord answer = out;
    answer.flags = 1;
    answer.view[0] = 10.0;
    answer.view[1] = 20.0;
    answer.view[2] = 0.01;
    cad.answerBlocks[cadop::ExportPage] =
        std::string(reinterpret_cast<const char*>(&answer), sizeof answer);
    ASSERT_TRUE(cad.ExportPage(x, y, 4, "/tmp/page.emf", printer, millimetres, pixels, scale, 1));
    // The view comes back through the x, y and scale arguments, which the call overwrites.
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 20.0);
    EXPECT_EQ(scale, 0.01);
}

TEST_F(ExportPageTest, NameThatDoesNotFitSendsNothing) {
    double x = 0, y = 0, scale = 1;
    // With the slash this name has 261 characters and is refused, not cut like the driver name;
    // the next one, with 260, is the longest accepted.
    EXPECT_FALSE(cad.ExportPage(x, y, 4, "/" + std::string(260, 'a'), printer, millimetres, pixels,
                                scale, 0));
    EXPECT_TRUE(cad.calls.empty());
    EXPECT_TRUE(cad.ExportPage(x, y, 4, "/" + std::string(259, 'a'), printer, millimetres, pixels,
                               scale, 0));
    // The single call belongs to the accepted name.
    EXPECT_EQ(cad.calls.size(), 1u);
}

} // namespace
} // namespace ruv::test
