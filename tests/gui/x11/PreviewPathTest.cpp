// The print preview of the largest job on its real road: File > Anteprima di stampa from the
// menu bar, the selection wizard, then the preview's own toolbar buttons clicked. It shows its
// first page with every page counted, steps from page to page and zooms, and
// Chiudi ends it. Skipped without a display.
#include "MenuDriver.h"

#include "core/Regions.h"
#include "entry/PrintList.h"
#include "frontend/PrintCommands.h"
#include "frontend/ViewRequestWords.h"
#include "jobs/LargestJob.h"
#include "platform/qt/PageView.h"
#include "tests/support/PageScript.h"
#include "tests/support/PrintWizard.h"

#include <QImage>
#include <QToolBar>
#include <QToolButton>

namespace ruv::test {
namespace {

class PreviewPath : public MenuDriverFixture {
protected:
    void SetUp() override {
        MenuDriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        jobs::PutCheckedLargestJob();
        Document().block.PrintStationStep = 1;
        Interface().PrintSelection.fill(1);
        // The beam drawing in one pane: the frame's first refresh, after which it prints.
        dataside::ViewRequest request{};
        request[viewrequest::PaneLayout] = viewrequest::OnePane;
        request[static_cast<std::size_t>(viewrequest::Kind(1))] = 200;
        request[static_cast<std::size_t>(viewrequest::Pane(1))] = 1;
        request[static_cast<std::size_t>(viewrequest::Caption(1))] = 10012;
        frame()->Refresh(std::string(), request);
        settle(200);
        ASSERT_FALSE(frame()->startupState());
    }
    void TearDown() override {
        Interface().PrintSelection.fill(0);
        MenuDriverFixture::TearDown();
    }
    // A click on the preview toolbar's button of that text.
    void clickTool(const char* text) {
        QToolBar* bar = frame()->printing().preview()->toolBar();
        for (QAction* action : bar->actions()) {
            if (action->text() == QString::fromUtf8(text)) {
                QWidget* button = bar->widgetForAction(action);
                ASSERT_NE(button, nullptr) << text;
                QTest::mouseClick(button, Qt::LeftButton);
                settle(50);
                return;
            }
        }
        ADD_FAILURE() << "no " << text << " on the preview's toolbar";
    }
    // Dark pixels on the page view, as the text of a page shows them.
    int darkPixels() const {
        const QImage shot =
            frame()->printing().preview()->previewWidget()->viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
            }
        }
        return dark;
    }
};

TEST_F(PreviewPath, FromTheMenuItsToolbarStepsThroughThePages) {
    PrintCommands& printing = frame()->printing();
    {
        PageScript script;
        ExpectConfirmedPrintWizard(script);
        clickItem(clickTop(0), QStringLiteral("Antepri&ma di stampa"));
    }
    ASSERT_TRUE(printing.inPreview());
    qt::PageView& view = *printing.preview()->previewWidget();
    ASSERT_TRUE(waitFor([&] { return view.pageShown(); }));
    // Every page counted, as the whole printout has them. The preview counts the pages after
    // the first ones while they are on the screen; asking it for the count finishes it.
    const int previewPages = printing.preview()->pageCount();
    PrintRun& run = printing.run();
    const int32_t pages = run.totalPages();
    EXPECT_GT(pages, 100);
    EXPECT_EQ(previewPages, pages);
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_GT(darkPixels(), 0);

    clickTool("Pagina successiva");
    clickTool("Pagina successiva");
    EXPECT_EQ(view.currentPage(), 3);
    clickTool("Pagina precedente");
    EXPECT_EQ(view.currentPage(), 2);
    const int before = darkPixels();
    clickTool("Zoom avanti");
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_NE(darkPixels(), before);
    clickTool("Zoom indietro");
    EXPECT_EQ(view.currentPage(), 2);
    // The last page too: the page count leads there.
    view.setCurrentPage(pages);
    settle(50);
    EXPECT_EQ(view.currentPage(), pages);
    clickTool("Pagina successiva");
    EXPECT_EQ(view.currentPage(), pages);

    clickTool("Chiudi");
    EXPECT_TRUE(waitFor([&] { return !printing.inPreview(); }));
}

} // namespace
} // namespace ruv::test
