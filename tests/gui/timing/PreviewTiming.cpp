// Run by hand, not by CTest: how long the print preview of the largest job takes to show its
// first page and to know its page count with every page selected, offscreen, with the
// stand-in CAD program writing the page pictures. Prints the figures; asserts nothing about
// them.
#include "tests/gui/RealCadFixture.h"

#include "jobs/LargestJob.h"
#include "core/Regions.h"
#include "entry/PrintList.h"
#include "frontend/PrintCommands.h"
#include "frontend/ViewRequestWords.h"
#include "platform/qt/PageView.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>

namespace ruv::test {
namespace {

class PreviewTiming : public RealCadFixture {
protected:
    void SetUp() override {
        RealCadFixture::SetUp();
        useLineo();
        ASSERT_TRUE(startReal());
        settle();
        jobs::PutCheckedLargestJob();
        Document().block.PrintStationStep = 1;
        for (int32_t w = 0; w < printword::Count; ++w) {
            Interface().PrintSelection[static_cast<std::size_t>(w)] = 1;
        }
        // Every window's print flags: a frame and the scale caption.
        dataside::ViewRequest request = frame()->controller().lastViewRequest();
        for (int32_t slot = 1; slot <= viewrequest::SlotCount; ++slot) {
            request[static_cast<std::size_t>(viewrequest::PrintFlags(slot))] = 3;
        }
        frame()->controller().SetLastViewRequest(request);
    }
    void TearDown() override {
        Interface().PrintSelection.fill(0);
        RealCadFixture::TearDown();
    }
};

double seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

TEST_F(PreviewTiming, LargestJobEverythingSelected) {
    PrintCommands& printing = frame()->printing();
    QElapsedTimer clock;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        clock.start();
        printing.Preview();
    }
    ASSERT_TRUE(printing.inPreview());
    // Open once its pages are counted; shown once the first of them reached the screen.
    double opened = 0;
    while (!printing.preview()->previewWidget()->pageShown()) {
        if (opened == 0 && printing.preview()->pageCount() > 0) {
            opened = seconds(clock);
        }
        QApplication::processEvents();
    }
    const double shown = seconds(clock);
    if (opened == 0) {
        opened = shown;
    }
    const int pages = printing.preview()->pageCount();
    printing.ClosePreview();
    QApplication::processEvents();

    // Its parts, once more: the list, the page pictures, the pagination and painting.
    QElapsedTimer part;
    double build = 0, prepare = 0, paint = 0;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        part.start();
        ASSERT_TRUE(printing.run().BuildPrintList());
        build = seconds(part);
    }
    part.restart();
    printing.run().PreparePrintPages(printing.printer(), printing.margins());
    prepare = seconds(part);
    {
        QPrinter target(QPrinter::HighResolution);
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(QString::fromStdString(scratch("timing.pdf")));
        part.restart();
        QPainter painter(&target);
        const QFont font = PrintRun::PrintFont(target.logicalDpiY());
        const int32_t total = printing.run().BeginPrinting(painter, font);
        for (int32_t n = 1; n <= total; ++n) {
            if (n > 1) {
                target.newPage();
            }
            printing.run().PrintPage(painter, font, n);
        }
        painter.end();
        paint = seconds(part);
    }
    int graphic = 0;
    for (const PrintEntry& e : printing.run().entries()) {
        graphic += e.slot != 0 ? 1 : 0;
    }
    printing.run().DeletePageFiles();
    std::printf("first page shown in %.3f s, preview opened in %.3f s: %d pages (%zu items, %d "
                "graphic)\n"
                "  list %.3f s, page pictures %.3f s, pagination and pages to PDF %.3f s\n",
                shown, opened, pages, printing.run().entries().size(), graphic, build, prepare,
                paint);
}

} // namespace
} // namespace ruv::test
