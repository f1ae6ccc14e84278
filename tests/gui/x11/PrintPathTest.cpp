// The printout on its real road: the frame writes each graphic's drawing file, the stand-in
// CAD program loads it and exports the page picture, the player plays it and Qt's own print
// path writes the PDF. A graphic page holds the whole drawing, a text page every column of
// its lines, at a printer's resolution as at the screen's.
#include "RealCadFixture.h"

#include "core/PacketStore.h"
#include "core/records/RebarRecord.h"
#include "drawing/format/DrawingRecords.h"
#include "entry/PrintList.h"
#include "frontend/PrintCommands.h"
#include "platform/qt/AnsiText.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/gui/PrintedPages.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace ruv::test {
namespace {

class PrintPath : public RealCadFixture {
protected:
    void SetUp() override {
        RealCadFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        }
    }
    void TearDown() override {
        Interface().PrintSelection.fill(0);
        RealCadFixture::TearDown();
    }
    // The drawing file of a kind as the frame writes it for the CAD program.
    std::string drawingFile(int32_t kind) {
        const std::string name = scratch("kind-" + std::to_string(kind) + ".dis");
        WriteDrawingFile(name, kind, *frame());
        return name;
    }
    // Marks for the bars, in the order of their list.
    static void markBars(const std::vector<std::u16string>& marks) {
        int32_t size = 0, count = 0, extra = 0;
        std::byte* data = BoxPacketControl(size, count, RebarRecord::Packet, extra);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(count, static_cast<int32_t>(marks.size()));
        for (std::size_t i = 0; i < marks.size(); ++i) {
            RebarRecord bar{};
            std::memcpy(&bar, data + i * sizeof bar, sizeof bar);
            std::fill(std::begin(bar.label), std::end(bar.label), u'\0');
            std::copy(marks[i].begin(), marks[i].end(), bar.label);
            std::memcpy(data + i * sizeof bar, &bar, sizeof bar);
        }
    }
    // The text pages' reports, as the print list writes them for the selection.
    std::vector<std::string> reportLines() {
        PrintRun list;
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        EXPECT_TRUE(list.BuildPrintList());
        std::vector<std::string> lines;
        for (const PrintEntry& entry : list.entries()) {
            if (entry.slot == 0) {
                const std::vector<std::string> page = ReportFileLines(entry.file);
                lines.insert(lines.end(), page.begin(), page.end());
            }
        }
        return lines;
    }
};

TEST_F(PrintPath, GraphicPagesHoldTheirDrawingAndTextPagesWholeLines) {
    useLineo();
    ASSERT_TRUE(startReal());
    settle();
    AnalyseJob(DrawingJobs().front());
    markBars({u"P1", u"P2"});
    for (const int32_t word :
         {printword::StructureResults, printword::BeamDrawing, printword::MomentEnvelope}) {
        Interface().PrintSelection[static_cast<std::size_t>(word)] = 1;
    }
    const std::vector<std::string> report = reportLines();
    ASSERT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& line) {
        return line.find("SOLLECITAZIONI TRAVE") != std::string::npos;
    }));

    constexpr int RenderDpi = 100;
    for (const int dpi : {600, frame()->logicalDpiY()}) {
        SCOPED_TRACE("printer at " + std::to_string(dpi) + " dpi");
        const std::string pdf = scratch("print-" + std::to_string(dpi) + ".pdf");
        QPrinter& printer = frame()->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setResolution(dpi);
        {
            PageScript script;
            ExpectConfirmedPrintWizard(script);
            frame()->printing().Print(false);
        }
        const std::vector<PrintEntry>& entries = frame()->printing().run().entries();
        ASSERT_EQ(entries.size(), 4u); // the report, the sheet's two pages, the envelope
        std::string sheetText;
        int first = 1;
        for (const PrintEntry& entry : entries) {
            const int last = first + entry.pages - 1;
            ASSERT_GE(last, first);
            const std::string text = PdfPagesText(pdf, first, last);
            if (entry.slot == 0) {
                ExpectWholeLines(text, report);
            } else {
                SCOPED_TRACE("graphic kind " + std::to_string(entry.kind));
                // Every text of the drawing is on its page.
                const std::string drawing = drawingFile(entry.kind);
                std::vector<drawfile::Entity> entities;
                std::string error;
                ASSERT_TRUE(drawfile::ReadDrawing(readFile(drawing), entities, error)) << error;
                const std::string printed = Collapsed(text);
                // A sheet printed at another scale than its own states that one, at its foot
                // and in its title block.
                const std::string::size_type foot = printed.find("Scala 1:");
                const std::string printedScale =
                    foot == std::string::npos
                        ? std::string()
                        : printed.substr(foot + 8,
                                         printed.find_first_not_of("0123456789.e+", foot + 8) -
                                             foot - 8);
                for (const drawfile::Entity& e : entities) {
                    std::string shown = Collapsed(QString::fromStdU16String(e.text).toStdString());
                    if (shown.starts_with("1 : ") && !printedScale.empty()) {
                        shown = Collapsed("1 : " + printedScale);
                    }
                    if (e.kind == drawfile::EntityKind::Text && !shown.empty()) {
                        EXPECT_NE(printed.find(shown), std::string::npos) << shown;
                    }
                }
                if (entry.kind >= 200 && entry.kind <= 299) {
                    sheetText += text;
                    // The sheet keeps its print scale: the CAD window's view does not replace it.
                    EXPECT_EQ(frame()->printing().run().viewScale(entry.slot),
                              entry.scale != 0.0 ? entry.scale : 1.0);
                }
                const QImage page = PdfPageImage(pdf, first, RenderDpi, scratch("page"));
                page.save(QString::fromStdString(
                    ScreenshotPath("print-" + std::to_string(dpi) + "-kind-" +
                                   std::to_string(entry.kind) + ".png")));
                ExpectInkOfDrawing(page, drawing, entry.kind, scratch("render.png"));
            }
            first = last + 1;
        }
        EXPECT_EQ(PdfPages(pdf), first - 1);
        // The steel schedule's heading and the bars' marks.
        for (const char* shown : {"DISTINTA ACCIAIO", "P1", "P2"}) {
            EXPECT_NE(sheetText.find(shown), std::string::npos) << shown;
        }
    }
}

TEST_F(PrintPath, EverySheetOfALongBeamIsAPrintedPageAfterThePageItContinues) {
    useLineo();
    ASSERT_TRUE(startReal());
    settle();
    AnalyseJob(DrawingJobs().front());
    PutLargestSheetJob(SpanRecord::MaxSpans);
    Document().block.PagedDrawing = 1;
    // The bars of the last span marked apart.
    int32_t size = 0, count = 0, extra = 0;
    std::byte* data = BoxPacketControl(size, count, RebarRecord::Packet, extra);
    ASSERT_NE(data, nullptr);
    std::vector<std::string> marks;
    for (int32_t i = 0; i < count; ++i) {
        RebarRecord bar{};
        std::memcpy(&bar, data + i * sizeof bar, sizeof bar);
        if (bar.transverseReferenceSpan == SpanRecord::MaxSpans) {
            marks.push_back("U" + std::to_string(marks.size() + 1));
            std::fill(std::begin(bar.label), std::end(bar.label), u'\0');
            std::copy(marks.back().begin(), marks.back().end(), bar.label);
            std::memcpy(data + i * sizeof bar, &bar, sizeof bar);
        }
    }
    ASSERT_FALSE(marks.empty());
    Interface().PrintSelection[printword::BeamDrawing] = 1;

    const std::string pdf = scratch("sheets.pdf");
    QPrinter& printer = frame()->printing().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(300);
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        frame()->printing().Print(false);
    }
    const std::vector<PrintEntry>& entries = frame()->printing().run().entries();
    // Every sheet of the whole drawing, each one page: the layout's pages, each followed by
    // the sheets that continue it.
    std::vector<drawfile::Entity> whole;
    std::string error;
    ASSERT_TRUE(drawfile::ReadDrawing(readFile(drawingFile(200)), whole, error)) << error;
    const auto sheets = std::count_if(whole.begin(), whole.end(), [](const drawfile::Entity& e) {
        return e.kind == drawfile::EntityKind::Polyline && e.closed == 1 && e.colour == 23 &&
               e.tail.size() == 4;
    });
    ASSERT_GT(sheets, 3);
    ASSERT_EQ(static_cast<std::ptrdiff_t>(entries.size()), sheets);
    EXPECT_EQ(PdfPages(pdf), static_cast<int>(entries.size()));
    int32_t layoutPage = 0;
    std::string furtherText;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PrintEntry& entry = entries[i];
        SCOPED_TRACE("graphic kind " + std::to_string(entry.kind));
        if (entry.kind <= 203) {
            EXPECT_GT(entry.kind - 200, layoutPage);
            layoutPage = entry.kind - 200;
        } else {
            EXPECT_EQ(entry.slot, 1 + layoutPage);
            const int page = static_cast<int>(i) + 1;
            furtherText += RunTool("pdftotext -f " + std::to_string(page) + " -l " +
                                   std::to_string(page) + " '" + pdf + "' -");
        }
        const QImage image = PdfPageImage(pdf, static_cast<int>(i) + 1, 50,
                                          scratch("sheet-" + std::to_string(i + 1)));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(InkOf(image), 200) << "a blank page";
    }
    for (const std::string& mark : marks) {
        EXPECT_NE(furtherText.find(mark), std::string::npos) << mark;
    }
}

} // namespace
} // namespace ruv::test
