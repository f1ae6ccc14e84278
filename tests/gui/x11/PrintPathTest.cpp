// The printout on its real road: the frame writes each graphic's drawing file, the stand-in
// CAD program loads it and exports the page picture, the player plays it and Qt's own print
// path writes the PDF. A graphic page holds the whole drawing, a text page every column of
// its lines, at a printer's resolution as at the screen's.
#include "RealCadFixture.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/entry/PrintList.h"
#include "core/records/RebarRecord.h"
#include "drawing/format/DrawingRecords.h"
#include "frontend/DataSide.h"
#include "frontend/PrintCommands.h"
#include "platform/qt/AnsiText.h"
#include "tests/drawing/BeamSheetFixture.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/gui/PdfTools.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace ruv::test {
namespace {

constexpr int32_t RasterDisplay = 1;

// Pixels with a channel well below white: lines and texts in any style colour.
int64_t inkOf(const QImage& image) {
    int64_t ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 ? 1 : 0;
        }
    }
    return ink;
}

// Blanks collapsed to one and none at either end.
std::string collapsed(const std::string& line) {
    std::istringstream words(line);
    std::string out;
    for (std::string word; words >> word;) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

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
        int32_t handle = 0;
        CreateFileHandle(handle, name.c_str(), file::OpenAlways, file::AccessReadWrite);
        EXPECT_NE(handle, 0);
        dataside::DrawRequest draw{handle,
                                   kind,
                                   RasterDisplay,
                                   frame()->width(),
                                   frame()->height(),
                                   frame()->logicalDpiX(),
                                   frame()->logicalDpiY()};
        dataside::CadFile_Sub(draw);
        CloseFile(handle, name.c_str(), 0);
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
                std::istringstream in(readFile(entry.file));
                for (std::string line; std::getline(in, line);) {
                    if (!line.empty() && line.back() == '\r') {
                        line.pop_back();
                    }
                    lines.push_back(qt::FromAnsi(line).toStdString());
                }
            }
        }
        return lines;
    }
    // Page (1-based) of the PDF rendered at dpi.
    QImage pageImage(const std::string& pdf, int page, int dpi) {
        const std::string base = scratch("page-" + std::to_string(page));
        RunTool("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                std::to_string(page) + " -png -singlefile '" + pdf + "' '" + base + "'");
        return QImage(QString::fromStdString(base + ".png"));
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
            const std::string text = RunTool("pdftotext -layout -f " + std::to_string(first) +
                                             " -l " + std::to_string(last) + " '" + pdf + "' -");
            if (entry.slot == 0) {
                // Every line whole: all its columns on one printed line.
                std::string printed;
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);) {
                    printed += "\n" + collapsed(line) + "\n";
                }
                for (const std::string& line : report) {
                    if (!collapsed(line).empty()) {
                        EXPECT_NE(printed.find(collapsed(line)), std::string::npos) << line;
                    }
                }
            } else {
                SCOPED_TRACE("graphic kind " + std::to_string(entry.kind));
                // Every text of the drawing is on its page.
                const std::string drawing = drawingFile(entry.kind);
                std::vector<drawfile::Entity> entities;
                std::string error;
                ASSERT_TRUE(drawfile::ReadDrawing(readFile(drawing), entities, error)) << error;
                const std::string printed = collapsed(text);
                for (const drawfile::Entity& e : entities) {
                    const std::string shown =
                        collapsed(QString::fromStdU16String(e.text).toStdString());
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
                const QImage page = pageImage(pdf, first, RenderDpi);
                ASSERT_FALSE(page.isNull());
                page.save(QString::fromStdString(
                    ScreenshotPath("print-" + std::to_string(dpi) + "-kind-" +
                                   std::to_string(entry.kind) + ".png")));
                const std::string rendered = scratch("render.png");
                ASSERT_EQ(RunTool(std::string(DRAWING2PNG_TOOL) + " --kind " +
                                  std::to_string(entry.kind) + " --size " +
                                  std::to_string(page.width()) + " " +
                                  std::to_string(page.height()) + " '" + drawing + "' '" +
                                  rendered + "'")
                              .rfind("entities ", 0),
                          0u);
                const int64_t printedInk = inkOf(page);
                const int64_t drawnInk = inkOf(QImage(QString::fromStdString(rendered)));
                ASSERT_GT(drawnInk, 1000);
                EXPECT_GT(printedInk * 2, drawnInk) << printedInk << " against " << drawnInk;
                EXPECT_LT(printedInk, drawnInk * 2) << printedInk << " against " << drawnInk;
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
        const QImage image = pageImage(pdf, static_cast<int>(i) + 1, 50);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(inkOf(image), 200) << "a blank page";
    }
    for (const std::string& mark : marks) {
        EXPECT_NE(furtherText.find(mark), std::string::npos) << mark;
    }
}

} // namespace
} // namespace ruv::test
