// Every kind of every fixture job: the invariants of each drawing, the binary and text forms
// agreeing entity for entity, and canonical dumps against the goldens. RUV_UPDATE_GOLDENS=1
// rewrites the goldens; a mismatch tells the first differing lines and leaves the actual text
// in $TMPDIR.
#include "TestPaths.h"
#include "drawing/format/IntermediateReader.h"
#include "drawing/format/StyleTables.h"
#include "model/TitleBlockGetters.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/ScratchFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace ruv {
namespace {

using drawfile::Entity;
using drawfile::EntityKind;
using test::DrawingTest;

// Beside the folder's data folder.
const std::string GoldenFolder = [] {
    // Swaps the last path component, so "tests/data" would become "tests/golden/". The configured
    // path must not end in a slash, or only that slash would be cut and the golden folder looked
    // for inside the data folder.
    const std::string data = RUV_TEST_DATA_DIR;
    return data.substr(0, data.rfind('/')) + "/golden/";
}();

// Seventeen significant digits are enough to recover any double exactly, so two different values
// never dump alike; 0.1 prints as 0.10000000000000001.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// One line for each entity. The field order and labels are the golden format itself: changing
// either makes every stored dump differ.
std::string dump(const Entity& e) {
    std::string line = std::to_string(static_cast<int32_t>(e.kind)) + " " + number(e.x) + " " +
                       number(e.y) + " a " + number(e.angle) + " s " + number(e.size) + " d " +
                       number(e.dimensionScale) + " c " + std::to_string(e.colour) + " st " +
                       std::to_string(e.style) + " cl " + std::to_string(e.closed) + " al " +
                       std::to_string(e.alignment);
    for (const drawfile::Vector2& v : e.tail) {
        line += " (" + number(v.x) + " " + number(v.y) + ")";
    }
    if (!e.text.empty()) {
        line += " \"";
        for (char16_t c : e.text) {
            if (c >= 0x20 && c < 0x7F && c != u'\\') {
                line.push_back(static_cast<char>(c));
            } else {
                // An escape takes six characters and the terminator, as a char16_t never needs
                // more than four hex digits.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                line += escaped;
            }
        }
        line += "\"";
    }
    return line + "\n";
}

// Agreement to 9 significant digits, the precision of the text form.
bool close(double a, double b) {
    // Rounding to 9 significant digits moves a value by at most 5e-9 of itself. For example
    // 123.456789012 read back as 123.456789 is off by 1.2e-8, where about 6.2e-7 is allowed. The
    // 1e-12 covers values next to zero, and a NaN on either side fails.
    return std::fabs(a - b) <= 5e-9 * std::max(std::fabs(a), std::fabs(b)) + 1e-12;
}

// Checks one entity in both forms. Geometry is compared within the text form's precision, while
// text, alignment and the closed flag must be equal. Pens need translating first, since the binary
// form holds pen numbers and the text form holds style handles.
void expectSame(const Entity& binary, const Entity& text, int32_t kind) {
    using drawstyle::Family;
    ASSERT_EQ(binary.kind, text.kind);
    // Absolute points are compared instead of tails, so a difference in any step shows up at the
    // point where it takes effect.
    const std::vector<drawfile::Vector2> a = drawfile::AbsolutePoints(binary);
    const std::vector<drawfile::Vector2> b = drawfile::AbsolutePoints(text);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(close(a[i].x, b[i].x) && close(a[i].y, b[i].y))
            << dump(binary) << dump(text) << " point " << i;
    }
    EXPECT_TRUE(close(binary.angle, text.angle));
    EXPECT_TRUE(close(binary.size, text.size));
    EXPECT_EQ(binary.text, text.text);
    EXPECT_EQ(binary.alignment, text.alignment);
    EXPECT_EQ(binary.closed, text.closed);
    // Turns a pen into the handle expected in the text form: slot 3 of a family gives the family's
    // base plus 3, and slot 0 gives handle 0 without the base. The slot also depends on the
    // drawing kind, which is why the kind is passed down to here.
    const auto handle = [&](int32_t pen, Family family) {
        const int32_t slot = drawstyle::StyleSlot(pen, family, kind);
        return slot == 0 ? 0 : drawstyle::HandleBase(family) + slot;
    };
    // The entity has a single style field, and its kind decides which family's pen it holds. Lines
    // and polylines share the line family.
    switch (binary.kind) {
    case EntityKind::Dimension:
        EXPECT_EQ(text.style, handle(binary.style, Family::Dimension));
        break;
    case EntityKind::Point:
        EXPECT_EQ(text.style, handle(binary.style, Family::Point));
        break;
    case EntityKind::Text:
        EXPECT_EQ(text.style, handle(binary.style, Family::Text));
        break;
    default:
        EXPECT_EQ(text.style, handle(binary.style, Family::Line));
        break;
    }
    // A binary dimension record carries its dimension style pen but no colour pen, so there is
    // nothing to compare.
    if (binary.kind != EntityKind::Dimension) {
        EXPECT_EQ(text.colour, handle(binary.colour, Family::Colour));
    }
}

void compareGolden(const std::string& name, const std::string& actual) {
    // A mismatch is recorded without ending the test, so the remaining fixtures are still drawn
    // and compared.
    EXPECT_TRUE(test::MatchesGoldenFile(GoldenFolder + name, actual));
}

class EveryDrawing : public DrawingTest {
protected:
    // Each kind drawn in both forms: the invariants of every entity, the text form agreeing
    // with the binary one, and the dump of the binary form.
    std::string checkedDumps(const std::vector<int32_t>& kinds) {
        std::string dumps;
        for (int32_t kind : kinds) {
            SCOPED_TRACE(kind);
            // Pens left by an earlier drawing never reach this one.
            TheDrawState().colourPen = 99;
            TheDrawState().lineStylePen = 99;
            TheDrawState().textStylePen = 99;
            TheDrawState().dimensionStylePen = 99;
            TheDrawState().pointStylePen = 99;
            const std::vector<Entity> binary = entities(kind);
            dumps += "== kind " + std::to_string(kind) + "\n";
            for (const Entity& e : binary) {
                // No drawing sets a pen to 99, so finding it in an entity means that the entity
                // was drawn with a pen left from before the reset.
                EXPECT_NE(e.colour, 99) << dump(e);
                EXPECT_NE(e.style, 99) << dump(e);
                dumps += dump(e);
                for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << dump(e);
                }
                if (e.kind == EntityKind::Dimension) {
                    EXPECT_EQ(e.dimensionScale, 1.0);
                }
            }
            // Checked before the export runs, so it shows the scale that the binary drawing left
            // behind.
            EXPECT_EQ(TheDrawState().coordinateScale, 1.0);
            // The export empties and reuses the same work file, which is possible because the
            // binary entities have already been read into memory.
            const std::string text = exportText(kind);
            drawfile::IntermediateDrawing read;
            std::string error;
            EXPECT_TRUE(drawfile::ReadIntermediateFile(text, read, error)) << error;
            EXPECT_EQ(read.entities.size(), binary.size());
            // Bounded by both sizes, because the size check above doesn't stop the test when the
            // counts differ.
            for (std::size_t i = 0; i < binary.size() && i < read.entities.size(); ++i) {
                expectSame(binary[i], read.entities[i], kind);
            }
        }
        return dumps;
    }
};

TEST_F(EveryDrawing, InvariantsBothFormsAndGoldens) {
    for (const test::DrawingJob& fixture : test::DrawingJobs()) {
        SCOPED_TRACE(fixture.name);
        // Each job gets an empty store and a reset document, in the order the fixture's set-up
        // uses, so no packet of the previous job can reach its drawings.
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
        analyse(fixture);
        // Set-up leaves the current combination at 0; the kinds drawn for one combination need a
        // real one.
        Interface().currentCombination = 1;
        compareGolden(std::string(fixture.name) + ".dump", checkedDumps(test::WindowKinds()));
    }
}

// The beam drawing's four kinds: a new document, one span on columns with beam ends, and the
// rich job in the single and the paged form (boxes on pages 1 and 3), for screen and print.
TEST_F(EveryDrawing, BeamSheetGoldens) {
    struct Fixture {
        const char* name;
        std::function<void()> put;
        int32_t paged;
        int32_t screen;
    };
    // Two rows make one span: the second has no length or section and only brings the right-hand
    // support.
    const auto oneSpan = [] {
        test::PutSheetSpans({{5.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                              SpanRecord::SupportColumn, 0.3, 0.0, u"1", true},
                             {0, 0, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.4, 0.0, u"2", false}});
        Document().block.BeamEndLeft = 0.2;
        Document().block.BeamEndRight = 0.1;
    };
    // Fetches the job's sheet layout, changes page and position of the first four boxes, and puts
    // the whole layout back. Without the final put the store would keep the old positions.
    const auto richPaged = [] {
        test::PutRichSheetJob();
        SheetLayout layout{};
        GetCartPC(layout);
        const double anchors[4][2] = {{0.015, 0.28}, {0.015, 0.28}, {0.22, 0.15}, {0.21, 0.005}};
        for (int32_t k = 0; k < 4; ++k) {
            layout.boxes[k].pageNumber = k < 2 ? 1 : 3;
            layout.boxes[k].x = anchors[k][0];
            layout.boxes[k].y = anchors[k][1];
        }
        // The first two anchors are the same and both boxes are on page 1, so the second is moved
        // sideways to keep them from starting at one point.
        layout.boxes[1].x = 0.3;
        BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
    };
    // The rich job appears in all four pairings of form and purpose, so a difference between two
    // of its goldens comes from the flags or the box placement.
    const Fixture fixtures[] = {
        {"sheet-new-document", [] {}, 1, 1},
        {"sheet-one-span", oneSpan, 0, 1},
        {"sheet-rich-single-screen", test::PutRichSheetJob, 0, 1},
        {"sheet-rich-single-print", test::PutRichSheetJob, 0, 0},
        {"sheet-rich-paged-screen", richPaged, 1, 1},
        {"sheet-rich-paged-print", richPaged, 1, 0},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
        // Defaults go in before the fixture's own data, which then replaces what it needs to. For
        // the new document nothing follows, so its golden shows the defaults alone.
        DocumentRegionDefaults();
        DefaultTitlePackets();
        f.put();
        // Set after the fixture's data, so the table has the last word on form and purpose.
        Document().block.PagedDrawing = f.paged;
        Document().drawingPurpose = f.screen;
        // The single form ignores the page (tested apart): one kind stands for all four.
        const std::vector<int32_t> kinds =
            f.paged == 1 ? std::vector<int32_t>{200, 201, 202, 203} : std::vector<int32_t>{200};
        compareGolden(std::string(f.name) + ".dump", checkedDumps(kinds));
    }
}

// The export road: the file chosen in the save dialog, then written from its start.
TEST_F(EveryDrawing, ExportedFilesByteForByte) {
    analyse(test::DrawingJobs().front());
    test::ScratchFolder folder;
    std::string files;
    for (int32_t kind : {103, 116}) {
        // The suffix is only part of the name: the content is the intermediate text form that
        // WriteFileCIF writes.
        const std::string path = folder.path("export-" + std::to_string(kind) + ".gif");
        // The scripted answer must be queued before the dialog call that takes it.
        dialogs.fileNames.push_back(path);
        char name[260] = {};
        SelectFileGIF(name, 260);
        ASSERT_EQ(std::string(name), path);
        int32_t handle = 0;
        // The open asks for an existing file, so the path must hold one by the time the dialog
        // returns. A handle of 0 ends the test before anything is written.
        CreateFileHandle(handle, name, file::OpenExisting, file::AccessReadWrite);
        ASSERT_NE(handle, 0);
        SetFilePointer(handle, 1);
        {
            // The guard makes the text sink current for the write alone; the inner block ends it
            // before the file is cut and closed.
            TextSinkGuard sink;
            EXPECT_EQ(WriteFileCIF(handle, kind), 1);
        }
        TruncateFile(handle, 0);
        CloseFile(handle, name, 0);
        files += "== kind " + std::to_string(kind) + "\n" + test::ScratchFolder::get(path) + "\n";
    }
    compareGolden("two-spans-export.gif", files);
}

TEST_F(EveryDrawing, PensStartAtOneInEveryDrawing) {
    analyse(test::DrawingJobs().front());
    for (int32_t kind : test::WindowKinds()) {
        // Any value other than 1 would do: a pen the reset missed would still read 9 below.
        TheDrawState().colourPen = 9;
        TheDrawState().lineStylePen = 9;
        TheDrawState().textStylePen = 9;
        TheDrawState().dimensionStylePen = 9;
        TheDrawState().pointStylePen = 9;
        TheDrawState().fillStylePen = 9;
        draw(kind);
        // Only a kind that draws nothing can show the reset's own values, because other kinds
        // choose pens as they draw.
        if (kind == 101 || kind == 102) {
            // Nothing drawn: the pens stay as the reset left them.
            EXPECT_EQ(TheDrawState().colourPen, 1) << kind;
            EXPECT_EQ(TheDrawState().lineStylePen, 1) << kind;
            EXPECT_EQ(TheDrawState().textStylePen, 1) << kind;
            EXPECT_EQ(TheDrawState().dimensionStylePen, 1) << kind;
            EXPECT_EQ(TheDrawState().pointStylePen, 1) << kind;
            EXPECT_EQ(TheDrawState().fillStylePen, 1) << kind;
        }
    }
}

// A golden that no longer matches leaves the actual text with the build's temporary files,
// never beside the golden in the source tree; the update switch rewrites the golden itself.
TEST(GoldenFile, AMismatchLeavesTheActualTextInTheTemporaryFolder) {
    test::ScratchFolder goldens;
    const std::string golden = goldens.path("golden-file-test.dump");
    test::ScratchFolder::put(golden, "1 2 3\n");
    // The actual file keeps the golden's file name but not its folder, so two goldens with the
    // same name in different folders would share one actual file.
    const std::string actual = test::ActualFileOf(golden);
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, and both fall back to /tmp.
    ASSERT_EQ(actual, std::string(tmp && *tmp ? tmp : "/tmp") + "/golden-file-test.dump.actual");

    // The explicit false asks for a comparison only, so the golden must stay as it is.
    const ::testing::AssertionResult result = test::MatchesGoldenFile(golden, "1 2 4\n", false);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(actual), std::string::npos) << result.message();
    EXPECT_EQ(test::ScratchFolder::get(actual), "1 2 4\n");
    EXPECT_FALSE(std::filesystem::exists(golden + ".actual"));
    // Counts the golden's folder: one entry means that the golden is alone and nothing was written
    // beside it under any name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(goldens.dir()), {}), 1);
    // Removed here so that the last check proves the two successful calls below create no actual
    // file.
    std::filesystem::remove(actual);

    // With true the differing text is written over the golden and the call succeeds. The same text
    // then passes a plain comparison, which shows that the new content was really stored.
    EXPECT_TRUE(test::MatchesGoldenFile(golden, "1 2 4\n", true));
    EXPECT_EQ(test::ScratchFolder::get(golden), "1 2 4\n");
    EXPECT_TRUE(test::MatchesGoldenFile(golden, "1 2 4\n", false));
    EXPECT_FALSE(std::filesystem::exists(actual));
}

} // namespace
} // namespace ruv
