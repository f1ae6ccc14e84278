// Run by hand, not by CTest: how long the print preview of the largest job takes to show its
// first page and to know its page count with every page selected, offscreen or on the X
// server of DISPLAY (QT_QPA_PLATFORM=xcb), with the stand-in CAD program writing the page
// pictures: every run, then p50, p90 and the worst over RUV_CLICKS runs (20 by default).
// Prints the figures; asserts nothing about them.
#include "Spread.h"
#include "tests/gui/RealCadFixture.h"

#include "core/Regions.h"
#include "entry/PrintList.h"
#include "frontend/PrintCommands.h"
#include "frontend/ViewRequestWords.h"
#include "jobs/LargestJob.h"
#include "platform/qt/PageView.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// One preview from the menu's command: seconds to the first page on the screen and to the
// page count of the whole printout (pages; 0 waits a while for the count to settle).
struct PreviewRun {
    double shown = 0;
    double counted = 0;
    int pages = 0;
};

PreviewRun previewOnce(PrintCommands& printing, int pages) {
    QElapsedTimer clock;
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        clock.start();
        printing.Preview();
    }
    PreviewRun run;
    if (!printing.inPreview()) {
        return run;
    }
    // The count is known once the page label says it (asking for the count would finish it).
    const auto counted = [&] {
        if (pages == 0) {
            return seconds(clock) > 5.0; // the first run: time enough for any count
        }
        return !printing.preview()->pageText().isEmpty() &&
               printing.preview()->pageCount() == pages;
    };
    while (!printing.preview()->previewWidget()->pageShown() || run.counted == 0) {
        if (run.shown == 0 && printing.preview()->previewWidget()->pageShown()) {
            run.shown = seconds(clock);
        }
        if (run.counted == 0 && counted()) {
            run.counted = seconds(clock);
        }
        if (seconds(clock) > 30.0) {
            break;
        }
        QApplication::processEvents();
    }
    if (run.shown == 0) {
        run.shown = seconds(clock);
    }
    run.pages = printing.preview()->pageCount();
    printing.ClosePreview();
    QApplication::processEvents();
    return run;
}

TEST_F(PreviewTiming, LargestJobEverythingSelected) {
    PrintCommands& printing = frame()->printing();
    const std::string loadBefore = loadText();
    // The first run of the process finds the page count; it makes the printer and warms the
    // caches up, as a user's first preview does, and is not counted.
    const PreviewRun first = previewOnce(printing, 0);
    const int pages = first.pages;
    ASSERT_GT(pages, 0);
    std::printf("run 0, the first of the process: first page shown %.1f ms\n", first.shown * 1e3);
    std::vector<double> shownTimes, countedTimes;
    const int runs = runCount();
    for (int n = 1; n <= runs; ++n) {
        const PreviewRun run = previewOnce(printing, pages);
        shownTimes.push_back(run.shown * 1e3);
        countedTimes.push_back(run.counted * 1e3);
        std::printf("run %d: first page shown %.1f ms, %d pages counted %.1f ms (%s)\n", n,
                    run.shown * 1e3, run.pages, run.counted * 1e3, loadText().c_str());
    }
    printSpread("first page shown", shownTimes, "runs");
    printSpread("page count known", countedTimes, "runs");
    std::printf("  %s, %s before, %s after\n", QGuiApplication::platformName().toUtf8().constData(),
                loadBefore.c_str(), loadText().c_str());

    // Its parts, once more: the list, the page pictures, the pagination and painting.
    QElapsedTimer part;
    double build = 0, prepare = 0, paginate = 0, paint = 0;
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
        paginate = seconds(part);
        for (int32_t n = 1; n <= total; ++n) {
            if (n > 1) {
                target.newPage();
            }
            printing.run().PrintPage(painter, font, n);
        }
        painter.end();
        paint = seconds(part) - paginate;
    }
    int graphic = 0;
    for (const PrintEntry& e : printing.run().entries()) {
        graphic += e.slot != 0 ? 1 : 0;
    }
    printing.run().DeletePageFiles();
    std::printf("  %d pages (%zu items, %d graphic); list %.3f s, page pictures %.3f s, "
                "pagination %.3f s, pages to PDF %.3f s\n",
                pages, printing.run().entries().size(), graphic, build, prepare, paginate, paint);
}

} // namespace
} // namespace ruv::test
