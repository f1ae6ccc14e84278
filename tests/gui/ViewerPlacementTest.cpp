// The report viewer and the print-page editor open over the main window at a readable size,
// and open again where and as large as the user left them.
#include "GuiFixture.h"

#include "frontend/EditTextDlg.h"
#include "frontend/ErrorMessageDlg.h"

#include <QApplication>
#include <QScreen>

#include <fstream>
#include <functional>

namespace ruv::test {
namespace {

// Starts the program with its main window well inside the screen and writes a small report file,
// which both viewers then open.
class ViewerPlacement : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Well inside the screen, with room around it.
        const QRect screen = frame()->screen()->availableGeometry();
        // Takes an eighth off each side, which leaves three quarters: 1600 by 800 becomes 1200 by
        // 600. Both the centred viewer and the moved one then fit on the screen.
        frame()->setGeometry(screen.adjusted(screen.width() / 8, screen.height() / 8,
                                             -screen.width() / 8, -screen.height() / 8));
        // Lets the new geometry take effect before a test reads it.
        QApplication::processEvents();
        report = scratch("report.txt");
        std::ofstream(report, std::ios::binary) << "SOLLECITAZIONI TRAVE\r\n";
    }
    std::string report;
};

TEST_F(ViewerPlacement, ViewersOpenOverTheMainWindowAndKeepTheirSize) {
    // The two dialogs share only QDialog and are set up through their own classes, so each row
    // carries a function that builds one. The file name must be set before Initialise.
    struct Viewer {
        const char* name;
        std::function<std::unique_ptr<QDialog>(CZetMainFrame*, const std::string&)> open;
    };
    const std::vector<Viewer> viewers{
        {"ErrorWnd",
         [](CZetMainFrame* owner, const std::string& file) {
             auto viewer = std::make_unique<CErrorMessageDlg>(owner);
             viewer->fileName = file;
             viewer->Initialise();
             return std::unique_ptr<QDialog>(std::move(viewer));
         }},
        {"EditPreviewText",
         [](CZetMainFrame* owner, const std::string& file) {
             auto editor = std::make_unique<CEditTextDlg>(owner);
             editor->fileName = file;
             EXPECT_TRUE(editor->Initialise());
             return std::unique_ptr<QDialog>(std::move(editor));
         }},
    };
    const QRect main = frame()->geometry();
    // Declared outside the block below because it must outlive the first viewer.
    QRect moved;
    for (const Viewer& v : viewers) {
        SCOPED_TRACE(v.name);
        {
            const std::unique_ptr<QDialog> first = v.open(frame(), report);
            const QRect at = first->geometry();
            // Two pixels of tolerance allow for rounding when an odd size is halved.
            EXPECT_LE((at.center() - main.center()).manhattanLength(), 2);
            EXPECT_GE(at.width(), main.width() * 3 / 4);
            EXPECT_GE(at.height(), main.height() * 3 / 4);
            EXPECT_TRUE(main.contains(at));
            // Moved and made larger by the user, then closed.
            moved = main.adjusted(20, 10, -40, -30);
            // The position and the size both change, so reopening at the default place or with the
            // default size would fail.
            first->setGeometry(moved);
            first->reject();
        }
        // The first viewer has been closed and destroyed by now, so the geometry must have been
        // remembered outside it.
        const std::unique_ptr<QDialog> again = v.open(frame(), report);
        EXPECT_EQ(again->geometry(), moved);
        again->reject();
    }
}

} // namespace
} // namespace ruv::test
