// The printout on a PDF printer: a text report paginated in the print font and a graphic
// page played from its page picture; the files of a list gone on a rebuild and at the end.
#include "frontend/Printing.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/PrintFont.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/WideText.h"
#include "entry/PrintList.h"
#include "entry/PrintSelection.h"
#include "model/TitleBlockGetters.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/MetafilePlayer.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/PrintPreview.h"
#include "tests/gui/GtestWaits.h"
#include "tests/gui/PdfTools.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ruv {
namespace {

void writeLE(QByteArray& bytes, int at, qint32 value) {
    for (int k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<char>((static_cast<quint32>(value) >> (8 * k)) & 0xFF);
    }
}

// A page picture as the CAD program writes it: header, comment record with the picture, end.
void writePicture(const std::string& file, const QRect& page, bool signed_ = true) {
    QPicture picture;
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 0, page.width() / 2, page.height() / 2), Qt::black);
    }
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer);
    }
    const auto length = static_cast<qint32>(data.size());
    // One byte more than the picture, so that the record's padding is never part of it.
    data.append('\x7f');
    while (data.size() % 4 != 0) {
        data.append('\0');
    }
    QByteArray bytes(108, '\0');
    writeLE(bytes, 0, 1);
    writeLE(bytes, 4, 108);
    writeLE(bytes, 16, page.width());
    writeLE(bytes, 20, page.height());
    writeLE(bytes, 40, signed_ ? 0x464D4520 : 0);
    QByteArray comment(12, '\0');
    writeLE(comment, 0, 70);
    writeLE(comment, 4, 12 + static_cast<qint32>(data.size()));
    writeLE(comment, 8, length);
    QByteArray end(20, '\0');
    writeLE(end, 0, 14);
    writeLE(end, 4, 20);
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes + comment + data + end);
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        test::FreshInputJob();
        DefaultTitlePackets();
        PrintFontDefaults();
        Document().resultsState = 2 | 4;
        installed = InstalledPrintListServices();
        PrintListServices services = installed;
        services.dataReport = [](int32_t) {
            std::string text;
            for (int k = 1; k <= ReportLines; ++k) {
                // Blanks at a line's end need no room on the page.
                text += "riga " + std::to_string(k) + std::string(k == 2 ? 300 : 0, ' ') + "\r\n";
            }
            WriteFile(Interface().ReportFile, 1, text.data(), static_cast<int32_t>(text.size()));
        };
        InstallPrintListServices(services);
        pdf = std::filesystem::temp_directory_path() /
              ("print-" + std::to_string(::getpid()) + ".pdf");
    }
    void TearDown() override {
        InstallPrintListServices(installed);
        std::filesystem::remove(pdf);
        test::EndInputJob();
    }
    void confirmWizard() { test::ExpectConfirmedPrintWizard(script); }
    // Prints the list to the PDF file; answers the pages printed.
    int print(PrintRun& list) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        list.PreparePrintPages(printer, {1000, 1000, 1000, 1000});
        const QFont font = PrintRun::PrintFont(printer.logicalDpiY());
        int pages = 0;
        qt::RunPrintJob(
            printer,
            {[&](QPainter& painter) { return pages = list.BeginPrinting(painter, font); },
             [&](QPainter& painter, int n) { list.PrintPage(painter, font, n); }, nullptr},
            false);
        return pages;
    }

    // Page n of the PDF file, rendered in gray.
    QImage pageImage(int n) const {
        const std::string base = pdf.string() + "-page";
        test::RunTool("pdftoppm -gray -r 20 -singlefile -f " + std::to_string(n) + " -l " +
                      std::to_string(n) + " '" + pdf.string() + "' '" + base + "'");
        QImage image(QString::fromStdString(base + ".pgm"));
        std::filesystem::remove(base + ".pgm");
        return image;
    }

    static constexpr int ReportLines = 150;
    PrintListServices installed;
    test::PageScript script;
    std::filesystem::path pdf;
};

TEST_F(Printing, TextReportAndGraphicPageToPdf) {
    Interface().PrintSelection[printword::BeamData] = 1;
    Interface().PrintSelection[printword::Structure] = 1;
    confirmWizard();
    PrintRun list;
    int exported = 0;
    list.exportPage = [&](int32_t slot, const std::string& file, const PageGeometry& page, double&,
                          double&, double&, int32_t, double&) {
        ++exported;
        EXPECT_EQ(slot, 9);
        writePicture(file, page.pagePx);
    };
    list.slotView = [](int32_t) { return SlotPrintView{116, 1 | 2, 0.0}; };
    ASSERT_TRUE(list.BuildPrintList());
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].title, "Stampa dati e risultati");
    const int pages = print(list);
    EXPECT_EQ(exported, 1);
    const int32_t perPage = list.linesPerPage();
    ASSERT_GT(perPage, 1);
    // Lines that fit print in the print font's own size.
    EXPECT_EQ(list.entries()[0].fontPixels, 0);
    EXPECT_EQ(list.entries()[0].linesPerPage, perPage);
    const int textPages = (ReportLines + perPage - 1) / perPage;
    EXPECT_EQ(pages, textPages + 1);
    EXPECT_EQ(test::PdfPages(pdf.string()), textPages + 1);
    const std::string text = test::PdfText(pdf.string());
    EXPECT_NE(text.find("riga 1\n"), std::string::npos);
    EXPECT_NE(text.find("riga " + std::to_string(ReportLines)), std::string::npos);
    // The scale caption of the graphic page (bit 1 of its print flags).
    EXPECT_NE(text.find("Scala 1:1"), std::string::npos);
    // The graphic page holds the picture at its size: the black quarter of the page it was
    // drawn on, within the margins, whatever the printer's resolution.
    const QImage page = pageImage(textPages + 1);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(qGray(page.pixel(page.width() / 4, page.height() / 4)), 0);
    EXPECT_EQ(qGray(page.pixel(page.width() * 3 / 4, page.height() * 3 / 4)), 255);
    EXPECT_EQ(qGray(page.pixel(page.width() * 3 / 4, page.height() / 4)), 255);
    EXPECT_EQ(qGray(page.pixel(1, 1)), 255); // the margin

    // The list's files go with a rebuild (here cancelled) and at its end.
    std::vector<std::string> files;
    for (const PrintEntry& e : list.entries()) {
        files.push_back(e.file);
        EXPECT_TRUE(std::filesystem::exists(e.file)) << e.file;
    }
    script.expectParameterPage(printpage::Caption, printpage::Reports, 10)
        .press(dialogresult::Cancel);
    EXPECT_FALSE(list.BuildPrintList());
    for (const std::string& f : files) {
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    }
}

// A line wider than the text area prints whole, in the print font made smaller as far as it
// must: every column of it on one printed line, and more lines on a page.
TEST_F(Printing, WideLinesPrintWholeInASmallerFont) {
    PrintListServices services = InstalledPrintListServices();
    services.dataReport = [](int32_t) {
        std::string text = "breve\r\n";
        for (int k = 1; k <= 3; ++k) {
            std::string line = "riga" + std::to_string(k);
            for (int column = 1; column <= 40; ++column) {
                line += " c" + std::to_string(column);
            }
            text += line + " ULTIMA" + std::to_string(k) + "\r\n";
        }
        WriteFile(Interface().ReportFile, 1, text.data(), static_cast<int32_t>(text.size()));
    };
    InstallPrintListServices(services);
    Interface().PrintSelection[printword::BeamData] = 1;
    confirmWizard();
    PrintRun list;
    ASSERT_TRUE(list.BuildPrintList());
    print(list);
    ASSERT_EQ(list.entries().size(), 1u);
    const PrintEntry& entry = list.entries()[0];
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_GT(entry.fontPixels, 0);
    EXPECT_LT(entry.fontPixels, PrintRun::PrintFont(printer.logicalDpiY()).pixelSize() * 2 / 3);
    EXPECT_GT(entry.linesPerPage, list.linesPerPage());
    std::istringstream text(test::PdfText(pdf.string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    for (int k = 1; k <= 3; ++k) {
        const std::string last = " c40 ULTIMA" + std::to_string(k);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind("riga" + std::to_string(k) + " c1 c2 ", 0) == 0 &&
                   line.size() >= last.size() &&
                   line.compare(line.size() - last.size(), last.size(), last) == 0;
        })) << k;
    }
}

// The widest line of a text item with every line measured, as the pagination did before it
// measured one line per length: the reference of the size a text item prints at.
int32_t fittedByEveryLine(const std::string& file, const QFont& font, QPaintDevice* device,
                          int32_t width) {
    std::ifstream in(file, std::ios::binary);
    std::vector<QString> lines;
    for (const std::string& line : print::PrintedLines(in)) {
        lines.push_back(qt::FromAnsi(line));
    }
    const auto widest = [&](int32_t pixels) {
        QFont sized = font;
        sized.setPixelSize(pixels);
        const QFontMetricsF metrics(sized, device);
        double most = 0.0;
        for (const QString& line : lines) {
            qsizetype length = line.size();
            while (length > 0 && line[length - 1].isSpace()) {
                --length;
            }
            most = std::max(most, metrics.horizontalAdvance(line.first(length)));
        }
        return most;
    };
    int32_t pixels = font.pixelSize();
    const double most = widest(pixels);
    if (most <= width || pixels <= 1) {
        return 0;
    }
    pixels = std::max(1, static_cast<int32_t>(pixels * width / most));
    while (pixels > 1 && widest(pixels) > width) {
        --pixels;
    }
    return pixels;
}

QByteArray pictureBytes(const QPicture* picture) {
    return picture != nullptr ? QByteArray(picture->data(), picture->size()) : QByteArray();
}

// The preview lays out and paints a page only when it is shown; its pages, in whatever order
// they are shown, are those of the printout paginated whole and painted in order: the same
// count and the same recorded pictures, to the byte. Plain lines that fit, wide ones, lines
// beyond ASCII (blanks and tabs among them), form feeds, a font of one advance and one of many.
TEST_F(Printing, PreviewPagesAreThePagesOfTheWholePrintout) {
    static std::string report;
    PrintListServices services = InstalledPrintListServices();
    services.dataReport = [](int32_t) {
        WriteFile(Interface().ReportFile, 1, report.data(), static_cast<int32_t>(report.size()));
    };
    InstallPrintListServices(services);
    const auto lines = [](int count, const std::string& head, int columns) {
        std::string text;
        for (int k = 1; k <= count; ++k) {
            text += head + std::to_string(k);
            for (int c = 1; c <= (k % 7 == 0 ? columns : columns / 3); ++c) {
                text += " c" + std::to_string(c);
            }
            text += std::string(static_cast<std::size_t>(k % 5), ' ') + "\r\n";
        }
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        const char* face;
    } jobs[] = {
        {"lines that fit", lines(240, "riga ", 12), "Courier New"},
        {"wide lines", lines(500, "riga ", 30), "Courier New"},
        {"beyond ASCII",
         lines(300, "perch\xe9 \xb0", 45) + "\tcol\ttab\xa0\xa0\r\n" + lines(300, "\xe0 ", 50) +
             "\xa0\r\n",
         "Courier New"},
        {"form feeds", lines(50, "a", 10) + "\f\r\n\f\r\n" + lines(70, "b", 30) + "\f\r\n",
         "Courier New"},
        {"many advances", lines(400, "Wide iii ", 40), "DejaVu Sans"},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name);
        report = job.text;
        PrintFontRecord font = DefaultPrintFont();
        std::memset(font.faceName, 0, sizeof font.faceName);
        std::memcpy(font.faceName, job.face, std::strlen(job.face));
        StoreValueGV(&font, gv::PrintFont);
        Interface().PrintSelection[printword::BeamData] = 1;
        Interface().PrintSelection[printword::Structure] = 1;
        confirmWizard();
        PrintRun list;
        list.exportPage = [&](int32_t, const std::string& file, const PageGeometry& page, double&,
                              double&, double&, int32_t,
                              double&) { writePicture(file, page.pagePx); };
        list.slotView = [](int32_t) { return SlotPrintView{116, 1 | 2, 0.0}; };
        ASSERT_TRUE(list.BuildPrintList());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        list.PreparePrintPages(printer, {1000, 1000, 1000, 1000});
        const QFont printFont = PrintRun::PrintFont(printer.logicalDpiY());

        // The whole printout: every item paginated, every page painted in order.
        std::vector<QByteArray> whole;
        {
            qt::PrinterPicture device(printer);
            QPainter painter(&device);
            const int32_t total = list.BeginPrinting(painter, printFont);
            for (const PrintEntry& entry : list.entries()) {
                if (entry.slot == 0) {
                    EXPECT_EQ(entry.fontPixels,
                              fittedByEveryLine(entry.file, printFont, &device,
                                                list.geometry().textArea.width()));
                }
            }
            for (int32_t n = 1; n <= total; ++n) {
                qt::PrinterPicture page(printer);
                QPainter on(&page);
                list.PrintPage(on, printFont, n);
                on.end();
                whole.push_back(pictureBytes(&page));
            }
        }
        ASSERT_GT(whole.size(), 3u);

        // The preview: its pages in another order, each painted as it is shown; paginated
        // whole at its opening, and item by item after its first pages.
        for (const bool stepwise : {false, true}) {
            SCOPED_TRACE(stepwise ? "counted after the first pages" : "counted at opening");
            int paints = 0;
            qt::PrintCallbacks callbacks{
                [&](QPainter& painter) {
                    bool complete = false;
                    return stepwise ? list.BeginPagination(painter, printFont, complete)
                                    : list.BeginPrinting(painter, printFont);
                },
                [&](QPainter& painter, int n) {
                    ++paints;
                    list.PrintPage(painter, printFont, n);
                },
                nullptr};
            if (stepwise) {
                callbacks.more = [&](QPainter& painter, bool& complete) {
                    return list.PaginateNext(painter, printFont, complete);
                };
            }
            qt::PrintPreview preview(printer, callbacks, "Stampa");
            preview.resize(600, 800);
            preview.show();
            QApplication::processEvents();
            const auto count = static_cast<int>(whole.size());
            ASSERT_EQ(preview.pageCount(), count);
            EXPECT_LE(paints, 6); // the first pages alone
            qt::PageView& view = *preview.previewWidget();
            std::vector<int> order{count, 1, count / 2};
            for (int n = count - 1; n >= 2; --n) {
                if (n != count / 2) {
                    order.push_back(n);
                }
            }
            for (int n : order) {
                view.setCurrentPage(n);
                QApplication::processEvents();
                EXPECT_EQ(view.currentPage(), n);
                EXPECT_EQ(pictureBytes(view.pagePicture(n)), whole[static_cast<std::size_t>(n - 1)])
                    << "page " << n;
            }
            preview.ClosePreview();
        }
    }
    PrintFontDefaults();
}

// The disk fills while the text pages are written: no list is printed, the user is told, and
// no page file stays behind.
TEST_F(Printing, AFullDiskWhileThePagesAreWrittenPrintsNothing) {
    Interface().PrintSelection[printword::BeamData] = 1;
    confirmWizard();
    PrintRun list;
    bool built = true;
    {
        test::FullDisk full;
        built = list.BuildPrintList();
    }
    EXPECT_FALSE(built);
    EXPECT_TRUE(list.entries().empty());
    ASSERT_EQ(script.messageBoxes.size(), 1u);
    EXPECT_NE(script.messageBoxes[0].text.find("Causa: spazio esaurito sul disco."),
              std::string::npos)
        << script.messageBoxes[0].text;
    EXPECT_TRUE(script.fatalStops.empty());
}

// A graphic page of a given kind is drawn and loaded into its window before its export: the
// beam drawing's load op 21 with its print scale, 20 for the other graphics; the sheets carry
// their page flag.
TEST_F(Printing, GraphicPagesLoadedBeforeTheirExport) {
    struct Loaded {
        int32_t slot, kind, pageFlag, op;
        bool operator==(const Loaded&) const = default;
    };
    struct Case {
        int32_t paged;
        std::vector<Loaded> expected;
    };
    const std::vector<Case> cases{
        {0, {{1, 200, 0, 21}, {9, 116, 0, 20}}},
        {1, {{2, 201, 1, 21}, {3, 202, 1, 21}, {9, 116, 0, 20}}},
    };
    for (const Case& c : cases) {
        Interface().PrintSelection[printword::BeamDrawing] = 1;
        Interface().PrintSelection[printword::Structure] = 1;
        Document().block.PagedDrawing = c.paged;
        SheetLayout layout;
        GetCartPC(layout);
        for (SheetBox& box : layout.boxes) {
            box.pageNumber = 0;
        }
        layout.boxes[0].pageNumber = 1;
        layout.boxes[1].pageNumber = 2;
        BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
        confirmWizard();
        PrintRun list;
        std::vector<Loaded> loaded;
        int exported = 0;
        list.loadGraphic = [&](int32_t slot, int32_t kind, int32_t flag, int32_t op) {
            EXPECT_EQ(exported, static_cast<int>(loaded.size())) << "loaded after its export";
            loaded.push_back({slot, kind, flag, op});
            return 0.0;
        };
        list.exportPage = [&](int32_t, const std::string&, const PageGeometry&, double&, double&,
                              double&, int32_t, double&) { ++exported; };
        ASSERT_TRUE(list.BuildPrintList());
        QPrinter printer(QPrinter::HighResolution);
        list.PreparePrintPages(printer, {});
        EXPECT_EQ(loaded, c.expected) << "paged " << c.paged;
    }
}

TEST_F(Printing, MissingOrUnsignedPictureLeavesTheFileBlank) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string file = (std::filesystem::temp_directory_path() / "unsigned.EMF").string();
    writePicture(file, QRect(0, 0, 200, 100), false);
    {
        QPainter painter(&image);
        EXPECT_FALSE(qt::PlayPagePicture(painter, QString::fromStdString(file), image.rect()));
        EXPECT_FALSE(qt::PlayPagePicture(painter, "/nonexistent/page.EMF", image.rect()));
    }
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::white).rgb());
    writePicture(file, QRect(0, 0, 200, 100), true);
    {
        QPainter painter(&image);
        EXPECT_TRUE(qt::PlayPagePicture(painter, QString::fromStdString(file), image.rect()));
    }
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(150, 80), QColor(Qt::white).rgb());
    std::filesystem::remove(file);
}

TEST_F(Printing, EmptyListPrintsNothing) {
    // The wizard refuses to end with nothing to print; cancelled, it lists nothing.
    test::ExpectRefusedEmptyPrintWizard(script);
    PrintRun list;
    EXPECT_FALSE(list.BuildPrintList());
    EXPECT_TRUE(list.entries().empty());
    ASSERT_EQ(script.messageBoxes.size(), 1u);
    EXPECT_EQ(script.messageBoxes[0].text, LoadAnsiString(15006));
}

// The font dialog's choice goes back with its size in tenths of a point, kept within 4 to 1024
// points; face and slant go with it.
TEST(PrintFontChoice, SizeStoredInTenthsOfAPoint) {
    const struct {
        double points;
        int32_t height;
    } cases[] = {{10.0, 100}, {12.5, 125}, {2.0, 40}, {2000.0, 10240}};
    const PrintFontRecord base = DefaultPrintFont();
    for (const auto& c : cases) {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSizeF(c.points);
        font.setItalic(true);
        const PrintFontRecord record = RecordOfFont(font, base);
        EXPECT_EQ(record.height, c.height) << c.points;
        EXPECT_STREQ(record.faceName, "Liberation Mono");
        EXPECT_EQ(record.italic, 1);
        EXPECT_EQ(record.charSet, base.charSet);
    }
    const QFont shown = FontOfRecord(base);
    EXPECT_EQ(shown.family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(shown.pointSizeF(), 10.0);
}

// The preview paginates once at opening and ends once at closing, whatever its repaints.
TEST(PrintPreviewHost, BeginsAtOpeningAndEndsAtClosing) {
    QPrinter printer;
    int begins = 0, ends = 0, paints = 0;
    qt::PrintPreview preview(printer,
                             {[&](QPainter&) {
                                  ++begins;
                                  return 3;
                              },
                              [&](QPainter&, int) { ++paints; }, [&] { ++ends; }},
                             "Stampa");
    bool closed = false;
    preview.onClosed = [&] { closed = true; };
    preview.show();
    for (int k = 0; k < 3; ++k) {
        preview.previewWidget()->updatePreview();
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_GE(paints, 9);
    EXPECT_EQ(ends, 0);
    preview.Repaginate();
    EXPECT_EQ(begins, 2);
    preview.ClosePreview();
    preview.ClosePreview();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(closed);
}

// Of a long printout the preview paints the pages in view and the two on either side of them,
// and those it is moved to; the page count it has at once.
TEST(PrintPreviewHost, PaintsOnlyThePagesShown) {
    QPrinter printer(QPrinter::HighResolution);
    std::vector<int> painted;
    qt::PrintPreview preview(
        printer,
        {[](QPainter&) { return 500; }, [&](QPainter&, int n) { painted.push_back(n); }, nullptr},
        "Stampa");
    preview.resize(600, 800);
    preview.show();
    QApplication::processEvents();
    qt::PageView& view = *preview.previewWidget();
    EXPECT_EQ(preview.pageCount(), 500);
    EXPECT_TRUE(view.pageShown());
    EXPECT_EQ(view.currentPage(), 1);
    const auto within = [&](int from, int to) {
        return std::all_of(painted.begin(), painted.end(),
                           [&](int n) { return n >= from && n <= to; });
    };
    ASSERT_FALSE(painted.empty());
    EXPECT_TRUE(within(1, 4)) << painted.size();
    painted.clear();
    view.setCurrentPage(250);
    QApplication::processEvents();
    EXPECT_EQ(view.currentPage(), 250);
    EXPECT_NE(std::find(painted.begin(), painted.end(), 250), painted.end());
    EXPECT_TRUE(within(248, 253)) << painted.size();
    // Out of the pages the view stays where it is.
    view.setCurrentPage(501);
    view.setCurrentPage(0);
    EXPECT_EQ(view.currentPage(), 250);
    preview.ClosePreview();
}

// A count that goes on in steps: the first page is on the screen before the count is over; the
// count, the page label and the scroll bars are then those of a count made at once, and
// whoever asks for the count meanwhile gets the whole of it.
TEST(PrintPreviewHost, ShowsItsFirstPagesBeforeTheCountIsOver) {
    QPrinter printer(QPrinter::HighResolution);
    constexpr int Pages = 500;
    qt::PrintPreview atOnce(
        printer, {[](QPainter&) { return Pages; }, [](QPainter&, int) {}, nullptr}, "Stampa");
    atOnce.resize(600, 800);
    atOnce.show();
    QApplication::processEvents();

    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "count asked for" : "count left to go on");
        int known = 0;
        std::vector<std::string> events;
        qt::PrintCallbacks callbacks{
            [&](QPainter&) { return known = 1; },
            [&](QPainter&, int n) { events.push_back("paint " + std::to_string(n)); }, nullptr};
        callbacks.more = [&](QPainter&, bool& complete) {
            known = std::min(known + 7, Pages);
            complete = known == Pages;
            events.push_back("count " + std::to_string(known));
            return known;
        };
        qt::PrintPreview preview(printer, callbacks, "Stampa");
        preview.resize(600, 800);
        preview.show();
        qt::PageView& view = *preview.previewWidget();
        EXPECT_TRUE(view.counting());
        EXPECT_TRUE(preview.pageText().isEmpty());
        EXPECT_LT(known, Pages);
        QTRY_VERIFY(view.pageShown());
        if (asked) {
            EXPECT_EQ(preview.pageCount(), Pages);
        } else {
            QTRY_VERIFY(!view.counting());
        }
        EXPECT_FALSE(view.counting());
        EXPECT_EQ(preview.pageCount(), Pages);
        EXPECT_EQ(preview.pageText(), atOnce.pageText());
        EXPECT_EQ(view.verticalScrollBar()->maximum(),
                  atOnce.previewWidget()->verticalScrollBar()->maximum());
        EXPECT_EQ(view.verticalScrollBar()->pageStep(),
                  atOnce.previewWidget()->verticalScrollBar()->pageStep());
        // The first page was painted before the count was over.
        const auto painted = std::find(events.begin(), events.end(), "paint 1");
        const auto over = std::find(events.begin(), events.end(), "count " + std::to_string(Pages));
        EXPECT_LT(painted, over);
        view.setCurrentPage(Pages);
        EXPECT_EQ(view.currentPage(), Pages);
        preview.ClosePreview();
    }
    atOnce.ClosePreview();
}

} // namespace
} // namespace ruv
